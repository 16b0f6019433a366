# Sourced by the scripts that need an X server of their own.
#
# start_private_xvfb DIR TOOL starts the private Xvfb of the test harness
# through TOOL, its x_test_tool (tests/support/XTestTool.cpp), with DIR for
# its files; exports DISPLAY once the server takes clients and sets `server`
# to the tool's process id, which the caller's exit trap kills (the server
# ends with the tool). It fails when the tool brings up no server.
start_private_xvfb() {
  rm -f "$1/xvfb-display"
  mkfifo "$1/xvfb-display"
  "$2" xvfb >"$1/xvfb-display" &
  server=$!
  # The tool prints the display once the server has said it is ready; its
  # output ends without a line when the server did not come up.
  DISPLAY=""
  read -r DISPLAY <"$1/xvfb-display" || true
  rm -f "$1/xvfb-display"
  [ -n "$DISPLAY" ] || return 1
  export DISPLAY
}
