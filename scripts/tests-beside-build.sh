#!/bin/sh
# tests-beside-build.sh LOG BUILD TEST COMMAND...
#
# Runs the tests while BUILD (a shell command, or nothing) makes the next
# build tree beside them at the lowest CPU priority, so that it takes only
# the cores the tests leave idle: most of a window or peer test waits for
# another client, or for a limit under test to pass. The build's output goes
# to LOG, and is printed if the build fails. The exit status is the tests'
# where they fail, else the build's.
set -u
log=$1 build=$2
shift 2
if [ -z "$build" ]; then
  exec "$@"
fi
mkdir -p "$(dirname "$log")"
nice -n 19 sh -c "$build" >"$log" 2>&1 &
builder=$!
"$@"
tests=$?
wait "$builder"
built=$?
if [ "$built" -ne 0 ]; then
  cat "$log"
  echo "$build, beside the tests, failed (status $built)"
fi
[ "$tests" -ne 0 ] && exit "$tests"
exit "$built"
