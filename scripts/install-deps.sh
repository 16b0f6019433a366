#!/bin/sh
# Installs the Debian packages listed in the given deps/*.txt files that are
# not installed yet; does nothing (and needs no network) when all are there.
set -eu
cd "$(dirname "$0")/.."

wanted=$(for list in "$@"; do sed -e 's/#.*//' "deps/$list.txt"; done | tr -s ' \n' '\n' | sort -u)
# A package also counts as there when an installed package provides it, as a
# vendor's nodejs provides npm: asking apt for it then would fail on the conflict.
present=$(dpkg-query -W -f='${db:Status-Status} ${Package} ${Provides}\n' 2>/dev/null |
  sed -n -e '/^installed /!d' -e 's/^installed //' -e 's/([^)]*)//g' -e 's/[,|]/ /g' -e 's/:[a-z0-9]*//g' -e p |
  tr -s ' ' '\n')
missing=""
for pkg in $wanted; do
  printf '%s\n' "$present" | grep -qxF "$pkg" || missing="$missing $pkg"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
