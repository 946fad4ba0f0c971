// The six entries of the kanji information library over one process-wide dictionary. The
// DLL exports them under their names; native tests call them directly.
//
// err codes: KanDicAccessStart 0 dictionary missing, 1 other version, 2 damaged or unreadable;
// the searches 0 nothing found, 1 dictionary not open, 2 bad condition, 3 the kanji has no
// radicals to split into, 5 a stroke range of six counts or more, 6 a descending range, 7 a
// malformed stroke condition, 8 a reading that is not kana, 9 a reading holding a kanji.
#pragma once

#include <cstdint>

#include "outside/ovra13te/ovra13te.h"

namespace ovra::te {

int KanDicAccessStart(const char* sjisPath, int16_t* err);
int KanDicAccessEnd(int16_t* err);
int GetKanjiInfoW(char16_t ch, KJINFO* info, int16_t* err);
// out: kKanjiDataBytes bytes, filled with a NUL-terminated UTF-16 string.
int GetKanjiDataW(const COND* cond, char16_t* out, int16_t* err, int mode);
// out: count units, filled with the kanji's variants, NUL-terminated.
int GetItaijiDataW(char16_t ch, char16_t* out, int16_t* err, uint16_t count);
int GetBusnoByKanjiW(char16_t ch, uint16_t* busno, int16_t* err);

}  // namespace ovra::te
