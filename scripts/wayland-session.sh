# Shell functions for the scripts that run the program's native Wayland
# window under a headless sway of their own, as the tests' harness does
# (tests/support/Sway.cpp): the headless backend drawing with pixman, no
# input devices but the virtual ones of the clients (wtype's keyboard), no
# Xwayland, a private XDG_RUNTIME_DIR. sway refuses to run as root: a script
# run as root runs itself again as the compositor's user (as_compositor_user).
#
#   . scripts/wayland-session.sh

compositor_user=vornfltk-wayland

# Where the script runs as root: makes the compositor's user where it is
# missing and runs "$@" as that user, with HOME, USER and LOGNAME its own;
# returns its exit status. Elsewhere runs "$@" as it is.
as_compositor_user() {
  if [ "$(id -u)" != 0 ]; then
    "$@"
    return
  fi
  id "$compositor_user" >/dev/null 2>&1 ||
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
      --shell /usr/sbin/nologin "$compositor_user"
  (cd / && env HOME=/nonexistent USER=$compositor_user LOGNAME=$compositor_user \
    setpriv --reuid="$compositor_user" --regid="$compositor_user" --init-groups "$@")
}

sway_pid=""
# Starts sway with one output of that mode and scale (1, 2, 1.5 ...), every
# window floating at the size it asks for and without borders, so that a
# window's rectangle in sway's tree is its surface; sets XDG_RUNTIME_DIR,
# WAYLAND_DISPLAY and SWAYSOCK for the clients started after it.
start_sway() { # WIDTHxHEIGHT SCALE
  sway_dir=$(mktemp -d /tmp/sway-session.XXXXXX)
  cat >"$sway_dir/config" <<EOF
xwayland disable
output * mode $1 scale $2
focus_follows_mouse no
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
exec printf '%s\n' "\$WAYLAND_DISPLAY" "\$SWAYSOCK" > $sway_dir/ready.tmp && mv $sway_dir/ready.tmp $sway_dir/ready
EOF
  env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u DISPLAY -u SWAYSOCK XDG_RUNTIME_DIR="$sway_dir" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$sway_dir/config" >"$sway_dir/log" 2>&1 &
  sway_pid=$!
  i=0
  while [ ! -f "$sway_dir/ready" ]; do
    i=$((i + 1))
    if [ $i -gt 600 ] || ! kill -0 "$sway_pid" 2>/dev/null; then
      echo "sway did not start:" >&2
      cat "$sway_dir/log" >&2
      return 1
    fi
    sleep 0.1
  done
  export XDG_RUNTIME_DIR="$sway_dir"
  WAYLAND_DISPLAY=$(sed -n 1p "$sway_dir/ready")
  SWAYSOCK=$(sed -n 2p "$sway_dir/ready")
  export WAYLAND_DISPLAY SWAYSOCK
  unset DISPLAY
  # A standing virtual keyboard, as the tests' StandingKeyboard: the seat
  # has a keyboard from the start, so a window mapped later is given one
  # with its focus. Without it the first wtype's keyboard would give the
  # seat its keyboard only with that wtype's first key, which then reaches
  # no client. wtype reads text to type from the pipe, gets none, and ends
  # once it is closed.
  mkfifo "$sway_dir/keyboard"
  wtype -P Shift_L -p Shift_L - <"$sway_dir/keyboard" &
  exec 9>"$sway_dir/keyboard"
}

stop_sway() {
  exec 9>&-
  if [ -n "$sway_pid" ]; then
    kill "$sway_pid" 2>/dev/null
    wait "$sway_pid" 2>/dev/null
  fi
  sway_pid=""
  [ -z "${sway_dir:-}" ] || rm -rf "$sway_dir"
  sway_dir=""
}

# The rectangles of the program's native views in sway's tree, one a line:
# "X,Y WxH" in the output's logical coordinates (grim -g takes them as they
# are), the focused view first.
program_views() {
  swaymsg -t get_tree --raw | python3 -c '
import json, sys
views = []
def walk(node):
    if node.get("app_id") == "VORNFLTK":
        r = node["rect"]
        views.append((not node.get("focused"), "%d,%d %dx%d" % (r["x"], r["y"], r["width"], r["height"])))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
for _, rect in sorted(views):
    print(rect)'
}

# Waits until sway shows that many views of the program (30 s at most).
wait_for_views() { # COUNT
  i=0
  while [ "$(program_views | wc -l)" != "$1" ]; do
    i=$((i + 1))
    [ $i -le 300 ] || { echo "sway does not show $1 views of the program: $(program_views)" >&2; return 1; }
    sleep 0.1
  done
}

# The processor ticks process PID has used.
ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }

# Returns once process PID has used no processor time for 300 ms in a row.
wait_idle() { # PID
  last=$(ticks_of "$1")
  while :; do
    sleep 0.3
    now=$(ticks_of "$1")
    [ "$now" != "$last" ] || return 0
    last=$now
  done
}

# Starts wl-copy serving TEXT in the foreground as $owner, and returns once
# the clipboard is its, which the types offered tell without a paste.
offer_from_wl_copy() { # TEXT
  before=$(wl-paste --list-types 2>/dev/null || true)
  printf '%s' "$1" | wl-copy --foreground &
  owner=$!
  i=0
  while [ "$(wl-paste --list-types 2>/dev/null || true)" = "$before" ]; do
    i=$((i + 1))
    [ $i -le 300 ] || { echo "wl-copy took no clipboard" >&2; return 1; }
    sleep 0.1
  done
}
