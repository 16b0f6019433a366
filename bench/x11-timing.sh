#!/bin/sh
# The whole Convert and the start-up in the real window, under a private Xvfb,
# each against its floor measured in the same run.
#
#   sh bench/x11-timing.sh BUILD_DIR [SIZES_IN_MB...]
#
# Convert: N MB of C headers are pasted into the editor (xclip serves them,
# Ctrl+V takes them), Convert gets a real click, and the time runs until
# xclip, another client, has read the whole result from the clipboard. Floor:
# vornfltk_floor_probe takes the same paste, then its button sets the same
# result into the editor and puts it on the clipboard, without converting.
# Start-up: exec to the mapped window, against a bare FLTK program with one
# empty 300 x 400 window.
# Long lines: LONG_LINE_MB (8 unless told) of the same code made one line
# (its line breaks turned into spaces) is pasted, converted and worked on,
# against the same code in its own short lines and a program holding a few
# bytes; then, for each count in PRESSES ("100 1000" unless told), as many
# Alt+C in a row from "a<b", whose result is one line that grows with each
# press. The walk over all rows of the long line, and of what 1000 presses
# make, is timed on its own too: FLTK's count against the editor's WrapLayout.
# PARTS picks what runs: "convert longlines startup" unless told.
set -eu

build=${1:?usage: x11-timing.sh BUILD_DIR [SIZES_IN_MB...]}
shift
sizes=${*:-0.001 1 10 50}
parts=${PARTS:-convert longlines startup}
long_line_mb=${LONG_LINE_MB:-8}
presses=${PRESSES:-100 1000}
wants() { case " $parts " in *" $1 "*) return 0 ;; esac; return 1; }
program=$build/vornfltk
xtime=$build/bench/vornfltk_xtime
probe=$build/bench/vornfltk_floor_probe
bare=$build/bench/vornfltk_bare_window
rowwalk=$build/bench/vornfltk_row_walk
for tool in Xvfb xdotool xclip; do
  command -v $tool >/dev/null || { echo "$tool is missing: run make bench, which installs it"; exit 1; }
done

work=$(mktemp -d)
server=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

. "$(dirname "$0")/../scripts/private-xvfb.sh"
. "$(dirname "$0")/../scripts/click-points.sh"
click_points "$build/tests/support/expected_values" || { echo "no click points from $build"; exit 1; }
start_private_xvfb "$work" "$build/tests/support/x_test_tool" || { echo "Xvfb did not start"; exit 1; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms() { sed 's/ ms total.*//'; }

window_of() { xdotool search --sync --class "$1" | head -n 1; }

# Code: every header under /usr/include, in a fixed order, repeated as often
# as the largest size needs and cut to it.
largest=$(printf '%s\n' $sizes $long_line_mb | sort -g | tail -n 1)
largest_bytes=$(awk "BEGIN { printf \"%d\", $largest * 1000000 }")
find /usr/include -type f | LC_ALL=C sort >"$work/headers"
: >"$work/pool"
while [ "$(wc -c <"$work/pool")" -lt "$largest_bytes" ]; do
  xargs cat <"$work/headers" >>"$work/pool" 2>/dev/null || true
done
head -c "$largest_bytes" "$work/pool" >"$work/all"
rm "$work/pool"

# Pastes the input into the editor of the window of that class, as a user
# would, clicks the button at the top left and prints the timing.
paste_and_click() { # class input expected
  wid=$(window_of "$1")
  xclip -selection clipboard -i "$2"
  xdotool windowfocus --sync "$wid"
  xdotool mousemove --window "$wid" $editor click 1
  xdotool key ctrl+v
  "$xtime" idle "$app"
  "$xtime" click "$app" "$wid" $convert "$3"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
}

convert_once() { # input expected
  "$program" &
  app=$!
  paste_and_click VORNFLTK "$1" "$2"
}

floor_once() { # input expected
  "$probe" "$2" &
  app=$!
  paste_and_click VORNFLTK_FLOOR "$1" "$2"
}

if wants convert; then
echo "Convert against the floor (median of the runs; peak memory of the last Convert run)"
printf '%-8s %12s %12s %7s %14s %10s\n' "MB" "Convert ms" "floor ms" "ratio" "peak RSS MiB" "peak/input"
for size in $sizes; do
  bytes=$(awk "BEGIN { printf \"%d\", $size * 1000000 }")
  head -c "$bytes" "$work/all" >"$work/code"
  "$xtime" fragment "$work/code" cpp >"$work/expected"
  runs=5
  : >"$work/convert"
  : >"$work/floor"
  i=0
  while [ $i -lt $runs ]; do
    convert_once "$work/code" "$work/expected" >>"$work/convert"
    floor_once "$work/code" "$work/expected" >>"$work/floor"
    i=$((i + 1))
  done
  c=$(ms <"$work/convert" | median)
  f=$(ms <"$work/floor" | median)
  peak=$(tail -n 1 "$work/convert" | sed 's/.*peak \([0-9]*\) KiB.*/\1/')
  awk -v n="$size" -v c="$c" -v f="$f" -v p="$peak" -v b="$bytes" 'BEGIN {
    printf "%-8s %12.1f %12.1f %7.2f %14.1f %10.2f\n", n, c, f, c / f, p / 1024, p * 1024 / b }'
