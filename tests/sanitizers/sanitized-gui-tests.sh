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

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DREQUIRE_TESTS=OFF -DVORNFLTK_SANITIZED_GUI_BUILD=ON "-DCMAKE_CXX_FLAGS=$sanitize" \
  "-DCMAKE_EXE_LINKER_FLAGS=$sanitize" "$@" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
# Every window test program, as the sanitized build's CMake lists them; none
# at all means the window tests were left out there, which is a failure here.
list=$build/window-tests.txt
targets=$(cut -d' ' -f1 "$list")
[ -n "$targets" ] || { echo "no window tests in $list"; cat "$build.configure.log"; exit 1; }
# shellcheck disable=SC2086 # one word a target
cmake --build "$build" -j "$jobs" --target vornfltk $targets >"$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log"; exit 1; }

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$src/tests/sanitizers/leaks.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
while read -r name file; do
  echo "== $name"
  "$file" --gtest_brief=1 </dev/null || status=1
done <"$list"
exit $status
