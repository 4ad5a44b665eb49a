#!/usr/bin/env bash
# Builds the Debian package of Tavolune+ (Release, with Debian's hardening flags), checks it with
# lintian and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# The flags Debian builds its own packages with: fortified string and memory functions, stack
# protection, read-only relocations resolved at start (relro, now). Position-independent
# executables are the compiler's default. CMake does not read CPPFLAGS, so they go with CXXFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

build_dir=${TAVOLUNE_PACKAGE_BUILD_DIR:-build-package}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr -DTAVOLUNE_BUILD_TESTS=OFF -DTAVOLUNE_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_STRIP="$PWD/packaging/strip.sh"
cmake --build "$build_dir" --parallel "${TAVOLUNE_PACKAGE_JOBS:-$(nproc)}"
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB)
deb=$(ls "$build_dir"/*.deb)

# No error or warning; and, among lintian's informational tags, none saying a shipped binary
# lacks a hardening flag or keeps a section it does not need.
lintian --fail-on error,warning "$deb" >&2
hardening=$(lintian --display-info --tags hardening-no-relro,hardening-no-bindnow,\
hardening-no-fortify-functions,hardening-no-pie,binary-has-unneeded-section "$deb" || true)
if [ -n "$hardening" ]; then
    echo "$hardening" >&2
    echo "package.sh: the shipped binaries miss hardening" >&2
    exit 1
fi
echo "$deb"
