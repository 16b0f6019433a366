#!/bin/sh
# Moves and edits in a long line in the program's native Wayland window,
# under a headless sway of its own (scripts/wayland-session.sh), against the
# same in "a<b": the keyboard part of the moves of bench/x11-timing.sh
# (PARTS=longlines), and its two resizes.
#
#   sh bench/wayland-timing.sh BUILD_DIR
#
# LONG_LINE_MB (8 unless told) of every header under /usr/include, in a
# fixed order, made one line (its line breaks turned into spaces), is offered
# by wl-copy and pasted with Ctrl+V, and converted with Alt+C; three bytes of
# the result are then copied with Ctrl+C, so that the program owns the
# clipboard with a text whose reading costs the same in either text.
#
# What is timed, for each action: from just before wtype starts (or swaymsg,
# for a resize) until two wl-paste runs, one after the other, have each read
# the program's three bytes. wtype ends once the compositor has taken each
# key (a round trip after each); the first wl-paste's request reaches the
# program behind the keys, on the same connection, and is answered from its
# event loop once the keys are handled; the second is answered only after
# the program has gone round its loop again, drawing what the keys changed
# into its buffer on the way (Fl_Wayland_Window_Driver::flush() in FLTK
# 1.4.5; the buffer goes to the compositor then, or with the next frame
# callback if one is still pending). The time holds wtype's and two wl-paste's own start-up, which
# the figure for "a<b" shows. Before each action the program has used no
# processor time for 300 ms.
#
# The view is put at two places in the line by keys (the headless sway has no
# pointer, and wtype brings a keyboard only): "start", Ctrl+Home and two Page
# Down; "end", Ctrl+End and one Page Up. Each action is timed three times at
# each place; the table gives the medians, and whether the worse of the two
# is within 100 ms of the same on "a<b".
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: wayland-timing.sh BUILD_DIR}" && pwd)
for tool in sway swaymsg wtype wl-copy wl-paste python3; do
  command -v $tool >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
. "$here/../scripts/wayland-session.sh"

if [ "$(id -u)" = 0 ]; then
  as_compositor_user sh "$here/$(basename "$0")" "$build"
  exit
fi

long_line_mb=${LONG_LINE_MB:-8}
work=$(mktemp -d)
app=""
owner=""
cleanup() {
  [ -z "$owner" ] || kill "$owner" 2>/dev/null || true
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  stop_sway
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

bytes=$(awk "BEGIN { printf \"%d\", $long_line_mb * 1000000 }")
find /usr/include -type f | LC_ALL=C sort >"$work/headers"
: >"$work/pool"
while [ "$(wc -c <"$work/pool")" -lt "$bytes" ]; do
  xargs cat <"$work/headers" >>"$work/pool" 2>/dev/null || true
done
head -c "$bytes" "$work/pool" | tr '\n' ' ' >"$work/line"
rm "$work/pool"
printf 'a<b' >"$work/tiny"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ns() { date +%s%N; }

# Reads the clipboard to its end, twice, one after the other.
two_reads() {
  wl-paste --no-newline >/dev/null
  wl-paste --no-newline >/dev/null
}
# Runs "$@" once the program is idle and prints the milliseconds until two
# reads of its clipboard have ended.
timed() {
  wait_idle "$app"
  start=$(now_ns)
  "$@" >/dev/null
  two_reads
  end=$(now_ns)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'
}
resize() { swaymsg "[app_id=VORNFLTK] resize set $1 $2"; }

# Starts the program with the text pasted and converted, and three bytes of
# the result on the clipboard.
start_with() { # file
  "$build/vornfltk" >"$work/program.log" 2>&1 &
  app=$!
  wait_for_views 1 || { wait "$app" || echo "the program ended with $?" >&2; exit 1; }
  wait_idle "$app"
  before=$(wl-paste --list-types 2>/dev/null || true)
  wl-copy --foreground <"$1" &
  owner=$!
  while [ "$(wl-paste --list-types 2>/dev/null || true)" = "$before" ]; do sleep 0.1; done
  wtype -M ctrl -k v -m ctrl
  wait_idle "$app"
  kill "$owner"
  wait "$owner" 2>/dev/null || true
  owner=""
  wtype -M alt -k c -m alt
  wait_idle "$app"
  wtype -M ctrl -k Home -m ctrl
  wtype -M shift -k Right -k Right -k Right -m shift
  wait_idle "$app"
  wtype -M ctrl -k c -m ctrl
  wait_idle "$app"
  [ "$(wl-paste --no-newline)" = "<pr" ] ||
    { echo "the program does not hold the three bytes on the clipboard" >&2; exit 1; }
}
end_app() {
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
}

place() { # start | end | tiny
  case $1 in
  start) wtype -M ctrl -k Home -m ctrl -k Next -k Next ;;
  end) wtype -M ctrl -k End -m ctrl -k Prior ;;
  tiny) wtype -M ctrl -k End -m ctrl ;;
  esac
}

