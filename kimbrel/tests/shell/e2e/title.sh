#!/bin/sh
# The window's title names the program: Kimbrel in a real X window (Xvfb), found by its name.
#   title.sh PROGRAM_DIR EXE WORKDIR
set -u
dir=$1 exe=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
for f in "$exe" libomega.so pictures sounds fonts levels music scores.top; do
  [ -e "$dir/$f" ] && { cp -r "$dir/$f" "$work/" || exit 1; }
done
Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for i in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
(cd "$work" && exec env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 "./$exe") >"$work/stderr.txt" 2>&1 &
game=$!
found=""
for i in $(seq 100); do
  found=$(xdotool search --name '^Kimbrel$' 2>/dev/null | head -n 1)
  [ -n "$found" ] && break
  sleep 0.1
done
names=$(xdotool search --name '.' getwindowname %@ 2>/dev/null)
kill $game 2>/dev/null
wait $game 2>/dev/null
if [ -z "$found" ]; then
  echo "no window named Kimbrel; windows: $names"
  exit 1
fi
echo "window $found is named Kimbrel"
