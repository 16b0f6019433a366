#!/bin/sh
# Installs the Debian packages listed in the given deps/*.txt files that are
# not installed yet; does nothing (and needs no network) when all are there.
#
# A name ending in `?` is one that not every Debian release has (Wine, which
# testing can be without): it is installed where the release has it and
# otherwise left out, saying so. `install-deps.sh --lacks NAME` answers
# whether the release lacks NAME (exit 0) or has it (exit 1); the build asks
# it before leaving out the tests that need such a package.
#
# The list `fltk` is FLTK's development package: FLTK 1.4's when that is the
# one installed (the user chose it with FLTK=1.4), else FLTK 1.3's. The two
# conflict, so installing one removes the other; only `fltk-1.3` or
# `fltk-1.4`, named outright, switches.
set -eu
cd "$(dirname "$0")/.."

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

# Whether apt knows no installable version of the package (on a system
# without apt, nothing can be said to be lacking).
lacks() {
  command -v apt-cache >/dev/null || return 1
  candidate=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p')
  [ -z "$candidate" ] || [ "$candidate" = "(none)" ]
}

if [ "${1:-}" = --lacks ]; then
  lacks "$2"
  exit
fi

lists=""
for list in "$@"; do
  if [ "$list" = fltk ]; then
    list=fltk-1.3
    ! installed libfltk1.4-dev || list=fltk-1.4
  fi
  [ -f "deps/$list.txt" ] || { echo "deps/$list.txt: no such list" >&2; exit 1; }
  lists="$lists deps/$list.txt"
done

# shellcheck disable=SC2086
wanted=$(sed -e 's/#.*//' $lists | tr -s ' \n' '\n' | sort -u)
# A package also counts as there when an installed package provides it, as a
# vendor's nodejs provides npm: asking apt for it then would fail on the conflict.
present=$(dpkg-query -W -f='${db:Status-Status} ${Package} ${Provides}\n' 2>/dev/null |
  sed -n -e '/^installed /!d' -e 's/^installed //' -e 's/([^)]*)//g' -e 's/[,|]/ /g' -e 's/:[a-z0-9]*//g' -e p |
  tr -s ' ' '\n')
missing="" optional=""
for pkg in $wanted; do
  name=${pkg%\?}
  printf '%s\n' "$present" | grep -qxF "$name" && continue
  if [ "$name" = "$pkg" ]; then missing="$missing $name"; else optional="$optional $name"; fi
done
[ -z "$missing$optional" ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
release=$(. /etc/os-release && echo "$PRETTY_NAME")
for name in $optional; do
  if lacks "$name"; then
    echo "$release has no package $name: it is left out, and so are the tests that need it"
  else
    missing="$missing $name"
  fi
done
for name in $missing; do
  ! lacks "$name" || {
    echo "$release has no package $name, which deps/ asks for" >&2
    case $name in
      libfltk1.4-dev) echo "FLTK 1.4 can be built here from its archive instead: see FLTK_SOURCE in the Makefile" >&2 ;;
    esac
    exit 1
  }
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
# sudo resets the environment, so the front end is set past it.
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
