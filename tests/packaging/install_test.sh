#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop reads from it: the desktop
# entry, the AppStream file, the MIME package and its lookup, the man pages, and the program
# starting from the prefix alone. Then builds the Debian package from the same build and has
# lintian check it: no error, no warning.
set -euo pipefail
build_dir=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
id=app.tavolune.TavolunePlus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }

for f in bin/TavolunePlus bin/tavolune-tool share/applications/$id.desktop \
    share/icons/hicolor/scalable/apps/$id.svg share/mime/packages/$id.xml \
    share/metainfo/$id.metainfo.xml share/man/man1/tavolune-tool.1.gz \
    share/man/man1/TavolunePlus.1.gz share/doc/tavolune-plus/copyright \
    share/doc/tavolune-plus/changelog.gz; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done
for size in 16 32 48 64 128 256 512; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -e "$png" ] || fail "missing ${size}px icon"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "${size}px icon has the wrong size"
done

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
xmllint --noout "$prefix/share/mime/packages/$id.xml"

# The MIME database of a copy of the prefix, looked up as the desktop would.
mkdir -p "$work/data"
cp -r "$prefix/share/mime" "$work/data/mime"
update-mime-database "$work/data/mime" 2>/dev/null
cp "$source_dir/tests/fixtures/project_files/current.tavolune" "$work/received.tavolune"
cp "$source_dir/tests/fixtures/project_files/current.tavolune" "$work/attachment"
type=$(XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/data:/usr/share xdg-mime query filetype "$work/received.tavolune")
[ "$type" = "application/x-tavolune" ] || fail "received.tavolune is $type"
# The magic rule recognises a project file that lost its name's ending (a mail attachment).
type=$(XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/data:/usr/share xdg-mime query filetype "$work/attachment")
[ "$type" = "application/x-tavolune" ] || fail "a project file without ending is $type"

# The man pages render without a complaint from man, and the tool's says what --help says and
# names every command in its NAME line (what apropos and whatis show).
for page in tavolune-tool TavolunePlus; do
    warnings=$(MANWIDTH=100 man --warnings -l -P cat "$prefix/share/man/man1/$page.1.gz" 2>&1 >"$work/$page.txt")
    [ -z "$warnings" ] || fail "man $page: $warnings"
done
grep -q 'report PROJECT_ID ROOM_ID OUT.pdf' "$work/tavolune-tool.txt" || fail "man page lacks the commands"
grep -q 'csv \[--raw\] PROJECT_ID ROOM_ID OUT.csv' "$work/tavolune-tool.txt" || fail "man page lacks csv --raw"
name_line=$(zcat "$prefix/share/man/man1/tavolune-tool.1.gz" | sed -n '/^\.SH NAME/{n;p}')
for word in report CSV DXF; do
    case "$name_line" in *"$word"*) ;; *) fail "the man page's NAME line lacks $word: $name_line" ;; esac
done
grep -q 'Usage\|SYNOPSIS' "$work/TavolunePlus.txt" || fail "TavolunePlus man page"

# The changelog's latest entry is this version (the package takes its version from the build).
version=$("$prefix/bin/TavolunePlus" --version | awk '{print $2}')
first=$(zcat "$prefix/share/doc/tavolune-plus/changelog.gz" | head -1)
[ "$first" = "tavolune-plus ($version) unstable; urgency=medium" ] || fail "changelog starts with: $first (version $version)"

# The program from the prefix alone: its library comes from the prefix, not from the build.
if ldd "$prefix/bin/TavolunePlus" | grep -q 'not found'; then fail "unresolved libraries"; fi
app_lib=$(ldd "$prefix/bin/TavolunePlus" | awk '/libApp.so/ {print $3}')
case "$(readlink -f "$app_lib")" in
"$(readlink -f "$prefix")"/*) ;;
*) fail "libApp taken from $app_lib, not from the prefix" ;;
esac
"$prefix/bin/TavolunePlus" --help | grep -q 'Usage: TavolunePlus' || fail "--help"
"$prefix/bin/TavolunePlus" --version | grep -q 'Tavolune+ ' || fail "--version"
status=0; "$prefix/bin/TavolunePlus" --no-such-option 2>"$work/err.txt" || status=$?
[ "$status" = 2 ] || fail "unknown option gave $status"
grep -q 'unknown option --no-such-option' "$work/err.txt" || fail "unknown option message"

export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s '-screen 0 1600x1000x24' bash -c '
    "$1/bin/TavolunePlus" & pid=$!
    for _ in $(seq 1 100); do
        [ -e "$2/Tavolune/TavolunePlus/tavolune_plus.db" ] && break; sleep 0.1
    done
    sleep 1
    kill -0 $pid || exit 3
    kill -TERM $pid; wait $pid' _ "$prefix" "$XDG_DATA_HOME" || fail "the installed program did not start and stop cleanly"
[ -n "$(ls "$XDG_DATA_HOME/Tavolune/TavolunePlus/")" ] || fail "the installed program opened no database"
# The Debian package of this build, checked as Debian checks its own. Its binaries carry the build's
# flags; scripts/package.sh builds the shipped package with Debian's hardening flags and checks
# those with lintian too.
(cd "$build_dir" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/deb/*.deb)
# A build configured for /usr/local installs the program's private library under lib/ rather than
# the multiarch folder, and CPack then adds an ldconfig call the /usr build (the shipped one)
# does not get; that one tag alone is not this build's to answer for.
suppress=()
grep -q '^CMAKE_INSTALL_LIBDIR:PATH=lib$' "$build_dir/CMakeCache.txt" && suppress=(--suppress-tags maintscript-calls-ldconfig)
lintian --fail-on error,warning "${suppress[@]}" "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt" >&2; fail "lintian"; }
echo "install test passed"
