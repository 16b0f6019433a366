#!/bin/bash
# chroot-tests.sh RELEASE FLTK DIR [JOBS [TEST_JOBS]]
#
# Builds this commit in a fresh Debian RELEASE (trixie, forky, testing, ...)
# made with debootstrap in DIR, against the release's own FLTK package
# (FLTK=1.3: libfltk1.3-dev, FLTK=1.4: libfltk1.4-dev), and runs the X11
# window and peer tests there (CTest label `window`) and the tests under a
# headless sway (label `wayland`: through Xwayland, and with the release's
# FLTK 1.4, built for Wayland too, the native window chosen). The system is made once:
# a DIR that holds a complete one (its marker file) is used again, so a second
# run only installs what is missing and builds.
#
# The packages come from the Debian archive the host's apt uses. Inside, the
# chroot gets /proc, /sys, a /dev of its own (a tmpfs with the few device
# nodes the build and the tests open, a devpts instance of its own, /dev/shm)
# and a fresh /tmp; everything is unmounted again on every way out. The host's
# /dev is never bound in: deleting the chroot would then delete the host's
# device nodes. The project is cloned at HEAD (committed work only) into the
# chroot with the shared folder beside it as ../shared; `make test-deps` of
# that clone installs, as root, and the build and the tests run as a user
# without privileges, as a developer's would.
set -euo pipefail

usage() {
  echo "usage: $0 RELEASE 1.3|1.4 DIR [JOBS [TEST_JOBS]]" >&2
  exit 2
}
[ $# -ge 3 ] || usage
release=$1 fltk=$2 root=$3 jobs=${4:-2} test_jobs=${5:-${4:-2}}
case $fltk in 1.3 | 1.4) ;; *) usage ;; esac

if [ "$(id -u)" -ne 0 ]; then
  exec sudo "$0" "$@"
fi

top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$top" rev-parse HEAD)
shared=$top/../shared
mkdir -p "$root"
root=$(cd "$root" && pwd)
marker=$root/.debootstrap-complete
user=builder
home=/home/$user
src=$home/src

# One run at a time in one chroot: the mounts of one would be the other's.
exec 9<"$root"
flock -n 9 || {
  echo "$root is in use by another run" >&2
  exit 1
}

mounts_under() {
  findmnt -rn -o TARGET | awk -v r="$1" 'index($0, r "/") == 1'
}
# Everything mounted in the chroot, its own mounts and any a failed
# debootstrap left, deepest first.
unmount_all() {
  local target
  for target in $(mounts_under "$root" | sort -r); do
    umount "$target" 2>/dev/null || umount -l "$target" || echo "could not unmount $target" >&2
  done
}
trap unmount_all EXIT
trap 'exit 130' INT TERM HUP

# Deletes a partly made system (the folder stays: it holds the lock), only
# when nothing is mounted in it any more, and never past its own file system.
remove_root() {
  unmount_all
  if [ -n "$(mounts_under "$root")" ]; then
    echo "not removing $root: something is mounted in it:" >&2
    mounts_under "$root" >&2
    exit 1
  fi
  find "$root" -mindepth 1 -maxdepth 1 -exec rm -rf --one-file-system {} +
}

# The Debian archive of the host's apt (label Debian, not its security one).
# shellcheck disable=SC2016 # apt's own placeholders
archive=$(apt-get indextargets --format '$(LABEL) $(TARGET_OF) $(SITE)' 2>/dev/null |
  awk '$1 == "Debian" && $2 == "deb" { print $3; exit }')
[ -n "$archive" ] || {
  echo "no Debian archive in the host's apt sources" >&2
  exit 1
}

