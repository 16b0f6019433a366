#!/bin/sh
# What Windows reads from vornfltk.exe without running it: a GUI program that
# needs only the system's DLLs, icon group 10 with its five pictures, and the
# version block of the project's version, marked as an application.
set -eu
exe=$1 objdump=$2 version=$3 out=$4
fail() { echo "FAIL: $*"; exit 1; }

headers=$("$objdump" -p "$exe")
printf '%s\n' "$headers" | grep -q 'Subsystem.*(Windows GUI)' || fail "not a GUI-subsystem program"
dlls=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || fail "no imported DLLs found"
for dll in $dlls; do
  case $dll in
  advapi32.dll | comctl32.dll | comdlg32.dll | gdi32.dll | imm32.dll | kernel32.dll | msvcrt.dll | \
    ole32.dll | oleaut32.dll | shell32.dll | user32.dll | winspool.drv | ws2_32.dll) ;;
  *) fail "imports $dll, which Windows does not bring" ;;
  esac
done

listing=$(wrestool -l "$exe")
printf '%s\n' "$listing" | grep -q -- '--type=14 --name=10 ' || fail "no icon group 10"
[ "$(printf '%s\n' "$listing" | grep -c -- '--type=3 ')" -eq 5 ] || fail "not five icon images"
mkdir -p "$out"
wrestool -x --type=14 --name=10 "$exe" >"$out/group10.ico"
icotool -l "$out/group10.ico" >"$out/group10.txt"
for size in 16 24 32 48 256; do
  grep -q -- "--width=$size --height=$size" "$out/group10.txt" || fail "icon group lacks ${size}x$size"
done

wrestool -x --raw --type=16 "$exe" >"$out/version.bin"
# The fixed part holds the numbers as four 16-bit words after its signature;
# the strings are UTF-16.
fixed=$(od -An -tx1 -v "$out/version.bin" | tr -d ' \n' | sed -n 's/.*bd04effe00000100\(.\{64\}\).*/\1/p')
[ -n "$fixed" ] || fail "no fixed version information"
word() { printf '%d' "0x$(printf '%s' "$fixed" | cut -c"$1"-"$(($1 + 1))")$(printf '%s' "$fixed" | cut -c"$2"-"$(($2 + 1))")"; }
# FileVersionMS, FileVersionLS, ProductVersionMS, ProductVersionLS, ..., FileType
# at byte 28; each a little-endian 32-bit word with the higher number on top.
file_version="$(word 7 5).$(word 3 1).$(word 15 13).$(word 11 9)"
product_version="$(word 23 21).$(word 19 17).$(word 31 29).$(word 27 25)"
[ "$file_version" = "$version" ] || fail "file version is $file_version, not $version"
[ "$product_version" = "$version" ] || fail "product version is $product_version, not $version"
filetype=$(printf '%s' "$fixed" | cut -c57-64 | sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/')
[ "$filetype" = "00000001" ] || fail "file type is $filetype, not an application (1)"
strings=$(iconv -f UTF-16LE -t UTF-8 "$out/version.bin" 2>/dev/null | tr -c '[:print:]' '\n')
printf '%s\n' "$strings" | grep -qx "FileVersion" || fail "no FileVersion string"
printf '%s\n' "$strings" | grep -qx "$version" || fail "the version strings do not say $version"
echo "vornfltk.exe resources: OK ($file_version, $(echo "$dlls" | wc -l) system DLLs)"
