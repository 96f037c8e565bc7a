#!/usr/bin/env bash
# Builds the Debian package with CPack and checks it with dpkg-deb: its control fields (Depends
# from the linked libraries, none of them a -dev package), its contents, the engine's run path,
# and that an unpacked program starts.
#   deb_test.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 app_id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack"; }
deb=$work/tarvost-games_${version}_amd64.deb
[ -f "$deb" ] || { ls "$work"; fail "no $(basename "$deb")"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvost-games ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libqt6widgets6 libphysfs1 \
           libbullet3.24 qt6-qpa-plugins libc6; do
  grep -q "\(^\|, \)$lib\b" <<<"$depends" || fail "Depends lacks $lib"
done
if grep -q -- '-dev\b' <<<"$depends"; then fail "Depends names a -dev package"; fi

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents.txt"
for f in bin/rozidiz bin/vatrel bin/kimbrel bin/kimbrel-nomusic bin/orvane bin/pellix \
         lib/tarvost/libomega.so share/tarvost/kimbrel/scores.top share/tarvost/kimbrel/levels/level1.map \
         share/tarvost/vatrel/Lands/land01.lnd share/tarvost/rozidiz/data.zip \
         share/tarvost/orvane/data.asdb share/tarvost/pellix/Textures/Grass.png; do
  grep -qx "\./usr/$f" "$work/contents.txt" || fail "the package lacks /usr/$f"
done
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
  readelf -d "$work/root/usr/bin/$p" | grep -q 'R[UN]*PATH.*\[\$ORIGIN/\.\./lib/tarvost\]' \
    || fail "$p: run path is not \$ORIGIN/../lib/tarvost"
done
out=$(env -u LD_LIBRARY_PATH "$work/root/usr/bin/orvane" --version) || fail "orvane --version"
[ "$out" = "orvane (tarvost-games) $version" ] || fail "orvane --version printed '$out'"
cmp -s "$work/root/usr/share/tarvost/kimbrel/scores.top" "$(dirname "$0")/../../assets/kimbrel/scores.top" \
  || fail "the package's champions table is not the shipped one"
echo "package: ok ($(wc -l <"$work/contents.txt") entries, $(du -k "$deb" | cut -f1) KiB)"
