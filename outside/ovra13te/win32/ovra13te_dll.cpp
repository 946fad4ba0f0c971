// ovra13te.dll: the kanji information library's six entries, exported by name (stdcall).
#include <windows.h>

#include "outside/ovra13te/core/te_entries.h"

// Thin stdcall wrappers pass each call straight to ovra::te and return its result, keeping no
// state here. WCHAR buffers are reinterpreted in place, not converted, which needs equal unit
// sizes.
static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 units cross the library boundary");

namespace te = ovra::te;

extern "C" {

BOOL WINAPI KanDicAccessStart(const char* path, short* err) {
  return te::KanDicAccessStart(path, err);
}

BOOL WINAPI KanDicAccessEnd(short* err) {
  return te::KanDicAccessEnd(err);
}

BOOL WINAPI Get_KanjiInfoW(WCHAR ch, KJINFO* info, short* err) {
  return te::GetKanjiInfoW(static_cast<char16_t>(ch), info, err);
}

BOOL WINAPI Get_KanjiDataW(const COND* cond, WCHAR* out, short* err,
                                                 int mode) {
  // No buffer size crosses here, so the caller must supply the room; the test gives
  // kKanjiDataBytes bytes.
  return te::GetKanjiDataW(cond, reinterpret_cast<char16_t*>(out), err, mode);
}

BOOL WINAPI Get_ItaijiDataW(WCHAR ch, WCHAR* out, short* err, WORD count) {
  // Here count travels with the buffer, in WCHARs: 8 for an array of 8.
  return te::GetItaijiDataW(static_cast<char16_t>(ch), reinterpret_cast<char16_t*>(out), err,
                            count);
}

BOOL WINAPI GetBusnoByKanjiW(WCHAR ch, WORD* busno, short* err) {
  return te::GetBusnoByKanjiW(static_cast<char16_t>(ch), busno, err);
}

}  // extern "C"
