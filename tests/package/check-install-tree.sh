#!/bin/sh
# Checks what `cmake --install` left under a prefix: exactly the expected
# files, each icon at its size, and the facts that tie the desktop entry, the
# icon and the AppStream file to each other and to this release.
set -eu
prefix=$1 src=$2 version=$3 screenshot_url=${4:-} homepage_url=${5:-}
id=org.vornfltk.websafe
fail() { echo "FAIL: $*"; exit 1; }

expected=$(sort "$src/tests/package/installed-files.txt")
found=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$found" = "$expected" ] || {
  printf '%s\n' "$expected" >"$prefix.expected"
  printf '%s\n' "$found" >"$prefix.found"
  diff -u "$prefix.expected" "$prefix.found" || true
  fail "installed files differ from tests/package/installed-files.txt"
}
[ -x "$prefix/bin/vornfltk" ] || fail "bin/vornfltk is not executable"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 24 32 48 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  dims=$(od -An -tu1 -j16 -N8 "$png" |
    awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done

desktop="$prefix/share/applications/$id.desktop"
for line in "Exec=vornfltk" "Icon=$id" "Terminal=false" "StartupWMClass=VORNFLTK" \
  "Categories=Development;WebDevelopment;"; do
  grep -qxF "$line" "$desktop" || fail "$desktop lacks $line"
done
grep -q '^Name=.' "$desktop" || fail "$desktop has no Name"
grep -q '^Comment=.' "$desktop" || fail "$desktop has no Comment"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
for text in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "<project_license>MIT</project_license>" "<binary>vornfltk</binary>"; do
  grep -qF "$text" "$metainfo" || fail "$metainfo lacks $text"
done
# The screenshot is shown from the address the packager gave, and left out
# without one: never an address that leads nowhere.
if [ -n "$screenshot_url" ]; then
  grep -qF "<image>$screenshot_url</image>" "$metainfo" ||
    fail "$metainfo does not show docs/screenshot.png from $screenshot_url"
else
  ! grep -q "<screenshot" "$metainfo" || fail "$metainfo has a screenshot without an address"
fi
# The homepage likewise.
if [ -n "$homepage_url" ]; then
  grep -qF "<url type=\"homepage\">$homepage_url</url>" "$metainfo" ||
    fail "$metainfo does not name the homepage $homepage_url"
else
  ! grep -q "<url" "$metainfo" || fail "$metainfo has a homepage without an address"
fi
! grep -q "\.invalid" "$metainfo" || fail "$metainfo names a placeholder address"
[ -s "$src/docs/screenshot.png" ] || fail "docs/screenshot.png is missing"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "newest AppStream release is $newest, the program is $version"

cmp -s "$src/LICENSE" "$prefix/share/doc/vornfltk/copyright" || fail "copyright is not LICENSE"
grep -q '^MIT License$' "$src/LICENSE" || fail "LICENSE is not the MIT licence"
top=$(gzip -dc "$prefix/share/doc/vornfltk/changelog.gz" | head -n 1)
[ "$top" = "vornfltk ($version) unstable; urgency=medium" ] ||
  fail "changelog starts with '$top', the program is $version"
gzip -dc "$prefix/share/man/man1/vornfltk.1.gz" | grep -q '^\.TH VORNFLTK 1 ' ||
  fail "no manual page"
echo "install tree under $prefix is complete"
