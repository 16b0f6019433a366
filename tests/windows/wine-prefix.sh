#!/bin/sh
# The Wine prefix that the Wine tests share: `create PREFIX` makes a fresh one
# on an X server of its own, so that nothing of the user's display or of an
# earlier run takes part (X_TEST_TOOL, the harness's x_test_tool, starts it);
# `stop PREFIX` ends what still runs in it.
#
#   sh wine-prefix.sh create PREFIX X_TEST_TOOL | stop PREFIX
set -eu
action=$1 prefix=$2
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko: the programs under test need neither, and Wine would ask
# to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="

case $action in
create)
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
  mkdir -p "$prefix.x"
  . "$(dirname "$0")/../../scripts/private-xvfb.sh"
  trap 'kill "$server" 2>/dev/null || true; rm -rf "$prefix.x"' EXIT
  start_private_xvfb "$prefix.x" "$3"
  wineboot --init >/dev/null 2>&1
  wineserver -w
  [ -f "$prefix/system.reg" ] || { echo "FAIL: no Wine prefix was created"; exit 1; }
  echo "Wine prefix ready: $(wine --version)"
  ;;
stop)
  wineserver -k 2>/dev/null || true
  ;;
esac