# Times each move and edit three times at each place, as "name place ms".
moves() { # file places...
  out=$1
  shift
  for at in "$@"; do
    for _ in 1 2 3; do
      place "$at"
      m() { printf '%s %s %s\n' "$1" "$at" "$2"; }
      m pageup "$(timed wtype -k Prior)"
      m up3 "$(timed wtype -k Up -k Up -k Up)"
      m letter-top "$(timed wtype y)"
      m pagedown "$(timed wtype -k Next)"
      m down3 "$(timed wtype -k Down -k Down -k Down)"
      m letter "$(timed wtype x)"
      m backspace "$(timed wtype -k BackSpace)"
      m delete "$(timed wtype -k Delete)"
      m taller "$(timed resize 300 500)"
      m back "$(timed resize 300 400)"
      m home "$(timed wtype -k Home)"
      place "$at"
      m end "$(timed wtype -k End)"
      wtype -M ctrl -k Home -m ctrl
      m top-end "$(timed wtype -M ctrl -k End -m ctrl)"
    done
  done >"$out"
}
at() { awk -v k="$1" -v s="$2" '$1 == k && $2 == s { print $3 }' "$3" | median; }

# A sway of its own for each program: one started after the virtual
# keyboards of earlier wtype runs have gone ends at once in FLTK's
# wl_keyboard_modifiers (no keymap state yet).
start_sway 1280x1024 1
start_with "$work/line"
moves "$work/moves.line" start end
end_app
stop_sway
start_sway 1280x1024 1
start_with "$work/tiny"
moves "$work/moves.tiny" tiny
end_app

echo "Long lines on Wayland: $long_line_mb MB of code as one line, converted, in the native window under"
echo "a headless sway at scale 1; ms from wtype's start (swaymsg's for a resize) until two wl-paste runs"
echo "in a row have read the program's clipboard (median of 3); bound: within 100 ms of the same on a<b"
printf '%-40s %8s %8s %8s %9s %6s\n' "" "start" "end" "'a<b'" "worst/a<b" "bound"
for k in pageup up3 letter-top pagedown down3 letter backspace delete taller back home end top-end; do
  case $k in
  pageup) label="Page Up" ;;
  up3) label="Up x3" ;;
  letter-top) label="a letter after them" ;;
  pagedown) label="Page Down" ;;
  down3) label="Down x3" ;;
  letter) label="a letter after them" ;;
  backspace) label="BackSpace" ;;
  delete) label="Delete" ;;
  taller) label="resize to 300 x 500" ;;
  back) label="resize back to 300 x 400" ;;
  home) label="Home" ;;
  end) label="End" ;;
  top-end) label="Ctrl+End from the top" ;;
  esac
  a=$(at $k start "$work/moves.line")
  b=$(at $k end "$work/moves.line")
  d=$(at $k tiny "$work/moves.tiny")
  awk -v l="$label" -v a="$a" -v b="$b" -v d="$d" 'BEGIN {
    w = a; if (b > w) w = b
    printf "%-40s %8.1f %8.1f %8.1f %9.2f %6s\n", l, a, b, d, w / d, (w <= d + 100 ? "within" : "OVER") }'
done