done
echo
fi

# Starts the program with the input pasted into its editor and prints how
# long the paste kept it busy; the program stays running as $app.
paste_into_new() { # input
  "$program" &
  app=$!
  wid=$(window_of VORNFLTK)
  xclip -selection clipboard -i "$1"
  xdotool windowfocus --sync "$wid"
  xdotool mousemove --window "$wid" $editor click 1
  "$xtime" busy "$app" ctrl+v
}
end_app() {
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
}
# Times each answer of the running program three times: typing a letter at
# the end, Ctrl+End there and from the top, and resizing the window.
answers() { # file
  for _ in 1 2 3; do
    printf 'letter %s\n' "$("$xtime" answer "$app" "$wid" key x)"
    printf 'end %s\n' "$("$xtime" answer "$app" "$wid" key ctrl+End)"
    xdotool key ctrl+Home
    printf 'top-end %s\n' "$("$xtime" answer "$app" "$wid" key ctrl+End)"
    printf 'wider %s\n' "$("$xtime" answer "$app" "$wid" resize 400 400)"
    printf 'taller %s\n' "$("$xtime" answer "$app" "$wid" resize 400 500)"
    printf 'back %s\n' "$("$xtime" answer "$app" "$wid" resize 300 400)"
  done >"$1"
}
of() { awk -v k="$1" '$1 == k { print $2 }' "$2" | median; }

# The editor's vertical scrollbar in the 300 x 400 window: the column of its
# knob, the top and bottom of its trough (inside the arrows) and its arrows.
bar_x=285
trough_top=48
trough_bottom=377
answer() { "$xtime" answer "$app" "$wid" "$@"; }
# Drags the knob from the top to about that share of the trough and clicks
# into the middle of the view; $knob is then where the knob was let go.
view_at() { # percent
  xdotool key ctrl+Home
  "$xtime" idle "$app"
  knob=$((trough_top + 8 + (trough_bottom - trough_top - 16) * $1 / 100))
  xdotool mousemove --window "$wid" $bar_x $((trough_top + 8)) mousedown 1 \
    mousemove --window "$wid" $bar_x $((trough_top + 20)) mousemove --window "$wid" $bar_x $knob mouseup 1
  "$xtime" idle "$app"
  xdotool mousemove --window "$wid" $editor click 1
  "$xtime" idle "$app"
}
# Times each move and edit of the running program, three times at each
# share of the line (the view dragged there first), as "name share ms".
moves() { # file shares...
  out=$1
  shift
  for share in "$@"; do
    for _ in 1 2 3; do
      view_at "$share"
      m() { printf '%s %s %s\n' "$1" "$share" "$2"; }
      m pageup "$(answer key Prior)"
      m up3 "$(answer xdo key Up Up Up)"
      m letter-top "$(answer key y)"
      m pagedown "$(answer key Next)"
      m down3 "$(answer xdo key Down Down Down)"
      m letter "$(answer key x)"
      m backspace "$(answer key BackSpace)"
      m delete "$(answer key Delete)"
      m wheelup "$(answer xdo mousemove --window "$wid" $editor click --delay 1 --repeat 3 4)"
      m wheeldown "$(answer xdo mousemove --window "$wid" $editor click --delay 1 --repeat 3 5)"
      m drag "$(answer xdo mousemove --window "$wid" $bar_x $knob mousedown 1 \
        mousemove --window "$wid" $bar_x $((knob + 10)) mousemove --window "$wid" $bar_x $((knob + 20)) \
        mousemove --window "$wid" $bar_x $knob mouseup 1)"
      m above "$(answer xdo mousemove --window "$wid" $bar_x $((knob - 24)) mousedown 1 mouseup 1)"
      m below "$(answer xdo mousemove --window "$wid" $bar_x $((knob + 24)) mousedown 1 mouseup 1)"
      m arrowup "$(answer xdo mousemove --window "$wid" $bar_x 40 mousedown 1 mouseup 1)"
      m arrowdown "$(answer xdo mousemove --window "$wid" $bar_x 385 mousedown 1 mouseup 1)"
      m click "$(answer xdo mousemove --window "$wid" $editor mousedown 1 mouseup 1)"
      m dragselect "$(answer xdo mousemove --window "$wid" $editor mousedown 1 \
        mousemove --window "$wid" 150 100 mousemove --window "$wid" 150 20 sleep 0.2 mouseup 1)"
      m taller "$(answer resize 300 500)"
      m back "$(answer resize 300 400)"
      m home "$(answer key Home)"
      view_at "$share"
      m end "$(answer key End)"
    done
  done >"$out"
}
# The median of one move at one share.
at() { awk -v k="$1" -v s="$2" '$1 == k && $2 == s { print $3 }' "$3" | median; }

