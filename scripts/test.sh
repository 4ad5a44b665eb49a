#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test through ctest,
# twice: in Debug, then built again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer so that memory faults and undefined behaviour fail the run too.
# Exits with the first failure. Tests build in Debug so that assertions, ours and those in Qt's
# inline templates, are live; warnings are errors in both builds (the presets of
# CMakePresets.json). The end-to-end journeys run once, in the sanitizer pass.
#
# TAVOLUNE_BUILD_DIR and TAVOLUNE_ASAN_BUILD_DIR choose the two build folders;
# TAVOLUNE_SKIP_SANITIZERS=1 runs the Debug pass alone; TAVOLUNE_JOBS sets the parallel jobs
# (default: every core); TAVOLUNE_DEBUG_INFO=full keeps the full debug information that the
# presets give (by default the test builds carry line tables only: sanitizer and crash reports
# keep their file:line, and compiling and linking take a fraction of the time and disk).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Each stage's heading carries the seconds since the start, so CI logs show where the time goes.
stage() { echo "== $1 (${SECONDS}s)"; }

stage "formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror

jobs=${TAVOLUNE_JOBS:-$(nproc)}
debug_info=(-DCMAKE_CXX_FLAGS_DEBUG=-g1)
if [ "${TAVOLUNE_DEBUG_INFO:-lines}" = full ]; then
    debug_info=(-DCMAKE_CXX_FLAGS_DEBUG=-g)
fi
export QT_QPA_PLATFORM=offscreen

build_dir=${TAVOLUNE_BUILD_DIR:-build}
stage "build (Debug)"
cmake --preset debug -B "$build_dir" "${debug_info[@]}"
cmake --build "$build_dir" --parallel "$jobs"

# The end-to-end journeys drive the real program for minutes; they run once, in the sanitizer
# pass, whose build is a Debug build too (assertions live) and also catches memory faults. With
# the sanitizers skipped they run here.
debug_filter=()
if [ "${TAVOLUNE_SKIP_SANITIZERS:-0}" != 1 ]; then
    debug_filter=(-LE e2e)
fi
stage "tests (Debug)"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 300 "${debug_filter[@]}"

if [ "${TAVOLUNE_SKIP_SANITIZERS:-0}" = 1 ]; then
    exit 0
fi

asan_dir=${TAVOLUNE_ASAN_BUILD_DIR:-build-asan}
stage "build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake --preset asan-ubsan -B "$asan_dir" "${debug_info[@]}"
cmake --build "$asan_dir" --parallel "$jobs"

stage "tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
# Leaks are reported at each test's exit; the suppressions name only what system libraries keep
# for the life of the process. The same settings as the asan-ubsan test preset.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$asan_dir" --output-on-failure --parallel "$jobs" --timeout 600
stage "done"
