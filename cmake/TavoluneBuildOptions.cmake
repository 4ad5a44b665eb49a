# Build-wide guard rails: warnings, warnings as errors, string safety and the sanitizers.
# Every target of the project, tests and tools included, is compiled with the same flags, so
# new code has to pass them wherever it lands.

option(TAVOLUNE_WERROR "Treat compiler warnings as errors (on in the test build and the presets)" OFF)
# Several checkouts and build folders of the same sources compile each unchanged file once.
find_program(TAVOLUNE_CCACHE ccache)
if(TAVOLUNE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TAVOLUNE_CCACHE})
endif()

# LLVM's linker links the test programs several times faster than the default one; the output is
# the same ELF, hardening flags included.
option(TAVOLUNE_LLD "Link with ld.lld when the machine has it" ON)
find_program(TAVOLUNE_LD_LLD ld.lld)
if(TAVOLUNE_LLD AND TAVOLUNE_LD_LLD)
    add_link_options(-fuse-ld=lld)
endif()

option(TAVOLUNE_SANITIZE "Instrument everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(TAVOLUNE_WERROR)
    add_compile_options(-Werror)
endif()

# QString concatenations build one string at the end instead of a temporary per "+". The price:
# `auto s = a + b` holds an expression template, so such results are declared QString.
add_compile_definitions(QT_USE_QSTRINGBUILDER)

# The same instrumentation as the fuzz targets; recovery off so that the first fault fails the
# test that caused it instead of scrolling past in the log.
set(TAVOLUNE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
if(TAVOLUNE_SANITIZE)
    add_compile_options(${TAVOLUNE_SANITIZER_FLAGS})
    add_link_options(-fsanitize=address,undefined)
endif()
