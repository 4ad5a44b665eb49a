#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the application need.
# Idempotent: packages already present are skipped, and the package lists are refreshed once,
# only when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    # A rebuild of unchanged files (a second build folder, another checkout) comes from its cache.
    ccache
    # The linker the build prefers (see cmake/TavoluneBuildOptions.cmake).
    lld
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n
    libqt6svg6 libqt6sql6 qt6-qpa-plugins
    libsqlite3-dev libsimdjson-dev nlohmann-json3-dev
    # The report's document information (author, subject, keywords) that Qt's PDF writer lacks.
    libqpdf-dev
    # The report's PDF streams: zlib's own deflateInit() behind a tuned one (already Qt's).
    zlib1g-dev
    # Support photos: WebP decoding, and the time taken read from the EXIF data (libexif, LGPL,
    # linked dynamically: libexiv2 is GPL, which a program under our licence cannot link).
    qt6-image-formats-plugins libexif-dev
    # The report's faces; CJK (Droid Sans Fallback) and emoji (Symbola) are read from the system.
    fonts-dejavu-core ttf-bitstream-vera fonts-droid-fallback fonts-symbola
    libgtest-dev libgmock-dev libbenchmark-dev
    # Readers that are not ours for the exports' tests: Python's csv module and ezdxf.
    python3 python3-ezdxf
    # Rendering the DXF plan to look at it (ezdxf's drawing add-on draws with matplotlib).
    python3-matplotlib
    clang clang-format libclang-rt-14-dev
    xvfb xauth imagemagick poppler-utils
    dbus-x11 libxkbcommon-x11-0 libxcb-cursor0
    # The end-to-end suite: the real program on its own X server, session bus and accessibility
    # bus, the real pointer (XTest) and keyboard, a window manager, and Debian's own Python to
    # read the accessibility tree.
    at-spi2-core python3-pyatspi python3-xlib xdotool openbox x11-utils dbus-daemon dbus-bin
    # A real clipboard owner for the journeys that paste a picture, and pictures made and read
    # back by them (Debian's Python Imaging Library).
    xclip python3-pil
    desktop-file-utils appstream shared-mime-info libxml2-utils xdg-utils libfile-mimeinfo-perl
    man-db groff-base dpkg-dev file
    # The packaging test checks the Debian package with Debian's own policy checker.
    lintian
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
