#!/bin/sh
# Installs the Debian packages listed in the given deps/*.txt files that are
# not installed yet; does nothing (and needs no network) when all are there.
set -eu
cd "$(dirname "$0")/.."

wanted=$(for list in "$@"; do sed -e 's/#.*//' "deps/$list.txt"; done | tr -s ' \n' '\n' | sort -u)
missing=""
for pkg in $wanted; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = installed ] || missing="$missing $pkg"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
