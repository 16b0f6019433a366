#!/bin/sh
# The FLTK archive is taken only when its tar stream has the release's hash: a
# different archive stops the build with a message that says why.
set -eu
fetch=$1 sha256=$2 out=$3 version=$4
rm -rf "$out"
mkdir -p "$out/src"
echo "not FLTK" >"$out/src/README"
tar -C "$out" -cf - src | gzip -c >"$out/other.tar.gz"
if cmake "-DARCHIVE=$out/other.tar.gz" -DURL=unused "-DSHA256=$sha256" "-DVERSION=$version" "-DWORK=$out" \
  "-DDEST=$out/fltk" -P "$fetch" >"$out/log" 2>&1; then
  echo "FAIL: a different archive was unpacked"
  exit 1
fi
tr -s " \n" "  " <"$out/log" | grep -qF "is not FLTK $version:" || { cat "$out/log"; exit 1; }
[ ! -e "$out/fltk" ] || { echo "FAIL: the different archive was unpacked"; exit 1; }
echo "a different archive is refused: OK"
