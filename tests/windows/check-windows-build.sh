#!/bin/sh
# Compiles the resource script and checks that the icon group and the version
# block come out as the program expects; then compiles (without linking) every
# source on its _WIN32 path.
set -eu
windres=$1 cxx=$2 src=$3 fltk_include=$4 out=$5
fail() { echo "FAIL: $*"; exit 1; }

"$windres" -i "$src/res/vornfltk.rc" -O coff -o "$out/vornfltk-res.o"
"$windres" -i "$src/res/vornfltk.rc" -O res -o "$out/vornfltk.res"
"$windres" -i "$out/vornfltk.res" -O rc > "$out/vornfltk.decompiled.rc"
decompiled="$out/vornfltk.decompiled.rc"
grep -q '^10 14 /\* RT_GROUP_ICON \*/' "$decompiled" || fail "no icon group 10"
[ "$(grep -c 'RT_ICON \*/' "$decompiled")" -eq 5 ] || fail "icon group does not hold 5 images"
grep -q 'FILEVERSION 0, 3, 0, 4' "$decompiled" || fail "file version is not 0.3.0.4"
grep -q 'PRODUCTVERSION 0, 3, 0, 4' "$decompiled" || fail "product version is not 0.3.0.4"
grep -q 'FILETYPE 0x1' "$decompiled" || fail "not marked as an application"
grep -q 'VALUE "FileVersion", "0.3.0.4"' "$decompiled" || fail "no FileVersion string"

# Only FLTK's own headers may come from the host: the host's C library headers
# would clash with MinGW's.
mkdir -p "$out/include"
ln -sfn "$fltk_include/FL" "$out/include/FL"
for file in "$src"/src/*.cpp; do
  "$cxx" -std=c++17 -Wall -Wextra -Werror -D_WIN32 -DWIN32 -isystem "$out/include" -I "$src/src" \
    -fsyntax-only "$file" || fail "$(basename "$file") does not compile for Windows"
done
echo "Windows resources and sources: OK"
