#!/bin/sh
# The two Windows packages as a user meets them. The zip holds the program, its
# licence and a README. Under Wine: the installer, run silently, puts the
# program, a Start-menu entry and a registered uninstaller in place; the
# installed program starts and closes with status 0; the silent uninstall
# then leaves no file of its own behind, and nothing of its own in the files
# the toolkit shares with other programs.
set -eu
build=$1 version=$2 prefix=$3 x_test_tool=$4
fail() { echo "FAIL: $*"; exit 1; }
base=vornfltk-$version-win64

zip_list=$(unzip -Z1 "$build/$base.zip" | grep -v "/$" | sort)
[ "$zip_list" = "$(printf '%s\n' "$base/LICENSE.txt" "$base/README.txt" "$base/vornfltk.exe")" ] ||
  fail "the zip holds: $zip_list"

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/private-xvfb.sh"
trap 'wineserver -k 2>/dev/null || true; kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_xvfb "$work" "$x_test_tool"

drive="$prefix/drive_c"
dir="$drive/Program Files/VORN_FLTK"
link="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/VORN_FLTK for web-safe.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\vornfltk'
# Wine's own temporary files and caches come and go; everything else counts.
files() { find "$drive" -type f | grep -v -e '/Temp/' -e '/temp/' -e '/INetCache/' | sort; }
files >"$work/before"

wine "$build/$base-setup.exe" /S || fail "the silent install failed"
wineserver -w
for f in vornfltk.exe LICENSE.txt uninstall.exe; do
  [ -f "$dir/$f" ] || fail "$f was not installed"
done
cmp -s "$dir/vornfltk.exe" "$build/package/vornfltk.exe" || fail "the installed program differs"
[ -f "$link" ] || fail "no Start-menu entry"
uninstall=$(wine reg query "$key" /v UninstallString | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p')
[ "$uninstall" = '"C:\Program Files\VORN_FLTK\uninstall.exe"' ] ||
  fail "the uninstaller is registered as: $uninstall"
[ "$(wine reg query "$key" /v DisplayVersion | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p')" = "$version" ] ||
  fail "the registered version is not $version"

wine 'C:\Program Files\VORN_FLTK\vornfltk.exe' &
app=$!
window=$(timeout 60 xdotool search --sync --name '^VORN_FLTK for web-safe$' | head -n 1)
[ -n "$window" ] || fail "the installed program shows no window"
# Alt+F4 is the close request of a Windows desktop. Wine 10 closes the window
# on the press, so sending the release can fail on a window that is gone: the
# program's status says whether the close worked.
xdotool key --window "$window" alt+F4 2>/dev/null || true
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the installed program ended with status $status"

wine "$dir/uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller works from a copy of itself, which is done when Wine is idle.
wineserver -w
[ ! -e "$dir" ] || fail "the uninstall left $(find "$dir" | tr '\n' ' ')"
[ ! -e "$link" ] || fail "the uninstall left the Start-menu entry"
if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstaller is still registered"; fi
# FLTK 1.3 keeps the options that every FLTK program shares (fluid's Global
# FLTK Settings edit them) in fltk.org/fltk.prefs in the machine's and the
# user's application data, and writes both the first time a widget asks for an
# option: Fl::option (FLTK's src/Fl.cxx) opens their "options" group, which
# marks the file changed, and Fl_Preferences (src/Fl_Preferences.cxx) writes
# it back. They are the toolkit's, shared by every FLTK program, so no
# uninstaller removes them; what the program leaves in them is nothing but
# that empty group.
toolkit_prefs() {
  case $1 in
  "$drive/ProgramData/fltk.org/fltk.prefs" | "$drive"/users/*/AppData/Roaming/fltk.org/fltk.prefs)
    return 0 ;;
  esac
  return 1
}
printf '; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: fltk\n\n[.]\n\n\n[./options]\n\n' \
  >"$work/toolkit-prefs"
files >"$work/after"
left=$(comm -13 "$work/before" "$work/after" |
  while IFS= read -r f; do toolkit_prefs "$f" || echo "$f"; done)
[ -z "$left" ] || fail "the install left behind: $left"
while IFS= read -r f; do
  ! toolkit_prefs "$f" || cmp -s "$f" "$work/toolkit-prefs" ||
    fail "FLTK's shared options hold more than FLTK's own group: $f: $(cat "$f")"
done <"$work/after"
echo "zip, install, start, uninstall: OK"
