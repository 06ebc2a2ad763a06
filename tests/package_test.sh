#!/usr/bin/env bash
# Builds the Debian package and checks that it holds the program, the desktop
# entry, the icons, the manual page and the Debian documentation files, that it
# declares what the program needs to start and recommends Qt's Wayland plugin,
# that it grants the MIT licence, and that lintian finds nothing wrong with it.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build_dir=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build_dir/CPackConfig.cmake" -B "$out" >/dev/null
debs=("$out"/zelvra_*.deb)
[ -f "${debs[0]}" ] || fail "no zelvra_*.deb was made"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libglu1-mesa \
  qt6-qpa-plugins libgl1-mesa-dri; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qE "(^|, )qt6-wayland( |,|$)" <<<"$recommends" || fail "Recommends lacks qt6-wayland: $recommends"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/zelvra ./usr/share/applications/zelvra.desktop \
  ./usr/share/icons/hicolor/scalable/apps/zelvra.svg \
  ./usr/share/icons/hicolor/256x256/apps/zelvra.png \
  ./usr/share/man/man1/zelvra.1.gz \
  ./usr/share/doc/zelvra/copyright ./usr/share/doc/zelvra/changelog.gz; do
  grep -q " $path$" <<<"$contents" || fail "the package lacks $path"
done

# The program is free software under the MIT (Expat) licence, said so in
# Debian's machine-readable form.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/zelvra/copyright)
grep -qx "License: Expat" <<<"$copyright" || fail "the copyright file does not grant the Expat licence"
grep -qi "all rights reserved" <<<"$copyright" && fail "the copyright file still reserves all rights"

# Errors and warnings fail; notes (I:) are shown and pass. --allow-root only
# silences lintian's advice not to run as root, which CI does.
report=$(lintian --allow-root --display-info --fail-on error,warning "$deb" 2>&1) ||
  fail "lintian:"$'\n'"$report"
echo "$(basename "$deb"): Depends: $depends"
echo "lintian: ${report:-no findings}"
