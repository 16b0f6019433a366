#!/bin/bash
# Installs the package on this machine with apt-get as a user would, starts the
# program its menu entry names under a private X server, converts one text
# through the clipboard, then purges the package and anything it pulled in.
# The trap restores the machine's package set however the test ends.
set -euo pipefail
deb=$(realpath "$1")
expected_values=$(realpath "$2")
x_test_tool=$(realpath "$3")
id=org.vornfltk.websafe
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/../../scripts/private-xvfb.sh"
. "$(dirname "$0")/../../scripts/click-points.sh"
click_points "$expected_values" || fail "no click points from $expected_values"

root=()
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || fail "installing a package needs root or password-less sudo"
  root=(sudo -n)
fi
apt_get() {
  "${root[@]}" env DEBIAN_FRONTEND=noninteractive timeout 300 \
    apt-get -y -q -o DPkg::Lock::Timeout=240 "$@"
}
installed_packages() {
  dpkg-query -W -f='${db:Status-Status} ${Package}:${Architecture}\n' |
    awk '$1 == "installed" { print $2 }' | sort
}

# Several checkouts on one machine must not install and purge it at once.
exec 9>/tmp/vornfltk-package-test.lock
flock -w 600 9 || fail "another run of this test holds the package for too long"

pkg=$(dpkg-deb -f "$deb" Package)
if installed_packages | grep -q "^$pkg:"; then
  fail "$pkg is installed already; remove it first, this test would take it away"
fi
before=$(installed_packages)
work=$(mktemp -d)
server=""
app=""

restore() {
  local status=$?
  trap - EXIT
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  local added
  added=$(comm -13 <(echo "$before") <(installed_packages))
  if [ -n "$added" ]; then
    echo "purging: ${added//$'\n'/ }"
    # shellcheck disable=SC2086
    apt_get purge $added >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; status=1; }
  fi
  if [ "$(installed_packages)" != "$before" ]; then
    echo "FAIL: the machine's package set differs from before the test"
    diff <(echo "$before") <(installed_packages) || true
    status=1
  fi
  rm -rf "$work"
  exit "$status"
}
trap restore EXIT
trap 'exit 130' INT TERM HUP

apt_get install --no-install-recommends "$deb" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  fail "apt-get install $deb"
}
desktop=/usr/share/applications/$id.desktop
[ -f "$desktop" ] || fail "$desktop was not installed"
[ -f "/usr/share/icons/hicolor/48x48/apps/$id.png" ] || fail "icon was not installed"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$(command -v "$exec_line")" = /usr/bin/vornfltk ] ||
  fail "the menu entry's Exec=$exec_line is not the installed program"

start_private_xvfb "$work" "$x_test_tool" || fail "Xvfb did not start"

"$exec_line" &
app=$!
win=$(timeout 20 xdotool search --sync --class VORNFLTK | head -n 1) || fail "no VORNFLTK window"
wm_class=$(xprop -id "$win" WM_CLASS)
[ "$wm_class" = 'WM_CLASS(STRING) = "VORNFLTK", "VORNFLTK"' ] || fail "$wm_class"
timeout 10 xdotool windowfocus --sync "$win"

code='if (a < b && c > d) // x'
# Offered for one paste: the offer says when it can be pasted, and ends once
# the paste has taken all of it.
exec 3< <(printf '%s\n' "$code" | "$x_test_tool" offer-once)
read -r -t 60 offered <&3 && [ "$offered" = offered ] || fail "the code could not be offered"
# Each action is handled once the program has answered a round trip.
handled() { timeout 20 "$x_test_tool" handled "$win" || fail "the program does not answer"; }
xdotool mousemove --window "$win" $editor click 1
handled
xdotool key ctrl+v
timeout 60 cat <&3 >/dev/null || fail "the paste did not take the code"
exec 3<&-
handled
xdotool mousemove --window "$win" $convert click 1
handled
expected=$(printf '%s\n' "$code" | "$expected_values" --fragment cpp)
got=$(timeout 10 xclip -o -selection clipboard) || fail "nothing on the clipboard"
[ "$got" = "$expected" ] || fail "clipboard holds: $got"

# Escape leaves the window open; the window manager's close ends the program.
xdotool key Escape
handled
kill -0 "$app" 2>/dev/null || fail "the program ended on Escape"
"$x_test_tool" close "$win" || fail "no close request sent"
# CTest's time limit guards the wait.
wait "$app" || fail "the program ended with status $?"
app=""
echo "installed, ran and converted; removing again"
