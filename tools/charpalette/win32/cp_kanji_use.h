// The program's one use of the kanji information library (cp_kanji_lib.h): its folders are the
// install folder and the program's own, it is loaded on first use and the dictionary is closed
// when the palette ends. The wrappers answer 0 or the message id to show.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/charpalette/cp_kanji_lib.h"

namespace ovra::cp {

CpKanjiLib& CpProgramKanjiLib();
int CpGetKanjiInfo(char16_t ch, KJINFO* info);
int CpGetKanjiData(const COND& cond, std::u16string* found);
int CpGetBusnoByKanji(char16_t ch, std::vector<uint16_t>* radicals);
void CpCloseKanjiDic();

}  // namespace ovra::cp
