#!/bin/sh
# The strip the package build installs with (CMAKE_STRIP): as Debian's dh_strip, the debugging
# symbols go and so do the .comment and .note sections, which only name the compiler.
exec strip --remove-section=.comment --remove-section=.note "$@"
