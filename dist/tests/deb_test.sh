#!/usr/bin/env bash
# Builds the Debian package with CPack and checks it with dpkg-deb: its control fields (Depends
# from the linked libraries, none of them a -dev package), no maintainer scripts or conffiles
# (so that removing it leaves nothing behind: installed into and removed from a scratch dpkg
# root), its contents, the licence, changelog and manual pages, the engine's run path, and that
# an unpacked program starts. The package is left in PACKAGE_DIR for the lintian test.
#   deb_test.sh BUILD_DIR VERSION APP_ID PACKAGE_DIR
set -euo pipefail
build=$1 version=$2 app_id=$3 out=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack"; }
deb=$work/cpack/tarvost-games_${version}_amd64.deb
[ -f "$deb" ] || { ls "$work/cpack"; fail "no $(basename "$deb")"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvost-games ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libqt6widgets6 libphysfs1 \
           libbullet3.24 qt6-qpa-plugins fonts-dejavu-core libc6; do
  grep -q "\(^\|, \)$lib\b" <<<"$depends" || fail "Depends lacks $lib"
done
if grep -q -- '-dev\b' <<<"$depends"; then fail "Depends names a -dev package"; fi
dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | LC_ALL=C sort >"$work/control.txt"
[ "$(tr '\n' ' ' <"$work/control.txt")" = "control md5sums " ] \
  || fail "the control archive holds more than control and md5sums: $(tr '\n' ' ' <"$work/control.txt")"

# Installed into a scratch dpkg root and removed again, the package leaves no state (a postrm
# or a conffile would keep it as "rc" after apt-get remove) and no file.
dpkg_root=$work/dpkg-root
mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
: >"$dpkg_root/var/lib/dpkg/status"
dpkg_in_root() { dpkg --root="$dpkg_root" --log=/dev/null --force-not-root "$@"; }
dpkg_in_root --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
status() { dpkg-query --admindir="$dpkg_root/var/lib/dpkg" -W -f='${db:Status-Abbrev}' tarvost-games 2>/dev/null || true; }
[ "$(status)" = "ii " ] || fail "installed, the package's state is '$(status)'"
[ -x "$dpkg_root/usr/games/rozidiz" ] || fail "dpkg -i installed no /usr/games/rozidiz"
dpkg_in_root -r tarvost-games >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
case "$(status)" in "" | "un ") ;; *) fail "removed, the package's state is '$(status)'" ;; esac
left=$(find "$dpkg_root" -mindepth 1 -not -path "$dpkg_root/var*" | head -5)
[ -z "$left" ] || fail "removed, the package left: $left"

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents.txt"
for f in games/rozidiz games/vatrel games/kimbrel games/kimbrel-nomusic games/orvane games/pellix \
         lib/tarvost/libomega.so share/tarvost/kimbrel/scores.top share/tarvost/kimbrel/levels/level1.map \
         share/tarvost/vatrel/Lands/land01.lnd share/tarvost/rozidiz/data.zip \
         share/tarvost/orvane/data.asdb share/tarvost/pellix/Textures/Grass.png; do
  grep -qx "\./usr/$f" "$work/contents.txt" || fail "the package lacks /usr/$f"
done
if grep -q '^\./usr/bin/' "$work/contents.txt"; then fail "the package has programs in /usr/bin, not /usr/games"; fi
for p in rozidiz vatrel kimbrel orvane pellix; do
  for f in applications/$app_id.$p.desktop metainfo/$app_id.$p.metainfo.xml \
           icons/hicolor/48x48/apps/$app_id.$p.png icons/hicolor/64x64/apps/$app_id.$p.png \
           icons/hicolor/128x128/apps/$app_id.$p.png icons/hicolor/256x256/apps/$app_id.$p.png \
           icons/hicolor/scalable/apps/$app_id.$p.svg; do
    grep -qx "\./usr/share/$f" "$work/contents.txt" || fail "the package lacks /usr/share/$f"
  done
done
if grep -q 'scores.top.*/\|/usr/local\|\.a$\|/tests/' "$work/contents.txt"; then
  fail "the package holds build leftovers: $(grep 'scores.top.*/\|/usr/local\|\.a$\|/tests/' "$work/contents.txt")"
fi

dpkg-deb -x "$deb" "$work/root"
for p in vatrel kimbrel kimbrel-nomusic; do
  readelf -d "$work/root/usr/games/$p" | grep -q 'R[UN]*PATH.*\[\$ORIGIN/\.\./lib/tarvost\]' \
    || fail "$p: run path is not \$ORIGIN/../lib/tarvost"
done
v=$(env -u LD_LIBRARY_PATH "$work/root/usr/games/orvane" --version) || fail "orvane --version"
[ "$v" = "orvane (tarvost-games) $version" ] || fail "orvane --version printed '$v'"
cmp -s "$work/root/usr/share/tarvost/kimbrel/scores.top" "$(dirname "$0")/../../assets/kimbrel/scores.top" \
  || fail "the package's champions table is not the shipped one"
# The licence in Debian's machine-readable form, naming the licence the metainfo gives; the
# changelog's newest entry is this version.
doc=$work/root/usr/share/doc/tarvost-games
[ -f "$doc/copyright" ] || fail "the package lacks /usr/share/doc/tarvost-games/copyright"
head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "copyright is not in the machine-readable format"
grep -qx 'License: Expat' "$doc/copyright" || fail "copyright gives no Expat licence"
grep -q '^ Permission is hereby granted' "$doc/copyright" || fail "copyright lacks the licence text"
for p in rozidiz vatrel kimbrel orvane pellix; do
  grep -q '<project_license>MIT\( AND [A-Za-z0-9.-]*\)*</project_license>' \
    "$work/root/usr/share/metainfo/$app_id.$p.metainfo.xml" || fail "$p's metainfo gives no MIT project_license"
done
[ -f "$doc/changelog.gz" ] || fail "the package lacks /usr/share/doc/tarvost-games/changelog.gz"
first=$(zcat "$doc/changelog.gz" | head -1)
[ "$first" = "tarvost-games ($version) unstable; urgency=medium" ] \
  || fail "the changelog's newest entry is '$first', not $version"

# A manual page for each program, found by man by the program's name, with its keys, options,
# files and environment.
for p in rozidiz vatrel kimbrel kimbrel-nomusic orvane pellix; do
  page=$(MANWIDTH=80 man -M "$work/root/usr/share/man" -P cat "$p" 2>"$work/man.err") \
    || { cat "$work/man.err"; fail "man $p"; }
  [ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man $p warned"; }
  for section in NAME SYNOPSIS KEYS OPTIONS FILES ENVIRONMENT; do
    grep -qx "$section" <<<"$page" || fail "man $p has no $section"
  done
  grep -q -- '--version' <<<"$page" || fail "man $p does not give --version"
done

echo "package: ok ($(wc -l <"$work/contents.txt") entries, $(du -k "$deb" | cut -f1) KiB)"
mv "$deb" "$out/"
