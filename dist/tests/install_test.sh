#!/usr/bin/env bash
# Installs the build into a DESTDIR, moves the tree, makes it read-only, and runs each installed
# program from another folder as a player would: --version on all six, a first frame from each
# SDL program (a drawn picture at the game's size), and a Kimbrel game to a game over whose score
# must go into the champions table in the player's folder. Nothing under the tree may change.
#   install_test.sh BUILD_DIR SHOTINFO VERSION TESTS_SRC APP_ID
set -euo pipefail
build=$1 shotinfo=$2 version=$3 here=$4 app_id=$5
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$work/dest cmake --install "$build" --prefix /usr >"$work/install.log" \
  || { cat "$work/install.log"; fail "cmake --install"; }
root=$work/moved/tarvost
mkdir -p "$work/moved"
mv "$work/dest/usr" "$root"
chmod -R a-w "$root"
manifest() { (cd "$root" && find . -printf '%p %y %s %T@ %m\n' | LC_ALL=C sort); }
manifest >"$work/before.txt"

for f in bin/rozidiz bin/vatrel bin/kimbrel bin/kimbrel-nomusic bin/orvane bin/pellix \
         lib/tarvost/libomega.so share/tarvost/kimbrel/scores.top share/tarvost/orvane/data.asdb \
         share/tarvost/rozidiz/data.zip share/tarvost/vatrel/lands.ini \
         share/tarvost/pellix/Textures/Grass.png share/tarvost/rozidiz/controller.txt \
         share/tarvost/vatrel/controller.txt share/tarvost/kimbrel/controller.txt \
         share/tarvost/orvane/controller.txt \
         share/applications/$app_id.kimbrel.desktop share/metainfo/$app_id.pellix.metainfo.xml \
         share/icons/hicolor/48x48/apps/$app_id.rozidiz.png \
         share/icons/hicolor/256x256/apps/$app_id.orvane.png \
         share/icons/hicolor/scalable/apps/$app_id.vatrel.svg \
         share/man/man6/rozidiz.6.gz share/man/man6/kimbrel-nomusic.6.gz \
         share/doc/tarvost-games/copyright; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
[ ! -e "$root/games" ] || fail "the install tree has a games/ folder (the package's alone)"

cwd=$work/elsewhere
mkdir -p "$cwd" "$work/user" "$work/home"
run() {  # run PROGRAM [ARGS...]: from $cwd, headless, with the player's folders under $work
  (cd "$cwd" && env -u LD_LIBRARY_PATH HOME="$work/home" XDG_DATA_HOME="$work/user" \
     SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen \
     "$root/bin/$@")
}

for p in rozidiz vatrel kimbrel kimbrel-nomusic orvane pellix; do
  out=$(run "$p" --version) || fail "$p --version failed"
  [ "$out" = "$p (tarvost-games) $version" ] || fail "$p --version printed '$out'"
done
# --help answers without opening a window (a script would otherwise be needed to end the game).
for p in rozidiz vatrel kimbrel kimbrel-nomusic orvane; do
  out=$(SDL_VIDEODRIVER=none run "$p" --help) || fail "$p --help failed"
  grep -q "^Usage: $p " <<<"$out" || fail "$p --help printed '$out'"
  grep -q "man $p" <<<"$out" || fail "$p --help does not point to its manual"
done

# The first frames, each at its game's own size and with something drawn on it.
for spec in "rozidiz 800 600 1500" "vatrel 640 480 500" "kimbrel 1024 768 4000" \
            "kimbrel-nomusic 1024 768 4000" "orvane 1024 768 500"; do
  read -r p w h ms <<<"$spec"
  printf 'wait %s\nshot %s.png\nwait 50\n' "$ms" "$p" >"$work/$p.script"
  PLATFORM_SCRIPT=$work/$p.script PLATFORM_DRAW=shots run "$p" \
    >"$work/$p.out" 2>"$work/$p.err" || { rc=$?; cat "$work/$p.err"; fail "$p exited with $rc"; }
  info=$("$shotinfo" "$cwd/$p.png") || fail "$p: no first-frame shot"
  read -r sw sh colours <<<"$info"
  [ "$sw" = "$w" ] && [ "$sh" = "$h" ] || fail "$p: shot is ${sw}x${sh}, not ${w}x${h}"
  [ "$colours" -ge 16 ] || fail "$p: the shot has only $colours colours (data not found?)"
done

# A game over (score 0, too low for the table): the shipped table is copied to the player's
# folder the first time. Then a won game (the last level from the prompt): its score goes into
# that copy.
table=$work/user/tarvost/Kimbrel/scores.top
kimbrel_run() {  # kimbrel_run SCRIPT NAME: plays SCRIPT, standard error into $work/NAME.err
  PLATFORM_SCRIPT=$1 KIMBREL_TRACE=1 PLATFORM_DRAW=shots run kimbrel >"$work/$2.out" \
    2>"$work/$2.err" || { rc=$?; cat "$work/$2.err"; fail "kimbrel ($2) exited with $rc"; }
}
kimbrel_run "$here/kimbrel_gameover.script" gameover
grep -q "game over, score" "$work/gameover.err" || { cat "$work/gameover.err"; fail "no game over"; }
[ -f "$table" ] || fail "no champions table in the player's folder"
cmp -s "$table" "$root/share/tarvost/kimbrel/scores.top" || fail "the table is not the shipped one"
kimbrel_run "$here/../../kimbrel/tests/game/replays/level8.script" won
grep -q "game won, score 5000" "$work/won.err" || { cat "$work/won.err"; fail "the game was not won"; }
want=$(printf 'commander\r\n20000\r\nsergeant\r\n10000\r\ncorporal\r\n5000\r\nplayer\r\n5000\r\nprivate\r\n2000\r\n')
[ "$(cat "$table")" = "$want" ] || fail "the score was not entered: $(cat -A "$table")"

# Pellix, installed, offers its maps in the player's folder (it runs until closed: stopped here).
rc=0
(cd "$cwd" && exec env -u LD_LIBRARY_PATH HOME="$work/home" XDG_DATA_HOME="$work/user" \
   QT_QPA_PLATFORM=offscreen timeout 5 "$root/bin/pellix") >"$work/pellix.out" 2>&1 || rc=$?
[ "$rc" = 124 ] || { cat "$work/pellix.out"; fail "pellix ended by itself with $rc"; }
[ -d "$work/user/tarvost/Pellix/Maps" ] || fail "pellix made no maps folder in the player's folder"

manifest >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "the install tree changed"
echo "install tree: ok ($(wc -l <"$work/before.txt") entries unchanged)"
