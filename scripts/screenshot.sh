#!/bin/sh
# Retakes docs/screenshot.png: the window under a private Xvfb with a short
# snippet pasted and converted. Needs the build with its test programs (the
# click points come from expected_values, the X server and the waits from
# x_test_tool), Xvfb, xdotool and ImageMagick's import.
#
#   sh scripts/screenshot.sh [PROGRAM [EXPECTED_VALUES [X_TEST_TOOL]]]
set -eu
cd "$(dirname "$0")/.."
exe=${1:-build/vornfltk}
expected_values=${2:-build/tests/support/expected_values}
x_test_tool=${3:-build/tests/support/x_test_tool}
out=docs/screenshot.png

work=$(mktemp -d)
. scripts/private-xvfb.sh
. scripts/click-points.sh
click_points "$expected_values" || { echo "no click points from $expected_values"; exit 1; }
server=""
offer=""
trap '[ -z "$offer" ] || kill $offer 2>/dev/null; [ -z "$server" ] || kill $server 2>/dev/null; rm -rf "$work"' EXIT
start_private_xvfb "$work" "$x_test_tool" || { echo "Xvfb did not start"; exit 1; }

"$exe" &
app=$!
win=$(xdotool search --sync --class VORNFLTK | head -n 1)
handled() { "$x_test_tool" handled "$win" || { echo "the program does not answer"; exit 1; }; }
# Offered for one paste: the offer says when it can be pasted, and ends once
# the paste has taken all of it.
mkfifo "$work/offer"
printf '%s\n' '#include <stdio.h>' '' 'int main(void) {' '  // say hello' \
  '  if (1 < 2 && 3 > 2)' '    puts("<hello>");' '  return 0;' '}' |
  "$x_test_tool" offer-once >"$work/offer" &
offer=$!
offered=""
read -r offered <"$work/offer" || true
[ "$offered" = offered ] || { echo "the snippet could not be offered"; exit 1; }
xdotool mousemove --window "$win" $editor click 1
handled
xdotool key ctrl+v
wait $offer || { echo "the paste did not take the snippet"; exit 1; }
offer=""
handled
xdotool mousemove --window "$win" $convert click 1
# Once the click is handled, the window has drawn what it shows.
handled
import -window "$win" "$out"
kill $app
echo "wrote $out"
