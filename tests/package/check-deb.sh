#!/bin/sh
# Checks the Debian package: Lintian finds no error (its warnings and notes are
# printed), it holds exactly the installed tree under /usr, and its
# dependencies were worked out from the libraries the program links.
set -eu
deb=$1 src=$2 version=$3
fail() { echo "FAIL: $*"; exit 1; }

lintian_root=""
[ "$(id -u)" -ne 0 ] || lintian_root=--allow-root
# shellcheck disable=SC2086
lintian $lintian_root --fail-on error --display-level '>=info' "$deb" ||
  fail "lintian reports errors"

[ "$(dpkg-deb -f "$deb" Package)" = vornfltk ] || fail "package is not named vornfltk"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libfltk1.3 libstdc++6; do
  echo "$depends" | grep -q "\\b$lib\\b" || fail "Depends lacks $lib: $depends"
done

expected=$(sed 's|^|usr/|' "$src/tests/package/installed-files.txt" | sort)
found=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort)
[ "$found" = "$expected" ] || {
  echo "expected:"; echo "$expected"; echo "found:"; echo "$found"
  fail "package files differ from tests/package/installed-files.txt"
}
echo "$deb is clean"
