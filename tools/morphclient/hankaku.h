// Readings in the conversion engine's form: the analyser gives readings in full-width kana;
// the engine keeps half-width katakana with ASCII letters, digits and half-width symbols.
// Characters with no half-width form become spaces, so a reading keeps its shape.
#pragma once

namespace ovra::mc {

// NUL-terminated Shift-JIS in, out never longer than in (out may not overlap in).
void YomiToHankakuA(char* out, const char* in);
// NUL-terminated UTF-16 in; out must hold twice the input length plus the terminator (a voiced
// kana becomes two units).
void YomiToHankakuW(char16_t* out, const char16_t* in);

// Digits and the characters of the symbol table, which the reading builder keeps as they are.
bool IsDigitOrSymbolA(const char* p);
bool IsDigitOrSymbolW(const char16_t* p);

}  // namespace ovra::mc
