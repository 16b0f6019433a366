#!/bin/sh
# Redraws the application icon: res/icon-SIZE.png for each size and
# res/vornfltk.ico holding all five (the 256-pixel image stored as PNG).
# Needs ImageMagick and the DejaVu Sans Mono font (Debian: imagemagick, fonts-dejavu-core).
set -eu
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
blue='#1e5fb4'

draw() { # size radius pointsize text
  convert -size "$1x$1" xc:none -fill "$blue" \
    -draw "roundrectangle 0,0 $(($1 - 1)),$(($1 - 1)) $2,$2" \
    -font "$font" -fill white -pointsize "$3" -gravity center \
    -interline-spacing 0 -annotate +0+0 "$4" \
    -define png:color-type=6 -strip "PNG32:icon-$1.png"
}

draw 256 40 54 '<pre>
...
</pre>'
draw 48 8 12 '<pre>
</pre>'
draw 32 5 8 '<pre>
</pre>'
draw 24 4 6 '<pre>
</pre>'
draw 16 3 4 '<pre>
</pre>'

convert icon-256.png icon-48.png icon-32.png icon-24.png icon-16.png vornfltk.ico
