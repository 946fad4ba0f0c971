/*
 * Sorts UTF-16 characters by the character set or special font class that should draw them, and by
 * kind and width. The starting point is ClassWord, a table lookup that gives a character's code
 * pages as bits; the functions differ in which bits they test and in what order, so the order of
 * tests decides for a character found in several code pages. ClassifyRuns and ClassifyRunsPlain
 * write one class per character, return flags for the other fonts needed, and may replace
 * characters in the caller's text. The fonts' coverage and the library state supply the rest of
 * the decision.
 */
#include "lib/text/txi_charclass.h"

#include "lib/text/txi_codepage.h"
#include "lib/text/txi_state.h"

namespace ovra::text {

namespace {

#include "lib/text/charclass_table.inc"

bool IsFigure(char16_t u) { return u == u',' || u == u'.' || (u >= u'0' && u <= u'9'); }

// Kana, the iteration and prolonged-sound marks, brackets and the like that add 2 to a kind.
bool HasKindBit2(char16_t u) {
  // These four lie outside the U+30xx block and must be tested before the next line turns away
  // other high bytes.
  if (u == 0x2015 || u == 0xFF08 || u == 0xFF09 || u == 0xFF0C) return true;
  if ((u >> 8) != 0x30) return false;
  unsigned lo = u & 0xFF;
  if ((lo >= 0x41 && lo <= 0x93) || (lo >= 0xA1 && lo <= 0xF6)) return true;
  switch (lo) {
    case 0x01: case 0x02: case 0x08: case 0x09: case 0x0C: case 0x0D: case 0x10: case 0x11:
    case 0x9D: case 0x9E: case 0xFB: case 0xFC: case 0xFD: case 0xFE:
      return true;
    default:
      return false;
  }
}

// The kinds passed in are 1, 4, 5 and 13, which have the bit of value 2 clear, so adding 2 is the
// same as setting it: 1 becomes 3 and 13 becomes 15.
int WithBit2(int kind, char16_t u) { return HasKindBit2(u) ? kind + 2 : kind; }

// The Windows code-page bits of the low byte in the order the classification tries them, with
// the character set each stands for.
struct LowBit {
  uint16_t bit;
  uint8_t charSet;
};
// kCw1252 is absent because ClassifyRuns settles those characters before it walks this list.
constexpr LowBit kAnsiOrder[] = {{kCw1253, 161}, {kCw1251, 204}, {kCw1250, 238},
                                 {kCw1254, 162}, {kCw1255, 177}, {kCw1257, 186},
                                 {kCw1256, 178}};

// The character set a code-page bit of the class word stands for in the plain classifier
// (for a Shift-JIS font the Western code pages come first, then the East Asian ones).
constexpr LowBit kPlainSjisOrder[] = {
    {kCw1252, 0},   {kCw1253, 161}, {kCw1251, 204}, {kCw1250, 238},
    {kCw1254, 162}, {kCw1257, 186}, {kCw1256, 178}, {kCw1255, 177},
    {kCw936, 134},  {kCw950, 136},  {kCw949, 129},  {kCw1361, 130}};
constexpr LowBit kPlainAnsiOrder[] = {
    {kCw1253, 161}, {kCw1251, 204}, {kCw1250, 238}, {kCw1254, 162},
    {kCw1255, 177}, {kCw1257, 186}, {kCw1256, 178}, {kCw932, 128},
    {kCw936, 134},  {kCw950, 136},  {kCw949, 129},  {kCw1361, 130}};

// The class-word bit of a character set's own code page (0 when it has none).
uint16_t OwnBitOfCharSet(uint32_t charSet) {
  switch (charSet) {
    case 0: case 255: return kCw1252;
    case 238: return kCw1250;
    case 204: return kCw1251;
    case 161: return kCw1253;
    case 162: return kCw1254;
    case 177: return kCw1255;
    case 178: return kCw1256;
    case 186: return kCw1257;
    case 1: case 128: return kCw932;
    case 134: return kCw936;
    case 129: return kCw949;
    case 136: return kCw950;
    case 130: return kCw1361;
    default: return 0;
  }
}

struct MetricsFacts {
  bool ideographs;
  char16_t defaultChar;
  uint8_t charSet;
};

// A font whose last character reaches U+4E00, the start of the CJK ideographs, is taken to have
// ideographs of its own; the classifiers then use its character set as the class instead of a
// fixed one.
MetricsFacts Facts() {
  const TxiLibState& lib = Lib();
  return {lib.wideLastChar >= 0x4E00, lib.wideDefaultChar, lib.wideCharSet};
}

}  // namespace

// The high byte picks a page and the low byte an entry in it, so blocks with equal contents can
// share a page. U+3042 reads entry 0x42 of the page for 0x30. A word of 0 means that the table
// puts the character in no code page.
uint16_t ClassWord(char16_t u) { return kClassPages[kClassPageOf[u >> 8]][u & 0xFF]; }

// The private use area is cut into stretches of 1880 characters. The first, U+E000 to U+E757,
// gives 0; the next two are full stretches, and the last ends early at U+F8FF. EudcToBaseArea uses
// the same borders, so the two must change together.
uint8_t EudcClassOf(char16_t u) {
  if (u >= 0xF608 && u <= 0xF8FF) return kClassEudc3;
  if (u >= 0xEEB0 && u < 0xF608) return kClassEudc2;
  if (u >= 0xE758 && u < 0xEEB0) return kClassEudc1;
  return 0;
}

// Works in one of three ways, by the font's character set: Western (0, 255), Shift-JIS (1, 128) or
// the rest. The caller's classes array needs count entries. The early returns of 0 leave it
// unwritten, so a result of 0 does not prove that it holds classes.
int ClassifyRuns(const TXIFONTSPEC* spec, char16_t* text, int count, uint8_t* classes) {
  if (!spec || !text || count <= 0) return 0;
  uint32_t cs = spec->charSet;
  if (cs == 2) return 0;
  LibLock lock;
  const TxiLibState& lib = Lib();
  MetricsFacts m = Facts();
  // On win9xPlatform a code page must be covered by the font as well as installed. The low byte is
  // kept because the bits tested against it below are those of the single-byte code pages.
  uint32_t installed = (lib.win9xPlatform ? (spec->coverage & lib.codePageSet) : lib.codePageSet) & 0xFF;
  int flags = 0;

  if (cs == 0 || cs == 255) {
    bool anyNonZero = false;
    uint8_t prev = 0;
    for (int i = 0; i < count; ++i) {
      char16_t u = text[i];
      uint16_t e = ClassWord(u);
      // Without ideographs the high byte is ignored, so a character found only in the code pages
      // kept there counts as unknown.
      if (!m.ideographs) e &= 0xFF;
      uint8_t cls;
      if (e == 0) {
        if (lib.win9xPlatform) {
          cls = static_cast<uint8_t>(cs);
          text[i] = m.defaultChar;
        } else {
          // An unknown character joins the run before it and keeps its code, so it doesn't split
          // the text.
          cls = prev;
        }
      } else if (u <= 0xFF) {
        cls = static_cast<uint8_t>(cs);
        if (u == 0x5C && lib.acpCodePage == 932) text[i] = 0xA5;
      } else if (e & kCw1252) {
        cls = 0;
        // Class 0 differs from the font's own 255, so this counts as another set.
        if (cs == 255) flags |= kRunsOtherSets;
      } else {
        cls = static_cast<uint8_t>(cs);
        bool defaulted = false, greek = false;
        // The first code page holding the character decides alone. If it is not installed, the
        // later ones are not tried, even if one of them is installed and has the character.
        for (const LowBit& lb : kAnsiOrder) {
          if (!(e & lb.bit)) continue;
          if (installed & lb.bit) {
            cls = lb.charSet;
          } else {
            text[i] = m.defaultChar;
            cls = 0;
            defaulted = true;
            greek = lb.charSet == 161;
          }
          break;
        }
        if (defaulted && greek) {
          // a Greek character the system cannot show raises nothing
        } else if (cls != 0 || cs == 255) {
          flags |= kRunsOtherSets;
        }
      }
      classes[i] = cls;
      if (cls != 0) anyNonZero = true;
      prev = cls;
    }
    // If the classes are all 0 the text is a single run, so flags raised for a font of set 255 are
    // dropped.
    return anyNonZero ? flags : 0;
  }

  if (cs == 1 || cs == 128) {
    if (spec->flags & kFfExtJis) return 0;
    // The mask chooses which bits of the class word count below; a character with none of them
    // left is handled as unknown. On win9xPlatform bit 0x0400 is left out unless kFfCompanion80 is
    // set.
    uint16_t mask;
    if (spec->flags & kFfCompanion80) {
      mask = 0x8600;
    } else if (spec->flags & kFfCompanion20) {
      mask = lib.win9xPlatform ? 0xC200 : 0xC600;
    } else {
      mask = lib.win9xPlatform ? 0x8200 : 0x8600;
    }
    uint8_t prev = static_cast<uint8_t>(cs);
    for (int i = 0; i < count; ++i) {
      char16_t u = text[i];
      uint16_t d = ClassWord(u) & mask;
      uint8_t cls;
      if (d == 0) {
        cls = static_cast<uint8_t>(cs);
        // Off win9xPlatform, characters below U+A000 keep their code and are left to the font;
        // from there on they are replaced.
        if (lib.win9xPlatform || u >= 0xA000) text[i] = m.defaultChar;
      } else if (d & kCw932) {
        cls = m.ideographs ? m.charSet : 128;
        if (cs == 1) flags |= kRunsOtherSets;
      } else if (d & (kCwJisX0212 | kCw936)) {
        // Off win9xPlatform only the ideographs from U+4E00 to U+9FFF go to the extended font.
        // Others stay in the run before them and raise no flag.
        if (lib.win9xPlatform || (u >= 0x4E00 && u < 0xA000)) {
          cls = kClassExtended;
          flags |= kRunsExtended;
        } else {
          cls = prev;
        }
      } else if (d & kCwExtEudc) {
        cls = EudcClassOf(u);
        flags |= kRunsEudc;
      } else {
        cls = static_cast<uint8_t>(cs);
      }
      classes[i] = cls;
      prev = cls;
    }
    return flags;
  }

  for (int i = 0; i < count; ++i) {
    char16_t u = text[i];
    uint16_t e = ClassWord(u);
    uint8_t cls = 0;
    if (cs == 129 || cs == 130) {
      if (e & (cs == 129 ? kCw949 : kCw1361)) {
        cls = m.ideographs ? m.charSet : static_cast<uint8_t>(cs);
      } else {
        text[i] = 0x25A1;
      }
    } else if (cs == 134 || cs == 136) {
      if (e & (cs == 134 ? kCw936 : kCw950)) {
        cls = m.ideographs ? m.charSet : static_cast<uint8_t>(cs);
      } else if (lib.win9xPlatform || lib.extCharFonts) {
        // Unlike sets 129 and 130, these replace the character with a box only under this
        // condition; otherwise the text is kept. The class is 0 in both cases.
        text[i] = 0x25A1;
      }
    } else {
      // A character of the font's own code page is the font's own; only what the code page
      // lacks goes to the extended and user-defined fonts or becomes the default character.
      uint16_t own = OwnBitOfCharSet(cs);
      if (u < 0x80 || (own && (e & own))) {
        cls = static_cast<uint8_t>(cs);
      } else if (e & (kCwJisX0212 | kCw936)) {
        cls = kClassExtended;
        flags |= kRunsExtended;
      } else if (e & kCwExtEudc) {
        cls = EudcClassOf(u);
        flags |= kRunsEudc;
      } else {
        cls = static_cast<uint8_t>(cs);
        text[i] = m.defaultChar;
      }
    }
    classes[i] = cls;
  }
  return flags;
}

// Differs from ClassifyRuns in not asking which code pages are installed: the class names a set
// that has the character, whether or not the system can show it. The early returns leave classes
// unwritten here too.
int ClassifyRunsPlain(const TXIFONTSPEC* spec, char16_t* text, int count, uint8_t* classes) {
  if (!spec || !text || count <= 0) return 0;
  uint32_t cs = spec->charSet;
  if (cs == 2) return 0;
  LibLock lock;
  const TxiLibState& lib = Lib();
  MetricsFacts m = Facts();
  int flags = 0;

  if (cs == 128) {
    for (int i = 0; i < count; ++i) {
      char16_t u = text[i];
      uint16_t e = ClassWord(u);
      uint8_t cls = 128;
      if (e == 0) {
        // These sixteen codes have no bits in the table and must be caught here, before the
        // default character replaces them.
        if (u >= 0xFA70 && u <= 0xFA7F) {
          cls = kClassMakerSymbol;
          flags |= kRunsExtended;
        } else {
          text[i] = m.defaultChar;
        }
      } else if (e & kCw932) {
        cls = m.ideographs ? m.charSet : 128;
      } else if (e & kCwExtEudc) {
        cls = EudcClassOf(u);
        flags |= kRunsEudc;
      } else {
        // Reached only without the kCw932 and kCwExtEudc bits, so a character that Shift-JIS
        // shares with a Western code page stays with Shift-JIS.
        for (const LowBit& lb : kPlainSjisOrder) {
          if (e & lb.bit) {
            cls = lb.charSet;
            flags |= kRunsOtherSets;
            break;
          }
        }
      }
      classes[i] = cls;
    }
    return flags;
  }

  if (cs != 0) {
    for (int i = 0; i < count; ++i) {
      char16_t u = text[i];
      // Just 0x8000 and 0x0200 count here, so a character known only to other code pages looks
      // unknown. The next test then replaces it, except for sets 129 to 136, which keep it as
      // their own.
      uint16_t e = ClassWord(u) & 0x8200;
      uint8_t cls = static_cast<uint8_t>(cs);
      if (e == 0) {
        if (!(cs >= 129 && cs <= 136)) text[i] = m.defaultChar;
      } else if (u <= 0xFF) {
        // the font's own
      } else if (e & kCw932) {
        if (m.ideographs) {
          cls = m.charSet;
        } else {
          cls = 128;
          if (cs != 128) flags |= kRunsOtherSets;
        }
      } else if (e & kCwExtEudc) {
        cls = EudcClassOf(u);
        flags |= kRunsEudc;
      }
      classes[i] = cls;
    }
    return flags;
  }

  bool anyNonZero = false;
  for (int i = 0; i < count; ++i) {
    char16_t u = text[i];
    uint16_t e = ClassWord(u);
    uint8_t cls = 0;
    if (e == 0) {
      text[i] = m.defaultChar;
    } else if (u <= 0xFF) {
      // The yen sign stands for the backslash only where the system itself is Shift-JIS.
      if (u == 0x5C && lib.acpCodePage == 932) text[i] = 0xA5;
    } else if (!(e & kCw1252)) {
      for (const LowBit& lb : kPlainAnsiOrder) {
        if (e & lb.bit) {
          cls = lb.charSet;
          flags |= kRunsOtherSets;
          break;
        }
      }
    }
    classes[i] = cls;
    if (cls != 0) anyNonZero = true;
  }
  return anyNonZero ? flags : 0;
}

// Makes the backslash replacement of the classifiers by itself. Running it on text they have
// already changed has no further effect.
void YenForBackslash(const TXIFONTSPEC* spec, char16_t* text, int count) {
  if (!spec || !text || (spec->charSet != 0 && spec->charSet != 255)) return;
  if (Lib().acpCodePage != 932) return;
  for (int i = 0; i < count; ++i) {
    if (text[i] == 0x5C) text[i] = 0xA5;
  }
}

bool NeedsExtFonts(const TXIFONTSPEC* spec) {
  const TxiLibState& lib = Lib();
  if (!spec || !lib.acpIsMultiByte || !lib.extCharFonts) return false;
  switch (spec->charSet) {
    case 128: return !(lib.codePageSet & kCps932);
    case 129: case 134: case 136: return !lib.unicode20Fonts;
    default: return false;
  }
}

// With a spec, a character lacking both kCw932 and kCwExtEudc is 4. One that has either is 5 if
// any of the low nine bits is set too, or 13 for a figure, and otherwise 1. A hiragana with none
// of those nine bits gets 1, and WithBit2 makes it 3. Without a spec, a word below 0x0200 is what
// gives 4.
int TxiGetCharKind(char16_t u, const TXIFONTSPEC* spec) {
  LibLock lock;
  if (spec && spec->charSet == 2) return 20;
  uint16_t e = ClassWord(u);
  int b;
  if (spec) {
    if (!(e & (kCw932 | kCwExtEudc))) {
      b = 4;
    } else if (e & 0x01FF) {
      b = IsFigure(u) ? 13 : 5;
    } else {
      b = 1;
    }
  } else if (e & kCwWesternSingle) {
    b = e < 0x0200 ? 4 : IsFigure(u) ? 13 : 5;
  } else {
    b = e < 0x0200 ? 4 : 1;
  }
  return WithBit2(b, u);
}

int TxiIsFullWidthChar(char16_t u, const TXIFONTSPEC* spec) {
  LibLock lock;
  uint16_t e = ClassWord(u);
  if (spec) {
    switch (spec->charSet) {
      case 0: case 255:
        return 0;
      case 2: {
        int m = MarkIndexOfFace(spec->face, spec->nameEncoding);
        return (m >= 2 && m <= 5) ? 1 : 0;
      }
      case 128:
        // With neither 0x0200 nor 0x0400 set, the top two bits decide at once and the half-width
        // test at the end is not reached.
        if (!(e & 0x0600)) return e >= 0x4000 ? 1 : 0;
        break;
      case 1: case 129: case 130: case 134: case 136: {
        static const struct { uint8_t cs; uint16_t bit; } order[] = {
            {1, kCw932}, {129, kCw949}, {130, kCw1361}, {134, kCw936}, {136, kCw950}};
        // The search has no bound because the case labels and the table hold the same five sets; a
        // new label needs an entry here. The font's own code page and those after it are accepted,
        // so 130 also takes 134 and 136, while 136 takes just itself.
        int start = 0;
        while (order[start].cs != spec->charSet) ++start;
        bool hit = false;
        for (int k = start; k < 5 && !hit; ++k) hit = (e & order[k].bit) != 0;
        if (!hit) return 0;
        break;
      }
      default:
        return 0;
    }
  } else {
    if ((e & 0xFF) && !(e & kCw932)) return 0;
    if (!(e & 0x1E00) && !(e & 0xFF)) return 1;
  }
  // Printable ASCII, the yen sign and the half-width katakana from U+FF61 to U+FF9F are narrow
  // even though East Asian code pages contain them.
  if ((u >= 0x20 && u <= 0x7E) || u == 0xA5 || (u >= 0xFF61 && u <= 0xFF9F)) return 0;
  return 1;
}

int TxiGetCharKindEx(char16_t u, const TXIFONTSPEC* spec) {
  LibLock lock;
  uint16_t e = ClassWord(u);
  if (spec && spec->charSet == 2) {
    int m = MarkIndexOfFace(spec->face, spec->nameEncoding);
    if (m < 0) return 20;
    // Index 1 and those above 9 give 84; index 0 and 2 to 9 give 49.
    return (m == 1 || m > 9) ? 84 : 49;
  }
  int b;
  if (spec) {
    if (e < 0x0200) {
      b = 4;
    } else if ((e & 0x01FF) && (spec->charSet < 128 || spec->charSet > 143)) {
      b = 4;
    } else {
      b = 1;
    }
  } else if (e & kCw1252) {
    b = !(e & (kCw932 | kCwExtEudc)) ? 4 : IsFigure(u) ? 13 : 5;
  } else {
    b = 1;
  }
  return WithBit2(b, u);
}

// Sets 0, 161, 162, 204 and 238 also require the code page to be installed, and covered by the
// font on win9xPlatform; the others go by the class word alone. Set 0 accepts a character of any
// installed code page in its list.
int TxiIsCharOfCharSet(char16_t u, const TXIFONTSPEC* spec) {
  LibLock lock;
  if (!spec) return 0;
  const TxiLibState& lib = Lib();
  uint32_t installed = lib.win9xPlatform ? (spec->coverage & lib.codePageSet) : lib.codePageSet;
  uint16_t e = ClassWord(u);
  switch (spec->charSet) {
    case 0:
      if (e & kCw1252) return 1;
      for (uint16_t bit : {kCw1253, kCw1251, kCw1250, kCw1254, kCw1255, kCw1257, kCw1256}) {
        if ((e & bit) && (installed & bit)) return 1;
      }
      return 0;
    case 1: case 128: return (e & kCw932) ? 1 : 0;
    case 129: return (e & kCw949) ? 1 : 0;
    case 130: return (e & kCw1361) ? 1 : 0;
    case 134: return (e & kCw936) ? 1 : 0;
    case 136: return (e & kCw950) ? 1 : 0;
    case 161: case 162: case 204: case 238: {
      uint16_t bit = OwnBitOfCharSet(spec->charSet);
      return ((e & bit) && (installed & bit)) ? 1 : 0;
    }
    case 177: case 178: case 186: return (e & OwnBitOfCharSet(spec->charSet)) ? 1 : 0;
    case 255: return (e & kCw1252) ? 1 : 0;
    default: return 0;
  }
}

// Returns two kinds in one value: the low half weighs the coverage of four fonts, if given, and
// the high half goes by spec and the class word. High 3 and low 1 give 0x00030001.
uint32_t TxiGetCharKindPair(char16_t u, const TXIFONTSPEC* spec, const TXIFONTINFO* four) {
  LibLock lock;
  uint16_t e = ClassWord(u);
  unsigned h = u >> 8;
  // Judges by the high byte alone. 0x24 and 0xFF must come before the ranges that contain them:
  // U+2460 gives 1, while U+2500 gives 4.
  auto byBlock = [&]() -> int {
    if (h < 0x04) return 5;
    if (h == 0x24 || h == 0xFF) return 1;
    if (h < 0x30) return 4;
    if (h < 0xFB) return 1;
    return 4;
  };
  auto figure5 = [&]() { return (h == 0 && IsFigure(u)) ? 13 : 5; };

  int low;
  if (!four) {
    // Takes LibLock again while this function holds it, so the lock has to allow nesting on one
    // thread.
    low = TxiGetCharKind(u, spec);
  } else {
    // Coverage with any of bits 17 to 21 loses bit 0, so that bit alone no longer makes a match.
    auto clean = [](uint32_t cov) { return (cov & 0x3E0000) ? (cov & ~1u) : cov; };
    // The second font of a pair counts only when the first has no coverage; c is for the first
    // pair and d for the second.
    uint32_t c = clean(four[0].spec.coverage ? four[0].spec.coverage : four[1].spec.coverage);
    uint32_t d = clean(four[2].spec.coverage ? four[2].spec.coverage : four[3].spec.coverage);
    uint32_t ecov = 0;
    if (spec) ecov = (spec->coverage & 0x20000) ? (spec->coverage & ~1u) : spec->coverage;
    // Spreads the class word to the layout of coverage: the low byte stays, the high byte moves up
    // by 8, and bit 0 is repeated in bit 31. 0x0201 becomes 0x80020001, which can still match by
    // bit 31 after bit 0 has been dropped.
    uint32_t f = (e & 0xFFu) | (static_cast<uint32_t>(e & 0xFF00) << 8) |
                 ((e & 1) ? 0x80000000u : 0);
    auto fallback = [&]() -> int {
      if (e & kCwWesternSingle) {
        if (e & (kCw932 | kCwExtEudc)) return WithBit2(figure5(), u);
        return 4;
      }
      if (e >= 0x0200) return WithBit2(1, u);
      return byBlock();
    };
    if (c) {
      // The first pair is asked first: a match there alone gives 1, and a match in both pairs
      // gives 5 or 13. The font of spec is asked only when they leave the matter open, and the
      // class word or the block decides last.
      if (c & f) {
        low = WithBit2((d & f) ? figure5() : 1, u);
      } else if (ecov & f) {
        low = 5;
      } else if (!d) {
        low = fallback();
      } else {
        low = byBlock();
      }
    } else if (!d) {
      low = fallback();
    } else if (d & f) {
      low = 4;
    } else if (ecov & f) {
      low = 0;
    } else {
      low = fallback();
    }
  }

  int high;
  if (spec && spec->charSet == 2) {
    int m = MarkIndexOfFace(spec->face, spec->nameEncoding);
    high = m < 0 ? 20 : (m == 1 || m > 9) ? 84 : 53;
  } else if (spec || Lib().inputCodePage >= 1250) {
    if (e < 0x0200) {
      high = byBlock();
    } else {
      high = WithBit2((e & 0x01FF) ? figure5() : 1, u);
    }
  } else if (e & kCw1252) {
    high = WithBit2(!(e & (kCw932 | kCwExtEudc)) ? 4 : figure5(), u);
  } else {
    high = WithBit2(1, u);
  }
  return (static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF);
}

// Moves a character down by 1880 for each stretch above the base one, so U+E758, U+EEB0 and U+F608
// all become U+E000. The tests run from the top down, as each has just a lower border. Codes from
// U+F900 on become a space, and those below U+E758 pass unchanged.
char16_t EudcToBaseArea(char16_t u) {
  if (u >= 0xF900) return 0x0020;
  if (u >= 0xF608) return static_cast<char16_t>(u - 5640);
  if (u >= 0xEEB0) return static_cast<char16_t>(u - 3760);
  if (u >= 0xE758) return static_cast<char16_t>(u - 1880);
  return u;
}

// Keeps the low byte less 0x20, so U+F041 becomes 0x21; a low byte under 0x20 wraps round, 0x10 to
// 0xF0. Out needs count bytes and gets no terminator.
int ToSymbolFontBytes(const char16_t* text, int count, uint8_t* out) {
  if (count <= 0 || !text || !out) return 0;
  for (int i = 0; i < count; ++i) out[i] = static_cast<uint8_t>((text[i] & 0xFF) - 0x20);
  return count;
}

}  // namespace ovra::text
