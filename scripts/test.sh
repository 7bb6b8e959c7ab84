#!/usr/bin/env bash
# Builds and runs every test: the normal build, the headless tests again under a German
# locale, the headless tests and fuzz corpora under ASan + UBSan (clang), and the threaded
# code's tests under ThreadSanitizer (clang).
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
  LSAN_OPTIONS=suppressions="$root/tests/sanitizer/lsan.supp":print_suppressions=0 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -L headless
echo "== threaded code under ThreadSanitizer (clang)"
# The simulator engine; the socket watcher, run loops, run-loop timers and the asynchronous
# worker, and the TFTP client that uses them all.
tsan_tests=(CSimEngineTest CSimGraphTest CDspPinHubTest CDspPotTest
  LFdWatcherTest PlatformRunLoopTest LCFTimerTest LCFTimerBeforeAppTest
  LAsyncLoopTest LAsyncLoopNoAppTest CMacAsyncSignalTest CUdpSocketTest CTftpClientTest)
# Test names that run one of the programs above again (on Qt's plain event dispatcher).
tsan_reruns=(PlatformRunLoopTest_PlainDispatcher LAsyncLoopTest_PlainDispatcher
  CMacAsyncSignalTest_PlainDispatcher)
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-tsan" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DTAVRIX_TSAN=ON -DTAVRIX_HEADLESS=ON -DTAVRIX_BENCH=OFF >/dev/null
cmake --build "$root/build-tsan" --target "${tsan_tests[@]}"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" \
  -R "^($(IFS='|'; echo "${tsan_tests[*]}|${tsan_reruns[*]}"))\$"
echo "All tests passed."