if [ ! -e "$marker" ]; then
  [ -z "$(ls -A "$root")" ] || {
    echo "$root holds no complete system: making it again"
    remove_root
  }
  command -v debootstrap >/dev/null || sh "$top/scripts/install-deps.sh" chroot
  echo "Making Debian $release in $root from $archive"
  # A release newer than the host's debootstrap (forky on Debian 12's) is
  # made as unstable is.
  script=/usr/share/debootstrap/scripts/$release
  [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
  debootstrap --variant=minbase --include=make "$release" "$root" "$archive" "$script"
  chroot "$root" useradd --create-home --shell /bin/bash "$user"
  touch "$marker"
fi

mount_in() { # mount_in TARGET MOUNT-ARGUMENTS...
  local target=$root$1
  shift
  mount "$@" "$target"
}
# What a run that was killed left mounted goes first (this run holds the lock).
unmount_all
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev -t tmpfs -o mode=755,nosuid chroot-dev
while read -r node major minor; do
  mknod -m 666 "$root/dev/$node" c "$major" "$minor"
done <<'NODES'
null 1 3
zero 1 5
full 1 7
random 1 8
urandom 1 9
tty 5 0
NODES
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mkdir "$root/dev/pts" "$root/dev/shm"
mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts
ln -s pts/ptmx "$root/dev/ptmx"
mount_in /dev/shm -t tmpfs -o mode=1777,nosuid,nodev shm
mount_in /tmp -t tmpfs -o mode=1777,nosuid,nodev chroot-tmp

# An archive frozen at one day has a Release file whose Valid-Until has
# passed by now; the chroot's apt takes what the host's apt takes.
valid=""
eval "$(apt-config shell valid Acquire::Check-Valid-Until)"
if [ "$valid" = false ]; then
  echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99check-valid-until"
else
  rm -f "$root/etc/apt/apt.conf.d/99check-valid-until"
fi

# TLS for apt and npm: the host's trusted certificates, and its resolver.
mkdir -p "$root/etc/ssl" "$root/usr/share"
rm -rf --one-file-system "$root/etc/ssl/certs" "$root/usr/share/ca-certificates"
cp -aL /etc/ssl/certs "$root/etc/ssl/certs"
[ ! -d /usr/share/ca-certificates ] || cp -a /usr/share/ca-certificates "$root/usr/share/"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
grep -qw "$(hostname)" "$root/etc/hosts" 2>/dev/null || echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts"

# This commit, with the shared folder beside it.
rm -rf --one-file-system "$root$src"
mkdir -p "$root$src"
git clone -q --no-checkout "$top" "$root$src/vornfltk"
git -C "$root$src/vornfltk" checkout -q "$commit"
cp -aL "$shared" "$root$src/shared"
chroot "$root" chown -R "$user:$user" "$src"

in_chroot() { # in_chroot USER COMMAND
  local dir=$home
  [ "$1" != root ] || dir=/root
  chroot --userspec="$1:$1" "$root" /usr/bin/env -i HOME="$dir" \
    USER="$1" LOGNAME="$1" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 bash -c "umask 022 && cd $src/vornfltk && $2"
}

# shellcheck disable=SC2016 # expanded inside the chroot
echo "Debian $release ($(in_chroot root '. /etc/os-release && echo "$PRETTY_NAME"')), FLTK $fltk, commit $commit"
in_chroot root "make test-deps FLTK=$fltk"
in_chroot "$user" "cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DREQUIRE_TESTS=ON"
in_chroot "$user" "cmake --build build -j $jobs --target vornfltk window_tests wayland_tests"
# The program is linked against the FLTK this leg is for.
in_chroot "$user" "ldd build/vornfltk | grep -F 'libfltk.so.$fltk' || { ldd build/vornfltk; echo 'vornfltk is not linked against libfltk.so.$fltk' >&2; exit 1; }"
# Debian builds FLTK 1.4 with its assertions on, and it aborts on the empty
# keymap sway first sends for a new virtual keyboard (the assertion in
# wl_keyboard_keymap(), src/drivers/Wayland/Fl_Wayland_Screen_Driver.cxx):
# the native window's tests that type (through wtype's virtual keyboards,
# NativeWayland and NativeWaylandNotice) run against the vendored FLTK
# (make test-fltk); here the native window is shown and chosen
# (NativeWaylandBesideXwayland).
in_chroot "$user" "ctest --test-dir build -L '^(window|wayland)\$' -E '^NativeWayland(Notice)?[.]' --no-tests=error --output-on-failure -j $test_jobs"
