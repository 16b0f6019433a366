#!/bin/sh
# Builds the program and its window test programs once more, with AddressSanitizer
# (leak checking included) and UndefinedBehaviorSanitizer, in a build directory
# of their own, and runs them there. The program that the process tests start
# is the sanitized one too, so a leak or a fault in it fails its exit status.
# Further arguments go to CMake: the parent build names its FLTK with them.
set -eu
[ $# -ge 3 ] || { echo "usage: $0 SOURCE BUILD JOBS [CMAKE-ARGUMENT...]"; exit 2; }
src=$1 build=$2 jobs=$3
shift 3
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
now() { date +%s; }

began=$(now)
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DREQUIRE_TESTS=OFF -DVORNFLTK_SANITIZED_GUI_BUILD=ON "-DCMAKE_CXX_FLAGS=$sanitize" \
  "-DCMAKE_EXE_LINKER_FLAGS=$sanitize" "$@" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
# Every window test program, as the sanitized build's CMake lists them; none
# at all means the window tests were left out there, which is a failure here.
list=$build/window-tests.txt
[ -s "$list" ] || { echo "no window tests in $list"; cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target window_tests >"$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log"; exit 1; }
built=$(now)

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$src/tests/sanitizers/leaks.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each program in JOBS shards, gtest's own split of its tests, and JOBS shards
# at a time, as the unsanitized window tests run JOBS tests at a time: each
# shard has an X server of its own. The programs whose tests may take longest
# (by their time limit) start first, so that no long one is left to run alone
# at the end.
logs=$build/logs
rm -rf "$logs"
mkdir -p "$logs"
export GTEST_TOTAL_SHARDS="$jobs"
while read -r name file limit; do
  shard=0
  while [ "$shard" -lt "$jobs" ]; do
    echo "$limit $name $file $shard"
    shard=$((shard + 1))
  done
done <"$list" | sort -k1,1nr | xargs -P "$jobs" -L 1 sh -c '
  started=$(date +%s) status=0
  GTEST_SHARD_INDEX=$4 "$3" --gtest_brief=1 </dev/null >"$0/$2.$4.log" 2>&1 || status=$?
  echo "$status $(($(date +%s) - started))" >"$0/$2.$4.result"' "$logs" || true

status=0
while read -r name _; do
  shard=0
  while [ "$shard" -lt "$jobs" ]; do
    result="no result" seconds="?"
    [ ! -f "$logs/$name.$shard.result" ] || read -r result seconds <"$logs/$name.$shard.result"
    echo "== $name, shard $((shard + 1)) of $jobs ($seconds s)"
    cat "$logs/$name.$shard.log" 2>/dev/null || true
    [ "$result" = 0 ] || { echo "FAILED: $name, shard $((shard + 1)) ($result)"; status=1; }
    shard=$((shard + 1))
  done
done <"$list"
echo "configure and build $((built - began)) s, run $(($(now) - built)) s"
exit $status
