#!/usr/bin/env bash
# The main job: set up, build, and show what the system does today.
#   scripts/run.sh          everything
#   scripts/run.sh --wine   only what runs under Wine: typing into a Windows program through the
#                           installed input method, the candidate list and a usage note while
#                           typing, and the pictures of the windows
set -euo pipefail
cd "$(dirname "$0")/.."
wine_only=0
[ "${1:-}" = --wine ] && wine_only=1
bash scripts/setup.sh
bash scripts/ia32.sh >/dev/null || true   # 32-bit host tools of the build run natively or emulated
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build

# Typing under Wine through the input-context layer in a window of the demo: the candidate list
# and a usage note, with their pictures.
show_typing() {
  echo "=== the windows while typing: romaji keys through the input method's input-context layer"
  echo "    and its engine instance into a window; kisha, Space, Space opens the candidate list"
  echo "    beside the caret; igainakekka shows the dictionary's usage note of 意外 (in the"
  echo "    composition, and handed over as a clause comment, in the comment window)"
  mkdir -p build/windows/screenshots
  (cd build/windows/bin && bash ../../../scripts/wine-run.sh ./ui_typing_demo.exe \
     "Z:$(pwd)/../screenshots" 2>/dev/null | sed 's|^|  |') || echo "  (the typing demo failed)"
}

echo "=== building (native and windows)"
cmake --preset native >build/native.log 2>&1 && cmake --build --preset native -j "$jobs" >>build/native.log 2>&1 \
  || { tail -30 build/native.log; exit 1; }
cmake --preset windows >build/windows.log 2>&1 && cmake --build --preset windows -j "$jobs" >>build/windows.log 2>&1 \
  || { tail -30 build/windows.log; exit 1; }
echo "=== deliverables"
for f in OVRA13W.IME OVRA13DE.DLL OVRA13PR.DLL OVRA13UT.EXE OVRA13CP.EXE OVRA13SB.EXE OVRA13SK.DLL \
         OVRA13MN.EXE OVRA13HW.DLL OVRA13HE.EXE OVRA13MC.DLL OVRA13AL.EXE VXTEX.DLL VXMISC32.DLL \
         OVRA13S.DIC OVRA13U1.DIC; do
  found=$(find build/windows/bin -maxdepth 1 -iname "$f" | head -1)
  if [ -n "$found" ]; then printf '  %-14s built (%s bytes)\n' "$f" "$(stat -c %s "$found")"
  else printf '  %-14s not yet\n' "$f"; fi
done
if [ "$wine_only" = 0 ]; then
echo "=== the dictionary engine answers (readings looked up through OVRA13DE's exports in the"
echo "    system dictionary built from mecab-ipadic)"
build/native/bin/ovra13dic-lookup ｶﾞｯｺｳ ｷｮｳ ﾆﾎﾝｺﾞ ｶ
echo "=== the conversion engine converts (readings typed in kana, converted through the engine"
echo "    objects with the system dictionary; | marks the clause boundaries)"
printf '%s\n' がっこうにいく きょうはいいてんきです てがみをかきました たべなかった うつくしかった \
  さんびゃくにじゅうごえん わたしはにほんごをべんきょうしています \
  | build/native/bin/ovra13conv --clauses
echo "=== the input method's engine instance converts what is typed (romaji keys typed one by one"
echo "    into an engine instance of OVRA13W through its command entry, Space, Enter; the"
echo "    committed text)"
printf '%s\n' gakkouniiku kyouhaiitennkidesu tegamiwokakimashita watashihanihonngowobennkyoushiteimasu \
  | build/native/bin/ovra13conv --romaji
fi
if bash scripts/wine-start.sh >/dev/null 2>&1; then
  echo "=== typing into a Windows program: OVRA13W.IME installed as the Japanese layout's input"
  echo "    method of a Wine prefix (ovra13setup), keys sent with SendInput into a standard edit"
  echo "    control; pictures of the composition and of the result in build/windows/screenshots/"
  bash scripts/ime-e2e.sh build/windows demo kyouhaiitenkidesu 2>&1 | sed 's|^|  |' || true
  show_typing
  echo "=== the windows under Wine and Xvfb: pictures of the text library's drawing and of the UI's"
  echo "    widgets, menus, dialog, bars, composition, candidate, comment, guide and word-delete"
  echo "    windows, kept in build/windows/screenshots/"
  ctest --test-dir build/windows -R screenshot 2>&1 | grep -E "tests passed|Failed" || true
  ls build/windows/screenshots/*.png 2>/dev/null | sed 's|^|  |' || true
  bash scripts/wine-stop.sh >/dev/null 2>&1 || true
else
  echo "=== Wine or Xvfb could not be started: nothing shown under Wine"
fi
