#!/bin/sh
# Retakes docs/screenshot.png: the window under a private Xvfb with a short
# snippet pasted and converted. Needs the build (make build), Xvfb, xdotool,
# xclip and ImageMagick's import.
set -eu
cd "$(dirname "$0")/.."
exe=${1:-build/vornfltk}
out=docs/screenshot.png

work=$(mktemp -d)
. scripts/private-xvfb.sh
server=""
trap '[ -z "$server" ] || kill $server 2>/dev/null; rm -rf "$work"' EXIT
start_private_xvfb "$work" || { echo "Xvfb did not start"; exit 1; }

"$exe" &
app=$!
win=$(xdotool search --sync --class VORNFLTK | head -n 1)
printf '%s\n' '#include <stdio.h>' '' 'int main(void) {' '  // say hello' \
  '  if (1 < 2 && 3 > 2)' '    puts("<hello>");' '  return 0;' '}' |
  xclip -i -selection clipboard
xdotool mousemove --window "$win" 150 200 click 1
xdotool key ctrl+v
sleep 0.3
xdotool mousemove --window "$win" 45 15 click 1
sleep 0.5
import -window "$win" "$out"
kill $app
echo "wrote $out"
