#include "tools/charpalette/win32/cp_kanji_use.h"

#include "tools/charpalette/win32/cp_program.h"

namespace ovra::cp {
namespace {

std::u16string ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring p(path, n);
  return U(p.substr(0, p.find_last_of(L'\\') + 1));
}

}  // namespace

CpKanjiLib& CpProgramKanjiLib() {
  static CpKanjiLib lib;
  // The install folder is known once the main dialog has read it; set before every use.
  lib.SetFolders(U(Cp().installFolder), ProgramFolder());
  return lib;
}

int CpGetKanjiInfo(char16_t ch, KJINFO* info) { return CpProgramKanjiLib().GetKanjiInfo(ch, info); }

int CpGetKanjiData(const COND& cond, std::u16string* found) {
  return CpProgramKanjiLib().GetKanjiData(cond, found);
}

int CpGetBusnoByKanji(char16_t ch, std::vector<uint16_t>* radicals) {
  return CpProgramKanjiLib().GetBusnoByKanji(ch, radicals);
}

void CpCloseKanjiDic() { CpProgramKanjiLib().Close(); }

}  // namespace ovra::cp
