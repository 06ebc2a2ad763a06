#!/usr/bin/env bash
# Checks what ./run and the scripts it shares with ./test install and
# configure, on a copy of them whose package and build tools are stand-ins
# that only record their calls:
# - ./run installs what building and running the viewer needs and none of
#   what only the tests or the package need; every list is checked in one
#   query, and what is there already is not installed again;
# - a second ./run configures nothing, and starts the program after one
#   package query and one build; a build folder is configured again only when
#   its options change or its configuration is gone, and each purpose has a
#   folder of its own.
# Usage: setup_scripts_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

copy=$scratch/zelvra
mkdir -p "$copy/scripts" "$scratch/bin"
cp "$source_dir/run" "$copy/"
cp "$source_dir/scripts/install-deps" "$source_dir/scripts/build" "$copy/scripts/"
calls=$scratch/calls
installed=$scratch/installed
: >"$installed"

# dpkg-query reports installed those named in $installed; apt-get, ninja and
# cmake record their arguments; cmake's configure step leaves a configuration
# (for Ninja when asked) and a program that records its start; sudo runs the
# command it is given.
cat >"$scratch/bin/dpkg-query" <<EOF
#!/bin/bash
echo "dpkg-query" >>"$calls"
for name in "\$@"; do
  [ "\${name#-}" = "\$name" ] && grep -qx "\$name" "$installed" && echo "ii  \$name"
done
exit 0
EOF
for tool in apt-get ninja; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$calls" >"$scratch/bin/$tool"
done
cat >"$scratch/bin/cmake" <<EOF
#!/bin/bash
echo "cmake \$*" >>"$calls"
if [ "\$1" = -S ]; then
  [ -e "$scratch/configure-fails" ] && exit 1
  mkdir -p "\$4/app"
  touch "\$4/CMakeCache.txt"
  [[ " \$* " = *" -G Ninja "* ]] && touch "\$4/build.ninja"
  printf '#!/bin/sh\necho zelvra >>"%s"\n' "$calls" >"\$4/app/zelvra"
  chmod +x "\$4/app/zelvra"
fi
exit 0
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH"

# Runs a command of the copy; $calls then holds what it called.
in_copy() {
  : >"$calls"
  (cd "$copy" && "$@") >"$scratch/out" 2>&1 || fail "$* failed: $(cat "$scratch/out")"
}
installing() { sed -n 's/^apt-get install -y -qq //p' "$calls" | tr ' ' '\n'; }
count() { grep -c "$1" "$calls" || true; }

# What each command installs on a machine that has nothing.
in_copy scripts/install-deps run
installing >"$scratch/run-list"
in_copy scripts/install-deps run package test
installing >"$scratch/all"
for package in lintian weston openbox xvfb libxcb-xtest0-dev libgtest-dev dpkg-dev appstream desktop-file-utils; do
  grep -qx "$package" "$scratch/run-list" && fail "./run's packages include $package, which only tests or the package need"
  grep -qx "$package" "$scratch/all" || fail "./test's packages lack $package"
done
for package in cmake g++ qt6-base-dev qt6-wayland libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri; do
  grep -qx "$package" "$scratch/run-list" || fail "./run's packages lack $package"
done
[ "$(count dpkg-query)" -eq 1 ] || fail "three lists were checked in $(count dpkg-query) queries"
echo "./run installs: $(paste -sd' ' "$scratch/run-list")"

# What is there already is not installed again.
grep -vx weston "$scratch/all" >"$installed"
in_copy scripts/install-deps run
[ "$(count apt-get)" -eq 0 ] || fail "with every package of ./run there, it still called: $(cat "$calls")"
in_copy scripts/install-deps run package test
[ "$(installing)" = weston ] || fail "with weston alone missing, ./test installs: $(installing | paste -sd' ')"
if (cd "$copy" && scripts/install-deps tests) 2>/dev/null; then fail "install-deps took an unknown list"; fi
cp "$scratch/all" "$installed"

# ./run, first and second.
in_copy env DISPLAY=:0 ./run
[ "$(count '^cmake -S \. -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF$')" -eq 1 ] ||
  fail "the first ./run did not configure build-run for the viewer alone: $(cat "$calls")"
in_copy env DISPLAY=:0 ./run
expected=$'dpkg-query\nninja -C build-run -j'"$(nproc)"$'\nzelvra'
[ "$(cat "$calls")" = "$expected" ] || fail "a second ./run called:"$'\n'"$(cat "$calls")"$'\n'"instead of:"$'\n'"$expected"

# Configured again when the options change, back, or the configuration is
# gone, and when the last configure failed; each purpose in its own folder.
configures() { count '^cmake -S'; }
check_configures() {
  local name=$1 times=$2
  shift 2
  in_copy scripts/build "$@"
  [ "$(configures)" -eq "$times" ] || fail "$name: configured $(configures) times, not $times: $(cat "$calls")"
  [ "$(count '^ninja -C')" -eq 1 ] || fail "$name: did not build once: $(cat "$calls")"
}
check_configures "an option added" 1 run -DZELVRA_SANITIZE=ON
check_configures "the same option again" 0 run -DZELVRA_SANITIZE=ON
check_configures "the option taken away" 1 run
check_configures "the tests' folder, first" 1 test
grep -q -- "-B build-test .*-DBUILD_TESTING=ON" "$calls" || fail "the tests were not configured in build-test: $(cat "$calls")"
check_configures "the viewer's folder after the tests'" 0 run
rm "$copy/build-run/CMakeCache.txt"
check_configures "the configuration gone" 1 run
touch "$scratch/configure-fails"
(cd "$copy" && scripts/build run -DX=1) >/dev/null 2>&1 && fail "scripts/build went on after a failed configure"
rm "$scratch/configure-fails"
check_configures "after a failed configure" 1 run -DX=1
echo "a second ./run: one package query, a build with nothing configured, the program"
