#!/bin/sh
# Screenshots of the program's native Wayland window under a headless sway
# at output scales 1, 2 and 1.5 (SCALES to choose others), taken with grim
# at the output's own pixel density:
#
#   OUT_DIR/main-SCALE.png      the window with a short snippet typed (wtype)
#   OUT_DIR/menu-SCALE.png      the editor's context menu open (the Menu key),
#                               the whole output
#   OUT_DIR/dropdown-SCALE.png  the language drop-down open (Shift+Tab to it,
#                               Space), the whole output
#   OUT_DIR/notice-SCALE.png    the notice of a paste that never arrives (a
#                               wl-copy stopped before it hands its text
#                               over), with the window: the whole output
#   OUT_DIR/notice-only-SCALE.png  the notice's own window
#
# Keys only: the headless sway has no pointer, and wtype brings a keyboard.
# Needs sway, wtype, wl-clipboard, grim and python3; run as root, it runs as
# the compositor's user (scripts/wayland-session.sh), who must be able to
# read BUILD_DIR.
#
#   sh scripts/wayland-screenshots.sh BUILD_DIR OUT_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: wayland-screenshots.sh BUILD_DIR OUT_DIR}" && pwd)
out=${2:?usage: wayland-screenshots.sh BUILD_DIR OUT_DIR}
for tool in sway swaymsg wtype wl-copy grim python3; do
  command -v $tool >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
. "$here/wayland-session.sh"

if [ "$(id -u)" = 0 ]; then
  # The compositor's user writes into a folder of its own; the pictures are
  # copied out once it is done.
  shots=$(mktemp -d)
  as_compositor_user true
  chown "$compositor_user" "$shots"
  status=0
  as_compositor_user sh "$here/$(basename "$0")" "$build" "$shots" || status=$?
  mkdir -p "$out"
  cp "$shots"/*.png "$out"/ 2>/dev/null || true
  rm -rf "$shots"
  [ $status = 0 ] || exit $status
  echo "wrote $(ls "$out" | tr '\n' ' ')in $out"
  exit 0
fi

mkdir -p "$out"
app=""
owner=""
cleanup() {
  [ -z "$owner" ] || kill -9 "$owner" 2>/dev/null || true
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  stop_sway
}
trap cleanup EXIT INT TERM

snippet='#include <stdio.h>

int main(void) {
  if (1 < 2 && 3 > 2) puts("<hi>");
  return 0; /* a/b */
}'
# The output is 800 x 600 in logical pixels at scale 2, where the 300 x 400
# window and its notice beside it still fit.
for scale in ${SCALES:-1 2 1.5}; do
  start_sway 1600x1200 "$scale"
  "$build/vornfltk" >"$sway_dir/program.log" 2>&1 &
  app=$!
  wait_for_views 1
  # At a scale other than 1 the window is drawn anew once it has been told
  # its output's scale; keys that come before it has settled may be lost.
  wait_idle "$app"
  # One run, one keymap: wtype types a line break as Return.
  wtype "$snippet"
  wait_idle "$app"
  # What the program committed last has reached the output by the next frame.
  sleep 0.3
  grim -g "$(program_views | head -n 1)" "$out/main-$scale.png"

  # The editor's context menu, by the Menu key (Shift+F10 too), over the
  # window: the whole output.
  wtype -k Menu
  wait_idle "$app"
  sleep 0.3
  grim "$out/menu-$scale.png"
  wtype -k Escape
  # The language drop-down: Shift+Tab takes the focus back from the editor
  # to it (wtype sends ISO_Left_Tab as it is, which FLTK reads as Tab and
  # the editor leaves to the window's navigation), and Space opens it.
  wtype -M shift -k ISO_Left_Tab -m shift
  wtype -k space
  wait_idle "$app"
  sleep 0.3
  grim "$out/dropdown-$scale.png"
  wtype -k Escape
  # Tab gives the editor the focus again.
  wtype -k Tab
  wait_idle "$app"

  # A paste from an owner that never writes is given up after the stall
  # limit (4 s), with a notice.
  offer_from_wl_copy 'never sent'
  kill -STOP "$owner"
  wtype -M ctrl -k v -m ctrl
  wait_for_views 2
  wait_idle "$app"
  sleep 0.3
  grim "$out/notice-$scale.png"
  grim -g "$(program_views | head -n 1)" "$out/notice-only-$scale.png"
  kill -9 "$owner"
  wait "$owner" 2>/dev/null || true
  owner=""
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
  stop_sway
done

# The facts of the editor's text in each main picture, named as in OUT_DIR.
facts=""
for scale in ${SCALES:-1 2 1.5}; do facts="$facts $scale=main-$scale.png"; done
(cd "$out" && python3 "$here/wayland-pixel-facts.py" $facts)
