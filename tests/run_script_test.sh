#!/usr/bin/env bash
# Checks that ./run without a display says so in one line that names the ways
# out, and stops with a non-zero status before it installs or builds anything.
# Usage: run_script_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Stand-ins for the installing and building tools record any call.
mkdir "$scratch/bin"
for tool in apt-get dpkg-query cmake sudo; do
  printf '#!/bin/sh\necho %s >>"%s/called"\n' "$tool" "$scratch" >"$scratch/bin/$tool"
  chmod +x "$scratch/bin/$tool"
done

status=0
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$scratch/bin:$PATH" timeout 60 "$source_dir/run" \
  >"$scratch/out" 2>"$scratch/err" || status=$?

[ "$status" -ne 0 ] || fail "./run without a display exited with status 0"
[ "$status" -ne 124 ] || fail "./run without a display did not return within 60 s"
[ ! -e "$scratch/called" ] || fail "./run called $(paste -sd' ' "$scratch/called") before stopping"
[ ! -s "$scratch/out" ] || fail "./run printed on standard output: $(cat "$scratch/out")"
[ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "./run did not print exactly one line: $(cat "$scratch/err")"
for words in "DISPLAY" "desktop session" "ssh -X" "xvfb-run ./run"; do
  grep -qF "$words" "$scratch/err" || fail "the line does not mention $words: $(cat "$scratch/err")"
done
echo "./run without a display: status $status, $(cat "$scratch/err")"
