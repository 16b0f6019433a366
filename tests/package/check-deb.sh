#!/bin/sh
# Checks the Debian package: Lintian finds no error (its warnings and notes are
# printed), it holds exactly the installed tree under /usr, and its
# dependencies were worked out from the libraries the program links: the
# FLTK it was built against (FLTK_VERSION, such as 1.4.3) among them. Since
# Debian 13 some library packages carry a t64 suffix (libfltk1.3t64), which
# names the same library.
set -eu
deb=$1 src=$2 version=$3 fltk_version=$4
fail() { echo "FAIL: $*"; exit 1; }

lintian_root=""
[ "$(id -u)" -ne 0 ] || lintian_root=--allow-root
# shellcheck disable=SC2086
lintian $lintian_root --fail-on error --display-level '>=info' "$deb" ||
  fail "lintian reports errors"

[ "$(dpkg-deb -f "$deb" Package)" = vornfltk ] || fail "package is not named vornfltk"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(printf '%s\n' "$depends" | tr ',|' '\n\n' | sed -e 's/(.*//' -e 's/[[:space:]]//g')
fltk=libfltk$(printf '%s\n' "$fltk_version" | cut -d. -f1,2)
for lib in libc6 "$fltk" libstdc++6; do
  printf '%s\n' "$names" | grep -qxF -e "$lib" -e "${lib}t64" || fail "Depends lacks $lib: $depends"
done

# Debian's modes: directories 0755, programs 0755, other files 0644.
modes=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv | awk '
  /^d/ && $1 != "drwxr-xr-x" { print }
  /^-/ && $1 != "-rwxr-xr-x" && $1 != "-rw-r--r--" { print }')
[ -z "$modes" ] || { echo "$modes"; fail "package entries with modes Debian does not use"; }

expected=$(sed 's|^|usr/|' "$src/tests/package/installed-files.txt" | sort)
found=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort)
[ "$found" = "$expected" ] || {
  echo "expected:"; echo "$expected"; echo "found:"; echo "$found"
  fail "package files differ from tests/package/installed-files.txt"
}
echo "$deb is clean"
