#!/bin/sh
# Retakes docs/screenshot.png: the window under a private Xvfb with a short
# snippet pasted and converted. Needs the build with its test programs (the
# click points come from expected_values), Xvfb, xdotool, xclip and
# ImageMagick's import.
#
#   sh scripts/screenshot.sh [PROGRAM [EXPECTED_VALUES]]
set -eu
cd "$(dirname "$0")/.."
exe=${1:-build/vornfltk}
expected_values=${2:-build/tests/support/expected_values}
out=docs/screenshot.png

work=$(mktemp -d)
. scripts/private-xvfb.sh
. scripts/click-points.sh
click_points "$expected_values" || { echo "no click points from $expected_values"; exit 1; }
server=""
trap '[ -z "$server" ] || kill $server 2>/dev/null; rm -rf "$work"' EXIT
start_private_xvfb "$work" || { echo "Xvfb did not start"; exit 1; }

"$exe" &
app=$!
win=$(xdotool search --sync --class VORNFLTK | head -n 1)
printf '%s\n' '#include <stdio.h>' '' 'int main(void) {' '  // say hello' \
  '  if (1 < 2 && 3 > 2)' '    puts("<hello>");' '  return 0;' '}' |
  xclip -i -selection clipboard
xdotool mousemove --window "$win" $editor click 1
xdotool key ctrl+v
sleep 0.3
xdotool mousemove --window "$win" $convert click 1
sleep 0.5
import -window "$win" "$out"
kill $app
echo "wrote $out"
