/*
 * Holds the names as Shift-JIS bytes and converts one to UTF-16 when asked. An entry is found by
 * its position alone, so the table must keep the order of the SuiteName enum.
 */
#include "common/suite_names.h"

#include "platform/cp932.h"

namespace ovra {

// The size is fixed by kSuiteNameCount: one entry too many does not compile, but one too few
// leaves a null pointer at the end. A \x escape takes in all hex digits that follow it, so text
// starting with one needs a split literal.
const char* const SuiteNameTable[kSuiteNameCount] = {
    "OVRA13W.IME",
    "OVRA13UI",
    "OVRA13CompStr",
    "OVRA13Cand",
    "OVRA13Guide",
    "OVRA13Func",
    "OVRA13Scroll",
    "OVRA13ToolTip",
    "OVRA13Comment",
    "OVRA13WordDel",
    "OVRA13WordDelMenu",
    "OVRA13Softkey",
    "OVRA13\x92P\x8C\xEA\x8D\xED\x8F\x9C",  // OVRA13単語削除
    "OVRA13\x8F\xC8\x93\xFC\x97\xCD\x8C\xF3\x95\xE2\x8D\xED\x8F\x9C",  // OVRA13省入力候補削除
    "OVRA13",
    "VxMmfOvra13wSharedMemory",
    "VxMtxOvra13wSharedMemory",
    "VxMtxOvra13wStringBoxInfo",
    "VxMtxOvra13wCDecision",
    "OVRA13W.HLP",
    "OVRA13PR.DLL",
    "OVRA13RG.DLL",
    "OVRA13MC.DLL",
    "OVRA13MP.LEX",
    "OVRA13MU.LEX",
    "OVRA13SK.DLL",
    "OVRA13MN.EXE",
    "OVRA13UT.EXE",
    "OVRA13\x8E\xAB\x8F\x91\xD5\xB0\xC3\xA8\xD8\xC3\xA8",  // OVRA13辞書ﾕｰﾃｨﾘﾃｨ
    "OVRA13SB.EXE",
    "OVRA13\x95\xB6\x8E\x9A\x97\xF1\xCE\xDE\xAF\xB8\xBD",  // OVRA13文字列ﾎﾞｯｸｽ
    "OVRA13CP.EXE",
    "OVRA13\x95\xB6\x8E\x9A\xCA\xDF\xDA\xAF\xC4",  // OVRA13文字ﾊﾟﾚｯﾄ
    "OVRA13AL.EXE",
    "OVRA13AI\x8E\xAB\x8F\x91\xC4\xDA\xB0\xC5\xB0",  // OVRA13AI辞書ﾄﾚｰﾅｰ
    "ovra13w.ini",
    "OVRA13",
    "5.00",
    "1.00",
    "OVRA13",
    "Software\\Palindrova\\OVRA\\13.0\\Profile",
    "?p=o13",
};

std::u16string SuiteNameW(SuiteName index) {
  // An index outside the table gives an empty string instead of a read past the array.
  if (index < 0 || index >= kSuiteNameCount) return std::u16string();
  return platform::cp932::ToUtf16(SuiteNameTable[index]);
}

}  // namespace ovra
