#!/usr/bin/env bash
# Builds and runs every test: the normal build, the headless tests again under a German
# locale, and the headless tests and fuzz corpora under ASan + UBSan (clang).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh"

echo "== build and test"
"$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== headless tests under LC_ALL=de_DE.UTF-8"
LC_ALL=de_DE.UTF-8 ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -L headless

echo "== sanitizer build (ASan + UBSan) with fuzz corpora"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build-asan" \
  -DCMAKE_BUILD_TYPE=Debug -DTAVRIX_SANITIZE=ON -DTAVRIX_FUZZ=ON -DTAVRIX_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -L headless
echo "== simulator engine under ThreadSanitizer (clang)"
tsan_tests=(CSimEngineTest CSimGraphTest CDspPinHubTest CDspPotTest)
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-tsan" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DTAVRIX_TSAN=ON -DTAVRIX_HEADLESS=ON -DTAVRIX_BENCH=OFF >/dev/null
cmake --build "$root/build-tsan" --target "${tsan_tests[@]}"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" \
  -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
echo "All tests passed."
