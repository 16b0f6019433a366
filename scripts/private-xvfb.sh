# Sourced by the scripts that need an X server of their own.
#
# start_private_xvfb DIR starts Xvfb on a free display, writing the display
# number to DIR/display, exports DISPLAY and sets `server` to the server's
# process id, which the caller's exit trap kills. It fails when no server has
# come up within ten seconds.
start_private_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$1/display" \
    >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 100); do
    [ -s "$1/display" ] && break
    sleep 0.1
  done
  [ -s "$1/display" ] || return 1
  DISPLAY=:$(cat "$1/display")
  export DISPLAY
}
