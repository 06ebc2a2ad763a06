#!/usr/bin/env bash
# Checks that ./run, where the viewer cannot show its window (no display, a
# Wayland compositor that is gone, a window system nobody sees), says so in one
# line that names the way out, and stops with a non-zero status before it
# installs or builds anything.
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

# Each case: a name, the environment ./run starts in, then the words its line
# must hold, separated by "|".
check() {
  local name=$1 settings=$2 words=$3 status=0
  rm -f "$scratch/called"
  # shellcheck disable=SC2086 # the settings are words for env
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $settings PATH="$scratch/bin:$PATH" \
    timeout 60 "$source_dir/run" >"$scratch/out" 2>"$scratch/err" || status=$?
  [ "$status" -ne 0 ] || fail "$name: ./run exited with status 0"
  [ "$status" -ne 124 ] || fail "$name: ./run did not return within 60 s"
  [ ! -e "$scratch/called" ] || fail "$name: ./run called $(paste -sd' ' "$scratch/called") before stopping"
  [ ! -s "$scratch/out" ] || fail "$name: ./run printed on standard output: $(cat "$scratch/out")"
  [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "$name: ./run did not print exactly one line: $(cat "$scratch/err")"
  local IFS='|'
  for word in $words; do
    grep -qF "$word" "$scratch/err" || fail "$name: the line does not mention $word: $(cat "$scratch/err")"
  done
  echo "$name: status $status, $(cat "$scratch/err")"
}

check "no display" "" "DISPLAY|desktop session|ssh -X|xvfb-run ./run"
check "Wayland compositor gone" "XDG_RUNTIME_DIR=$scratch WAYLAND_DISPLAY=wayland-gone" \
  "WAYLAND_DISPLAY|$scratch/wayland-gone|XDG_RUNTIME_DIR"
check "window system nobody sees" "DISPLAY=:0 QT_QPA_PLATFORM=vnc" "\"vnc\"|QT_QPA_PLATFORM|wayland or xcb"
