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
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build
# The Windows side runs under Wine in the width this machine can run: the shipped 32-bit files
# where the kernel runs 32-bit programs, else their 64-bit build.
if [ "$(bash scripts/ia32.sh)" = native ]; then wbits=32; wbuild=windows; else wbits=64; wbuild=windows64; fi
host=$(pwd)/build/native64

# Typing under Wine through the input-context layer in a window of the demo: the candidate list
# and a usage note, with their pictures.
show_typing() {
  echo "=== the windows while typing: romaji keys through the input method's input-context layer"
  echo "    and its engine instance into a window; kisha, Space, Space opens the candidate list"
  echo "    beside the caret; igainakekka shows the dictionary's usage note of 意外 (in the"
  echo "    composition, and handed over as a clause comment, in the comment window)"
  mkdir -p "build/$wbuild/screenshots"
  (cd "build/$wbuild/bin" && bash ../../../scripts/wine-run.sh ./ui_typing_demo.exe \
     "Z:$(pwd)/../screenshots" 2>/dev/null | sed 's|^|  |') || echo "  (the typing demo failed)"
}

step() {  # preset [cmake options...]: configures and builds one build, quietly
  local preset=$1
  shift
  cmake --preset "$preset" "$@" >"build/$preset.log" 2>&1 && \
    cmake --build --preset "$preset" -j "$jobs" >>"build/$preset.log" 2>&1 || { tail -30 "build/$preset.log"; exit 1; }
}
echo "=== building (native64, the shipped 32-bit Windows files$([ "$wbuild" = windows64 ] && echo ' and their 64-bit build for Wine'))"
step native64
step windows -DOVRA_HOST_BUILD="$host"
[ "$wbuild" = windows64 ] && step windows64 -DOVRA_HOST_BUILD="$host"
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
build/native64/bin/ovra13dic-lookup ｶﾞｯｺｳ ｷｮｳ ﾆﾎﾝｺﾞ ｶ
echo "=== the conversion engine converts (readings typed in kana, converted through the engine"
echo "    objects with the system dictionary; | marks the clause boundaries)"
printf '%s\n' がっこうにいく きょうはいいてんきです てがみをかきました たべなかった うつくしかった \
  さんびゃくにじゅうごえん わたしはにほんごをべんきょうしています \
  | build/native64/bin/ovra13conv --clauses
echo "=== the input method's engine instance converts what is typed (romaji keys typed one by one"
echo "    into an engine instance of OVRA13W through its command entry, Space, Enter; the"
echo "    committed text)"
printf '%s\n' gakkouniiku kyouhaiitennkidesu tegamiwokakimashita watashihanihonngowobennkyoushiteimasu \
  | build/native64/bin/ovra13conv --romaji
fi
if bash scripts/wine-start.sh "$wbits" >/dev/null 2>&1; then
  echo "=== typing into a Windows program ($wbits-bit): OVRA13W.IME installed as the Japanese"
  echo "    layout's input method of a Wine prefix (ovra13setup), keys sent with SendInput into a"
  echo "    standard edit control; pictures of the composition and of the result in"
  echo "    build/$wbuild/screenshots/"
  bash scripts/ime-e2e.sh "build/$wbuild" demo kyouhaiitenkidesu 2>&1 | sed 's|^|  |' || true
  echo "=== the dictionary utility as a user starts it: 辞書ユーティリティ(&U) in the input method's"
  echo "    menu runs OVRA13UT.EXE, its 辞書設定 lists the installed sets, a second click brings it"
  echo "    to the front; pictures dicutil_e2e_*.png"
  bash scripts/ime-e2e.sh "build/$wbuild" dicutil 2>&1 | sed 's|^|  |' || true
  echo "=== the dictionary utility's Unicode edit control \"UCSEDIT3\" in the same prefix: kyou, Space,"
  echo "    Enter typed into it, the input method switched from its menu, the module's requests"
  echo "    answered; pictures ucsedit_composition, ucsedit_selection and ucsedit_menu"
  bash scripts/ime-e2e.sh "build/$wbuild" ucsedit 2>&1 | sed 's|^|  |' || true
  show_typing
  echo "=== the windows under Wine and Xvfb: pictures of the text library's drawing and of the UI's"
  echo "    widgets, menus, dialog, bars, composition, candidate, comment, guide and word-delete"
  echo "    windows, and of the settings dialog with every tab, sub-dialog and message, kept in"
  echo "    build/$wbuild/screenshots/"
  ctest --test-dir "build/$wbuild" -R "screenshot|_pictures" >"build/$wbuild.screenshots.log" 2>&1 || true
  grep -E "tests passed|Failed" "build/$wbuild.screenshots.log" || true
  ls "build/$wbuild"/screenshots/*.png 2>/dev/null | sed 's|^|  |' || true
  bash scripts/wine-stop.sh "$wbits" >/dev/null 2>&1 || true
else
  echo "=== Wine or Xvfb could not be started: nothing shown under Wine"
fi
