#include "ime/imm/host_traits.h"

#include <cstddef>
#include <initializer_list>

namespace ovra::imm {

namespace {

bool SameName(const std::u16string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    char16_t x = a[i];
    char16_t y = char16_t(static_cast<unsigned char>(b[i]));
    if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
    if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return i == a.size() && b[i] == 0;
}

bool OneOf(const std::u16string& name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (SameName(name, n)) return true;
  }
  return false;
}

template <size_t N>
bool OneOf(const std::u16string& name, const char* const (&names)[N]) {
  for (const char* n : names) {
    if (SameName(name, n)) return true;
  }
  return false;
}

// The maker's own programs, by product line. A row of the trait tables below names a set of
// these; which programs belong where is the module's own choice.
const char* const kMakerWp[] = {"PWRITE.EXE", "PWRITE2.EXE",
                                                         "PWRITELT.EXE", "PSHEET.EXE"};
const char* const kMakerSuite[] = {
    "PWRITE.EXE", "PWRITE2.EXE", "PSHEET.EXE", "PDRAW.EXE", "PCARD.EXE", "PNOTE.EXE"};
const char* const kMakerList[] = {
    "PWRITE.EXE", "PWRITE2.EXE", "PWRITELT.EXE", "PSHEET.EXE", "PDRAW.EXE", "PCARD.EXE",
    "PNOTE.EXE",  "PMAIL.EXE",   "PDIARY.EXE",   "PADDR.EXE",  "PPRES.EXE", "PVIEW.EXE"};
const char* const kOldMakerA[] = {"PWRITE16.EXE"};
const char* const kOldMakerB[] = {"PSHEET16.EXE", "PCARD16.EXE"};
const char* const kOldMakerC[] = {"PNOTE16.EXE"};
const char* const kOldMakerD[] = {"PDRAW16.EXE"};

}  // namespace

bool TextNamesMaker(const std::u16string& text) {
  for (const char16_t* spelling : {u"パリンドロヴァ", u"ﾊﾟﾘﾝﾄﾞﾛｳﾞｧ", u"PALINDROVA",
                                   u"Palindrova", u"palindrova"}) {
    if (text.find(spelling) != std::u16string::npos) return true;
  }
  return false;
}

HostTraits HostTraitsFor(const HostFacts& f) {
  HostTraits t;
  const std::u16string& n = f.fileName;
  const bool nt = (f.osClass & 0x80000000u) != 0;
  t.consoleIme = nt && SameName(n, "CONIME.EXE");
  t.winOA = !nt && SameName(n, "WINOA386.MOD");

  if (IsNewHost(f)) {
    // Among the names of new hosts only the first row that names the program counts.
    if (SameName(n, "WINWORD.EXE")) {
      t.word = true;
    } else if (SameName(n, "MSWORKS.EXE")) {
      t.works = true;
    } else if (SameName(n, "MSACCESS.EXE")) {
      t.access = true;
    } else if (SameName(n, "WORDPAD.EXE")) {
      t.wordPad = true;
    } else if (OneOf(n, {"SAGE.EXE", "WUSER32.EXE"})) {
      t.systemService = true;
    } else if (SameName(n, "MSIME97M.EXE")) {
      t.oldIme = true;
    } else if (SameName(n, "WINLOGON.EXE")) {
      t.logon = true;
    } else if (OneOf(n, {"MSIMN.EXE", "IEXPLORE.EXE"})) {
      t.browser = true;
    } else if (SameName(n, "MSHEARTS.EXE")) {
      t.hearts = f.osClass == 1;
    } else if (OneOf(n, {"OVRA13CP.EXE", "OVRA13MN.EXE", "OVRA13AL.EXE", "OVRA13SB.EXE"})) {
      t.companion = true;
    }
    if (f.makerHost) {
      t.maker = true;
      t.makerWp = OneOf(n, kMakerWp);
      t.makerSuite = OneOf(n, kMakerSuite);
      t.makerList = OneOf(n, kMakerList);
    }
    return t;
  }

  t.old = true;
  t.oldMaker = f.makerHost;
  if (!f.makerHost && SameName(n, "SPOOLSS.EXE")) {
    t.systemService = true;
  } else if (!f.makerHost && SameName(n, "_WSKDMN.EXE")) {
    t.browser = true;
  } else if (f.makerHost && OneOf(n, kOldMakerA)) {
    t.oldMakerA = true;
  } else if (f.makerHost && OneOf(n, kOldMakerB)) {
    t.oldMakerB = true;
  } else if (f.makerHost && OneOf(n, kOldMakerC)) {
    t.oldMakerC = true;
  } else if (f.makerHost && OneOf(n, kOldMakerD)) {
    t.oldMakerD = true;
  } else if (!f.makerHost && OneOf(n, {"ORGANIZE.EXE", "SCRNCAM.EXE"})) {
    t.oldCapture = true;
  } else if (!f.makerHost && OneOf(n, {"123W.EXE", "MAIN123W.EXE", "MSACCESS.EXE"})) {
    t.oldSheet = true;
  } else if (!f.makerHost && SameName(n, "WINWORD.EXE")) {
    t.oldWord = true;
  }
  return t;
}

}  // namespace ovra::imm
