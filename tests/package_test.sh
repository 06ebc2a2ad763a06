#!/usr/bin/env bash
# Builds the Debian package and checks that it holds the program, the desktop
# entry and the icons, and that it declares what the program needs to start.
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
for package in libqt6widgets6 libqt6openglwidgets6 libqt6gui6 libglu1-mesa \
  qt6-qpa-plugins libgl1-mesa-dri; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/zelvra ./usr/share/applications/zelvra.desktop \
  ./usr/share/icons/hicolor/scalable/apps/zelvra.svg \
  ./usr/share/icons/hicolor/256x256/apps/zelvra.png; do
  grep -q " $path$" <<<"$contents" || fail "the package lacks $path"
done
echo "$(basename "$deb"): Depends: $depends"