if wants longlines; then
bytes=$(awk "BEGIN { printf \"%d\", $long_line_mb * 1000000 }")
head -c "$bytes" "$work/all" >"$work/short"
tr '\n' ' ' <"$work/short" >"$work/line"
"$xtime" fragment "$work/short" cpp >"$work/short.expected"
"$xtime" fragment "$work/line" cpp >"$work/line.expected"
printf 'a<b' >"$work/tiny"
"$xtime" fragment "$work/tiny" cpp >"$work/tiny.expected"

: >"$work/paste.short"
: >"$work/paste.line"
: >"$work/convert.line"
for run in 1 2 3; do
  paste_into_new "$work/short" >>"$work/paste.short"
  "$xtime" click "$app" "$wid" $convert "$work/short.expected" >/dev/null
  end_app
  paste_into_new "$work/line" >>"$work/paste.line"
  "$xtime" click "$app" "$wid" $convert "$work/line.expected" >>"$work/convert.line"
  [ $run = 3 ] || end_app
done
answers "$work/answers.line"
moves "$work/moves.line" 10 50 90
view_at 90
held_line=$(xdotool mousemove --window "$wid" $editor && answer held 30 4)
end_app
paste_into_new "$work/tiny" >/dev/null
"$xtime" click "$app" "$wid" $convert "$work/tiny.expected" >/dev/null
answers "$work/answers.tiny"
moves "$work/moves.tiny" 0
held_tiny=$(xdotool mousemove --window "$wid" $editor && answer held 30 4)
end_app
# The first wrap: a letter makes a line of 4000 columns after the short
# lines too long to draw.
{ cat "$work/short"; echo; head -c 4000 /dev/zero | tr '\0' 'w'; } >"$work/almost"
paste_into_new "$work/almost" >/dev/null
: >"$work/first-wrap"
for _ in 1 2 3; do
  xdotool key ctrl+End
  answer key x >>"$work/first-wrap"
  xdotool key BackSpace
done
end_app

echo "Long lines: $long_line_mb MB of code as one line, against the same code in short lines"
echo "the walk over all rows, median of 5 in turns (the second text: what 1000 Alt+C make of a<b)"
"$rowwalk" "$work/line"
"$xtime" fragment "$work/tiny" cpp 1000 >"$work/presses.1000"
"$rowwalk" "$work/presses.1000"
s=$(median <"$work/paste.short")
l=$(median <"$work/paste.line")
c=$(ms <"$work/convert.line" | median)
awk -v s="$s" -v l="$l" -v c="$c" 'BEGIN {
  printf "paste (Ctrl+V until the last busy tick, median of 3): short lines %.0f ms, one line %.0f ms, one line / (2 x short + 1000 ms) %.2f\n", s, l, l / (2 * s + 1000)
  printf "Convert of the one line, until xclip has read the result: %.0f ms\n", c }'
echo "answers, ms until two clipboard requests in a row are answered (median of 3)"
printf '%-30s %12s %12s\n' "" "one line" "'a<b'"
for k in letter end top-end wider taller back; do
  case $k in
  letter) label="a typed letter at the end" ;;
  end) label="Ctrl+End at the end" ;;
  top-end) label="Ctrl+End from the top" ;;
  wider) label="resize to 400 x 400" ;;
  taller) label="resize to 400 x 500" ;;
  back) label="resize back to 300 x 400" ;;
  esac
  printf '%-30s %12.1f %12.1f\n' "$label" "$(of $k "$work/answers.line")" "$(of $k "$work/answers.tiny")"
