#!/usr/bin/env bash
# Builds the Debian package and checks that it holds the program, the desktop
# entry, the icons, the AppStream metainfo, the manual page and the Debian
# documentation files, that it declares what the program needs to start and
# recommends Qt's Wayland plugin, the font the windows are laid out in and
# Qt's translations, that it grants the MIT licence, that software centres can
# list it, and that lintian finds nothing wrong with it.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C.UTF-8  # the Russian description is matched by letter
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
for package in qt6-wayland fonts-liberation2 qt6-translations-l10n; do
  grep -qE "(^|, )$package( |,|$)" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/zelvra ./usr/share/applications/zelvra.desktop \
  ./usr/share/icons/hicolor/scalable/apps/zelvra.svg \
  ./usr/share/icons/hicolor/256x256/apps/zelvra.png \
  ./usr/share/metainfo/invalid.zelvra.zelvra.metainfo.xml ./usr/share/man/man1/zelvra.1.gz \
  ./usr/share/doc/zelvra/copyright ./usr/share/doc/zelvra/changelog.gz; do
  grep -q " $path$" <<<"$contents" || fail "the package lacks $path"
done

# The program is free software under the MIT (Expat) licence, said so in
# Debian's machine-readable form.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/zelvra/copyright)
grep -qx "License: Expat" <<<"$copyright" || fail "the copyright file does not grant the Expat licence"
grep -qi "all rights reserved" <<<"$copyright" && fail "the copyright file still reserves all rights"

# The AppStream metainfo, as software centres read it from the installed
# files: valid (warnings fail too), launching the desktop entry the package
# holds (validate-tree looks for it), in English and Russian, with the
# licence, a screenshot, a content rating and this version's release.
tree=$out/tree
dpkg-deb -x "$deb" "$tree"
report=$(appstreamcli validate-tree --no-net "$tree" 2>&1) || fail "appstreamcli validate-tree:"$'\n'"$report"
metainfo=$tree/usr/share/metainfo/invalid.zelvra.zelvra.metainfo.xml
version=$(dpkg-deb -f "$deb" Version)
expected=(
  '<launchable type="desktop-id">zelvra.desktop</launchable>'
  '<project_license>MIT</project_license>'
  '<summary xml:lang="ru">\p{Cyrillic}'
  '<content_rating type="oars-1\.1"/>'
  '<image[^>]*>https://[^<]+\.png</image>'
  "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\""
)
for pattern in "${expected[@]}"; do
  grep -qP "$pattern" "$metainfo" || fail "the metainfo has nothing matching $pattern"
done
# The program's description (the release's own comes after it), paragraph
# by paragraph: each in English and in Russian, written in Cyrillic.
description=$(sed -n '0,/<\/description>/p' "$metainfo")
english=$(grep -cP '^\s*<p>$' <<<"$description" || true)
russian=$(grep -cP '^\s*<p xml:lang="ru">$' <<<"$description" || true)
[ "$english" -gt 0 ] && [ "$russian" -eq "$english" ] ||
  fail "the description has $english paragraphs in English and $russian in Russian"
while read -r paragraph; do
  grep -qP '\p{Cyrillic}{3}' <<<"$paragraph" || fail "a Russian paragraph is not in Cyrillic: $paragraph"
done < <(sed -n '/<p xml:lang="ru">/,/<\/p>/p' <<<"$description" | tr '\n' ' ' | sed 's|</p>|&\n|g' | grep '\S')
appstream=$(tail -1 <<<"$report")

# Errors and warnings fail; notes (I:) are shown and pass. --allow-root only
# silences lintian's advice not to run as root, which CI does.
report=$(lintian --allow-root --display-info --fail-on error,warning "$deb" 2>&1) ||
  fail "lintian:"$'\n'"$report"
echo "$(basename "$deb"): Depends: $depends"
echo "appstreamcli: $appstream"
echo "lintian: ${report:-no findings}"
