#!/bin/sh
# tests-beside-build.sh LOG BUILD_DIR TARGET JOBS -- TEST COMMAND...
#
# Runs the tests while the next build tree is compiled beside them at the
# lowest CPU priority, so that the compiling takes only what the tests leave
# idle: most of a window or peer test waits for another client, or for a
# limit under test to pass. The build's output goes to LOG, and is printed if
# the build fails. The exit status is the tests' where they fail, else the
# build's.
set -u
log=$1 dir=$2 target=$3 jobs=$4
shift 4
[ "$1" = "--" ] && shift
nice -n 19 cmake --build "$dir" -j "$jobs" --target "$target" >"$log" 2>&1 &
build=$!
"$@"
tests=$?
wait "$build"
built=$?
if [ "$built" -ne 0 ]; then
  cat "$log"
  echo "the build of $target in $dir beside the tests failed (status $built)"
fi
[ "$tests" -ne 0 ] && exit "$tests"
exit "$built"