done

echo "moves and edits in the line, ms until two clipboard requests in a row are answered (median of 3),"
echo "with the view dragged to a share of the line first; bound: within 100 ms of the same on a<b,"
echo "which holds xdotool's own time and the 200 ms the drag-selection is held above the view"
printf '%-40s %8s %8s %8s %8s %9s %6s\n' "" "10 %" "50 %" "90 %" "'a<b'" "worst/a<b" "bound"
for k in pageup up3 letter-top pagedown down3 letter backspace delete wheelup wheeldown drag above below \
  arrowup arrowdown click dragselect taller back home end; do
  case $k in
  pageup) label="Page Up" ;;
  up3) label="Up x3 from the view's top row" ;;
  letter-top) label="a letter on the view's top row" ;;
  pagedown) label="Page Down" ;;
  down3) label="Down x3 from the view's last rows" ;;
  letter) label="a letter in the middle of the view" ;;
  backspace) label="BackSpace" ;;
  delete) label="Delete" ;;
  wheelup) label="three notches of the wheel up" ;;
  wheeldown) label="three notches down" ;;
  drag) label="dragging the knob (3 motions)" ;;
  above) label="a click above the knob" ;;
  below) label="a click below the knob" ;;
  arrowup) label="the scrollbar's arrow up" ;;
  arrowdown) label="the scrollbar's arrow down" ;;
  click) label="a click in the view" ;;
  dragselect) label="a drag-selection that scrolls up" ;;
  taller) label="resize to 300 x 500" ;;
  back) label="resize back to 300 x 400" ;;
  home) label="Home" ;;
  end) label="End" ;;
  esac
  a=$(at $k 10 "$work/moves.line")
  b=$(at $k 50 "$work/moves.line")
  c=$(at $k 90 "$work/moves.line")
  d=$(at $k 0 "$work/moves.tiny")
  awk -v l="$label" -v a="$a" -v b="$b" -v c="$c" -v d="$d" 'BEGIN {
    w = a; if (b > w) w = b; if (c > w) w = c
    printf "%-40s %8.1f %8.1f %8.1f %8.1f %9.2f %6s\n", l, a, b, c, d, w / d, (w <= d + 100 ? "within" : "OVER") }'
done
awk -v l="$held_line" -v t="$held_tiny" 'BEGIN {
  printf "a held wheel, 30 notches up 40 ms apart from 90 %%: %.1f ms from the last notch (a<b: %.1f ms); bound 1000 ms: %s\n",
    l, t, (l <= 1000 ? "within" : "OVER") }'
awk -v w="$(median <"$work/first-wrap")" -v t="$(of letter "$work/answers.tiny")" -v mb="$long_line_mb" 'BEGIN {
  printf "the first wrap: a letter that makes a line after %s MB of short lines long: %.1f ms (a letter in a<b: %.1f ms)\n",
    mb, w, t }'

for count in $presses; do
  "$xtime" fragment "$work/tiny" cpp "$count" >"$work/presses.expected"
  "$program" &
  app=$!
  wid=$(window_of VORNFLTK)
  xdotool windowfocus --sync "$wid"
  xdotool mousemove --window "$wid" $editor click 1
  xdotool type "a<b"
  lag=$("$xtime" presses "$app" "$count" "$work/presses.expected")
  end_app
  printf '%s Alt+C in a row from a<b (a line of %s bytes at the end): %s ms from the last press until the program answers\n' \
    "$count" "$(wc -c <"$work/presses.expected")" "$lag"
done
echo
fi

wants startup || exit 0
echo "Start-up, exec to the mapped window (median of 15 runs each, taken in turns)"
: >"$work/bare"
: >"$work/app"
i=0
while [ $i -lt 15 ]; do
  "$xtime" startup "$bare" >>"$work/bare"
  "$xtime" startup "$program" >>"$work/app"
  i=$((i + 1))
done
b=$(median <"$work/bare")
a=$(median <"$work/app")
awk -v a="$a" -v b="$b" 'BEGIN { printf "vornfltk %.1f ms, bare FLTK window %.1f ms, ratio %.2f\n", a, b, a / b }'
