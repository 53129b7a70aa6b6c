#!/usr/bin/env bash
# A first run as a new user makes it on a fresh Debian 12: a minimal root
# (debootstrap), the README's install line, then its build command and its
# test command, each read from the README itself. Every test must pass or
# skip; none may fail. Run as root, with the Debian archive reachable:
#
#   packaging/fresh-root-test.sh [ROOT_DIR]
#
# ROOT_DIR is kept (a second run reuses its root and its packages).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/var/tmp/cutting-data-fresh-root}

readme_line() { grep -m1 "^    $1" "$here/README.md" | sed 's/^ *//'; }
install=$(readme_line "apt-get install")
build=$(readme_line "cmake -S . -B build")
tests=$(readme_line "ctest --test-dir build")
[ -n "$install" ] && [ -n "$build" ] && [ -n "$tests" ] || {
  echo "the README has no install, build or test line" >&2
  exit 1
}

command -v debootstrap >/dev/null || apt-get install -y debootstrap
if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
# What a machine has that a bare root lacks: processes, devices and their
# pseudo-terminals (the zsh completion test runs zsh on one).
for place in proc dev dev/pts; do mount --bind "/$place" "$root/$place"; done
trap 'umount "$root/dev/pts" "$root/dev" "$root/proc"' EXIT
rm -rf "$root/src"
git -C "$here" archive --prefix=src/ HEAD | tar -x -C "$root"

chroot "$root" sh -c "apt-get update && DEBIAN_FRONTEND=noninteractive ${install/apt-get install/apt-get install -y}"
chroot "$root" sh -c "cd /src && $build" 2>&1 | tee "$root/build.log"
chroot "$root" sh -c "cd /src && $tests" 2>&1 | tee "$root/test.log"
grep -q "tests passed, 0 tests failed" "$root/test.log"
echo "fresh root: the README's install line, build and tests passed" \
  "($(grep -c '\*\*\*Skipped' "$root/test.log" || true) skipped)"
