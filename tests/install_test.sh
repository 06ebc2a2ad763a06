#!/usr/bin/env bash
# Installs the build into a scratch root and checks that the program, its
# desktop entry and its icons land where desktop environments look for them,
# that the entry is valid and names the program and the icon, and that the
# AppStream metainfo lands where software centres look for it and is valid.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C.UTF-8  # the Russian comment is matched by letter
build_dir=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >/dev/null

[ -x "$root/usr/bin/zelvra" ] || fail "usr/bin/zelvra is missing or not executable"
entry=$root/usr/share/applications/zelvra.desktop
for file in "$entry" \
  "$root/usr/share/icons/hicolor/scalable/apps/zelvra.svg" \
  "$root/usr/share/icons/hicolor/256x256/apps/zelvra.png" \
  "$root/usr/share/metainfo/invalid.zelvra.zelvra.metainfo.xml"; do
  [ -s "$file" ] || fail "${file#"$root"} is missing"
done

report=$(desktop-file-validate "$entry") || fail "desktop-file-validate: $report"
if grep -E "(error|warning):" <<<"$report"; then fail "the desktop entry has errors or warnings"; fi

# Lines the entry must hold; Comment[ru] must be written in Cyrillic.
expected=(
  "Type=Application"
  "Name=Zelvra"
  "Comment=[A-Za-z]"
  "Comment\[en\]=[A-Za-z]"
  "Comment\[ru\]=\p{Cyrillic}"
  "Exec=zelvra$"
  "Icon=zelvra$"
  "Categories=Graphics;3DGraphics;$"
)
for line in "${expected[@]}"; do
  grep -qP "^$line" "$entry" || fail "the desktop entry has no line matching ^$line"
done

# Warnings fail too; validate-tree also finds the desktop entry the metainfo
# says it launches.
report=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree:"$'\n'"$report"
echo "installed: bin/zelvra, the desktop entry, two icons and the metainfo"
