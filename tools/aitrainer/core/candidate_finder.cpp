/*
 * Turns the morphological analysis of one text piece into candidate words. Open sets up the
 * analyser, AnalyzePiece stores the piece and analyses it, and repeated NextCandidate calls then
 * walk the morphemes from index, choosing a rule by the character class of the morpheme they stand
 * on. A rule fills candidate, sets kind and returns how many morphemes to step over, or 0 to
 * reject. Morpheme positions are offsets into text, so text and the analyser's current result must
 * belong to the same piece. CollectNameParts reads that same result without moving index.
 */
#include "tools/aitrainer/core/candidate_finder.h"

#include <clocale>

namespace ovra::ait {

namespace {

struct Range {
  char16_t lo, hi;
};

// Both bounds of a range are inclusive. The first six ranges are the ones below 0x100, and
// Latin1Kind searches just those by passing 6 as the count, so a Latin-1 range added here must
// stay in front and that count must follow.
constexpr Range kSymbols[] = {
    {0x00A7, 0x00A8}, {0x00B0, 0x00B1}, {0x00B4, 0x00B4}, {0x00B6, 0x00B6}, {0x00D7, 0x00D7},
    {0x00F7, 0x00F7}, {0x0391, 0x03C9}, {0x0401, 0x0401}, {0x0410, 0x044F}, {0x0451, 0x0451},
    {0x2010, 0x2010}, {0x2014, 0x2015}, {0x2018, 0x2019}, {0x201C, 0x201D}, {0x2020, 0x2021},
    {0x2025, 0x2026}, {0x2030, 0x2030}, {0x203B, 0x203B}, {0x2103, 0x2103}, {0x2116, 0x2116},
    {0x2121, 0x2121}, {0x212B, 0x212B}, {0x2160, 0x2169}, {0x2170, 0x2179}, {0x2190, 0x2193},
    {0x21D2, 0x21D2}, {0x21D4, 0x21D4}, {0x2200, 0x2200}, {0x2202, 0x2203}, {0x2207, 0x2208},
    {0x220B, 0x220B}, {0x2211, 0x2211}, {0x221A, 0x221A}, {0x221D, 0x2220}, {0x2225, 0x2225},
    {0x2227, 0x222C}, {0x222E, 0x222E}, {0x2234, 0x2235}, {0x223D, 0x223D}, {0x2252, 0x2252},
    {0x2260, 0x2261}, {0x2266, 0x2267}, {0x226A, 0x226B}, {0x2282, 0x2283}, {0x2286, 0x2287},
    {0x22A5, 0x22A5}, {0x22BF, 0x22BF}, {0x2312, 0x2312}, {0x2460, 0x2473}, {0x25A0, 0x25A1},
    {0x25B2, 0x25B3}, {0x25BC, 0x25BD}, {0x25C6, 0x25C7}, {0x25CB, 0x25CB}, {0x25CE, 0x25CF},
    {0x25EF, 0x25EF}, {0x2605, 0x2606}, {0x2640, 0x2640}, {0x2642, 0x2642}, {0x266A, 0x266A},
    {0x266D, 0x266D}, {0x266F, 0x266F}, {0x3003, 0x3003}, {0x3006, 0x3006}, {0x3012, 0x3013},
    {0x30FD, 0x30FE}, {0x3231, 0x3232}, {0x3239, 0x3239}, {0x32A4, 0x32A8}, {0x3303, 0x3303},
    {0x330D, 0x330D}, {0x3314, 0x3314}, {0x3318, 0x3318}, {0x3322, 0x3323}, {0x3326, 0x3327},
    {0x332B, 0x332B}, {0x3336, 0x3336}, {0x333B, 0x333B}, {0x3349, 0x334A}, {0x334D, 0x334D},
    {0x3351, 0x3351}, {0x3357, 0x3357}, {0x337B, 0x337E}, {0x338C, 0x338F}, {0x33A1, 0x33A1},
    {0x33C4, 0x33C4}, {0x33CD, 0x33CD}, {0xE000, 0xF8FF}, {0xFF01, 0xFF07}, {0xFF0A, 0xFF0B},
    {0xFF0D, 0xFF0D}, {0xFF0F, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3C, 0xFF3C}, {0xFF3E, 0xFF40},
    {0xFF5C, 0xFF5C}, {0xFF5E, 0xFF5E}, {0xFFE0, 0xFFE5},
};

bool In(char16_t c, const Range* r, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (c >= r[i].lo && c <= r[i].hi) return true;
  }
  return false;
}

bool AnyOf(char16_t c, std::initializer_list<char16_t> list) {
  for (char16_t x : list) {
    if (c == x) return true;
  }
  return false;
}

// The order of the tests matters: digits, letters and brackets have to be taken out before the
// test against 0x7F, which turns whatever is left of printable ASCII into -4. A tab gives -51,
// while a line feed or carriage return gives -9.
int Latin1Kind(char16_t c) {
  if (c == 0) return 0;
  if (c == 0x0A || c == 0x0D) return -9;
  if (c < 0x20) return -51;
  if (c == 0x20) return -8;
  if (c >= '0' && c <= '9') return -2;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return -3;
  if (AnyOf(c, {0x28, 0x5B, 0x7B})) return -5;
  if (AnyOf(c, {0x29, 0x5D, 0x7D})) return -6;
  if (c < 0x7F || c == 0xA5) return -4;  // the remaining ASCII punctuation
  if (In(c, kSymbols, 6)) return 7;      // the Latin-1 symbols of the table
  return -50;
}

// The bounds are char16_t but are compared as int, so a negative code matches no range.
bool InCodes(int code, std::initializer_list<Range> ranges) {
  for (const Range& r : ranges) {
    if (code >= r.lo && code <= r.hi) return true;
  }
  return false;
}

// Codes with which a kanji candidate may begin; NextCandidate tries none of the kanji rules for
// others. Suffix codes 37 to 42 are left out, so a suffix can continue a compound but not start
// one.
bool KanjiLedCode(int c) {
  return InCodes(c, {{1, 7}, {9, 19}, {21, 22}, {30, 34}, {525, 525}});
}
bool ExampleNounCode(int c) { return c == 1 || c == 17 || c == 21; }
bool ParticleCode(int c) { return InCodes(c, {{281, 288}, {290, 290}, {295, 295}, {304, 304}}); }
bool PrefixCode(int c) { return InCodes(c, {{30, 34}, {525, 525}}); }
bool SuffixCode(int c) { return InCodes(c, {{37, 42}, {526, 526}}); }

}  // namespace

// Looks at a single UTF-16 unit, so each half of a surrogate pair gives 50. The small katakana
// U+30F5 and U+30F6 count as kanji, because the katakana range ends at U+30F4 just before them.
int GetTextCharKind(const char16_t* ch) {
  const char16_t c = *ch;
  if (c < 0x100) return Latin1Kind(c);
  if (c >= 0x3041 && c <= 0x3093) return 1;
  if (c >= 0x30A1 && c <= 0x30F4) return 2;
  if (c == 0x3005 || (c >= 0x30F5 && c <= 0x30F6) || (c >= 0x4E00 && c <= 0xABFF) ||
      (c >= 0xF900 && c <= 0xFAFF)) {
    return 3;
  }
  if (c >= 0xFF10 && c <= 0xFF19) return 4;
  if (c == 0x3007) return 5;
  if ((c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) return 6;
  if (AnyOf(c, {0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0xFF08, 0xFF3B, 0xFF5B})) return 8;
  if (AnyOf(c, {0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0xFF09, 0xFF3D, 0xFF5D})) return 9;
  if (c == 0x30FC) return 10;
  if (c == 0x3000) return 11;
  if (c == 0x3002 || c == 0xFF0E) return 12;
  if (c == 0x3001 || c == 0xFF0C) return 13;
  if (In(c, kSymbols, sizeof(kSymbols) / sizeof(kSymbols[0]))) return 7;
  if (c >= 0xFF66 && c <= 0xFF9F) return -1;
  if (c == 0xFF65) return -4;
  if (c == 0xFF62) return -5;
  if (c == 0xFF63) return -6;
  if (c == 0xFF60) return -7;
  if (c == 0xFF61) return -11;
  if (c == 0xFF64) return -12;
  return 50;
}

// The flags of all characters are joined, and the rules compare the result for equality: a
// morpheme of kanji and hiragana gives 0x3 and so matches neither class alone.
unsigned MorphClass(const char16_t* text, int length) {
  unsigned flags = 0;
  for (int i = 0; i < length; ++i) {
    switch (GetTextCharKind(text + i)) {
      case 1: flags |= kClassHiragana; break;
      case 2:
      case -1: flags |= kClassKatakana; break;
      case 3:
      case 5: flags |= kClassKanji; break;
      case 4:
      case -2: flags |= kClassDigit; break;
      case 6:
      case -3: flags |= kClassLetter; break;
      // A long vowel mark takes the class of the kana before it, so a katakana word containing one
      // stays plain kClassKatakana. After kanji, letters or digits it adds kClassOther, which
      // keeps the morpheme out of every rule.
      case 10:
      case -7:
        if ((flags & ~(kClassHiragana | kClassKatakana)) != 0) flags |= kClassOther;
        break;
      default: flags |= kClassOther; break;
    }
  }
  return flags;
}

CCandidateFinder::CCandidateFinder(mc::CMorphBackend* backend) : backend_(backend) {
  candidate.wideOffsets.reserve(51);
  candidate.narrowOffsets.reserve(51);
  candidate.values.reserve(50);
}

// backend_ is still set only if Handle was never called; afterwards it is null and this deletes
// nothing, which avoids freeing the backend twice.
CCandidateFinder::~CCandidateFinder() { delete backend_; }

mc::CAnalyzerHandle* CCandidateFinder::Handle() {
  if (!handle_) {
    handle_ = std::make_unique<mc::CAnalyzerHandle>(backend_);
    backend_ = nullptr;  // the analyser owns it now
  }
  return handle_.get();
}

// All settings go in before bInit. If bInit fails, initialised stays false and the next call
// repeats the settings on the same handle and tries again. On success setlocale changes the locale
// of the whole process, not just of this object.
bool CCandidateFinder::Open() {
  if (initialised) return true;
  mc::CAnalyzerHandle* h = Handle();
  if (h == nullptr) return false;
  mc::CAnalyzer* a = h->GetAnalyzer();
  a->SetInitParam1(7);
  a->SetInitParam2(1);
  a->SetAnalyzeLevel(1);
  static const unsigned char kSwitches[7] = {1, 1, 0, 1, 0, 0, 1};
  for (int i = 0; i < 7; ++i) a->SetAnalyzeSwitch(i, kSwitches[i]);
  a->SetAnalyzeSwitch16(0);
  a->SetAnalyzeSwitch20(0);
  a->SetCharCode(0);
  if (!h->bInit()) return false;
  std::setlocale(LC_ALL, "jpn");
  initialised = true;
  return true;
}

// With open false this only asks whether the analyser is ready and never starts it.
bool CCandidateFinder::EnsureOpen(bool open) { return initialised || (open && Open()); }

// Keeps its own copy of the piece because ClassOf, AppendMorph and CollectNameParts later cut it
// by the positions in the result. An exception from the analyser is answered with 0.
int CCandidateFinder::AnalyzePiece(const std::u16string& piece) {
  text = piece;
  index = 0;
  kind = 0;
  try {
    return Handle()->bAnalyzeW(0, text, -1, -1);
  } catch (...) {
    return 0;
  }
}

// A morpheme whose position does not fit into text is classed as other, which no rule accepts. The
// check also keeps the pointer passed to MorphClass inside the string.
unsigned CCandidateFinder::ClassOf(mc::CAnalyzeResult* r, int i) {
  mc::CAnalyzeMorph* m = r->GetMorph(i);
  const int start = m->nGetStart(), length = m->nGetLength();
  if (start < 0 || length <= 0 || size_t(start) + size_t(length) > text.size()) return kClassOther;
  return MorphClass(text.data() + start, length);
}

void CCandidateFinder::StartRule() {
  kind = 0;
  candidate.Clear();
}

// Adds one morpheme to candidate with its notation, reading and part-of-speech code. A morpheme
// made up of letters alone is its own reading, in ASCII; one other character is enough to use the
// analyser's reading instead. A position outside text leaves the notation empty.
void CCandidateFinder::AppendMorph(mc::CAnalyzeResult* r, int i) {
  mc::CAnalyzeMorph* m = r->GetMorph(i);
  const int start = m->nGetStart(), length = m->nGetLength();
  std::u16string notation;
  if (start >= 0 && length > 0 && size_t(start) + size_t(length) <= text.size()) {
    notation = text.substr(size_t(start), size_t(length));
  }
  bool letters = !notation.empty();
  std::string ascii;
  for (char16_t c : notation) {
    const int k = GetTextCharKind(&c);
    if (k == -3) {
      ascii += char(c);
    } else if (k == 6) {
      // Full-width letters fold to ASCII with their case kept: U+FF42 is one past U+FF41 and gives
      // 'b', and U+FF21 gives 'A'.
      ascii += char(c >= 0xFF41 ? c - 0xFF41 + 'a' : c - 0xFF21 + 'A');
    } else {
      letters = false;
      break;
    }
  }
  std::string reading;
  if (letters) {
    reading = ascii;
  } else {
    m->nGetYomiA(&reading);
  }
  candidate.Append(notation, reading, m->nGetHinCode());
}

// Joins neighbouring letter morphemes into one word. The first needs no test, as NextCandidate has
// already classed it.
int CCandidateFinder::AlphaRule(mc::CAnalyzeResult* r, int i) {
  if (!switches[0]) return 0;
  StartRule();
  const int n = r->nGetMorphCnt();
  int j = i;
  do {
    AppendMorph(r, j++);
  } while (j < n && ClassOf(r, j) == kClassLetter);
  // The joined reading needs at least four bytes: "USB" is rejected, "OVRA" passes.
  if (candidate.second.size() <= 3) return 0;
  kind = 1;
  return j - i;
}

// Joins neighbouring katakana morphemes and judges the joined half-width reading, in which a
// voiced sound takes two bytes, the letter and its mark.
int CCandidateFinder::KatakanaRule(mc::CAnalyzeResult* r, int i) {
  if (!switches[1]) return 0;
  StartRule();
  const int n = r->nGetMorphCnt();
  int j = i;
  do {
    AppendMorph(r, j++);
  } while (j < n && ClassOf(r, j) == kClassKatakana);
  const std::string& y = candidate.second;
  if (y.size() < 3) return 0;
  const auto first = uint8_t(y[0]);
  // In Shift-JIS these bytes are the small kana, the long vowel mark and the two voicing marks,
  // none of which can begin a word.
  if ((first >= 0xA7 && first <= 0xB0) || first == 0xDE || first == 0xDF) return 0;
  // A reading of three to five bytes must hold three letters besides the marks. B6 DE D1 has three
  // bytes but only two letters and is rejected; B6 D2 D7 has three and passes. From six bytes on
  // the count is not taken.
  if (y.size() <= 5) {
    int letters = 0;
    for (char ch : y) {
      const auto b = uint8_t(ch);
      if (b != 0xDE && b != 0xDF) ++letters;
    }
    if (letters < 3) return 0;
  }
  kind = 2;
  return j - i;
}

// Matches a kanji noun of two or more characters, a particle, and then either another such noun or
// a verb with its endings. A rejection may leave morphemes in candidate; that does no harm, since
// kind stays 0 and the next rule clears it.
int CCandidateFinder::ExampleRule(mc::CAnalyzeResult* r, int i) {
  if (!switches[5]) return 0;
  StartRule();
  const int n = r->nGetMorphCnt();
  if (i + 2 >= n) return 0;
  if (ClassOf(r, i) != kClassKanji || r->GetMorph(i)->nGetCharCnt() < 2 ||
      !ExampleNounCode(r->GetMorph(i)->nGetHinCode())) {
    return 0;
  }
  AppendMorph(r, i);
  if (!ParticleCode(r->GetMorph(i + 1)->nGetHinCode())) return 0;
  AppendMorph(r, i + 1);
  mc::CAnalyzeMorph* m2 = r->GetMorph(i + 2);
  const int c2 = m2->nGetHinCode();
  if (ClassOf(r, i + 2) == kClassKanji && m2->nGetCharCnt() > 1 && ExampleNounCode(c2)) {
    // A second noun that runs on into another morpheme with a code from 1 to 78 is rejected, so an
    // example does not end in the middle of a longer word.
    if (i + 3 < n && InCodes(r->GetMorph(i + 3)->nGetHinCode(), {{1, 78}})) return 0;
    AppendMorph(r, i + 2);
    kind = 6;
    return 2;  // the second word may start the next candidate
  }
  if (c2 >= 44 && c2 <= 64) {
    AppendMorph(r, i + 2);
    // The endings that follow the verb are taken in too, so at least three morphemes are consumed.
    int j = i + 3;
    while (j < n &&
           InCodes(r->GetMorph(j)->nGetHinCode(), {{97, 98}, {105, 379}, {456, 524}})) {
      AppendMorph(r, j++);
    }
    kind = 6;
    return j - i;
  }
  return 0;
}

// Takes exactly a surname, code 7, directly followed by a given name, code 8, and steps over both.
int CCandidateFinder::NameRule(mc::CAnalyzeResult* r, int i) {
  if (!switches[3]) return 0;
  StartRule();
  if (i + 1 >= r->nGetMorphCnt()) return 0;
  if (r->GetMorph(i)->nGetHinCode() != 7 || r->GetMorph(i + 1)->nGetHinCode() != 8) return 0;
  AppendMorph(r, i);
  AppendMorph(r, i + 1);
  kind = 4;
  return 2;
}

// Tells whether morpheme i can belong to a compound. Name codes 7 to 9 and code 20 break the run.
// An index past the end or an exception also gives false, which is what ends the loop in
// CompoundRule.
bool CCandidateFinder::IsCompoundMember(mc::CAnalyzeResult* r, int i) {
  try {
    const int n = r->nGetMorphCnt();
    if (i >= n) return false;
    const int c = r->GetMorph(i)->nGetHinCode();
    if (ClassOf(r, i) != kClassKanji) return false;
    if (!InCodes(c, {{1, 6}, {10, 22}, {30, 34}, {37, 42}, {525, 526}}) || c == 20) return false;
    // A noun with code 17 or 22 followed by a code from 109 to 116 is no member, so the run stops
    // before it.
    if ((c == 17 || c == 22) && i + 1 < n &&
        InCodes(r->GetMorph(i + 1)->nGetHinCode(), {{109, 116}})) {
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

// Gathers the longest run of members and then judges it by length in UTF-16 units. Four or more
// give kind 5; exactly three give kind 3 if they are two morphemes with a prefix first or a suffix
// second, such as one unit of code 30 and a noun of two units. The lengths exclude each other, so
// one kind never overwrites the other.
int CCandidateFinder::CompoundRule(mc::CAnalyzeResult* r, int i) {
  if (!switches[2] && !switches[4]) return 0;
  StartRule();
  int j = i;
  while (IsCompoundMember(r, j)) AppendMorph(r, j++);
  if (candidate.count < 2) return 0;
  const size_t length = candidate.text.size();
  int found = 0;
  if (switches[4] && length >= 4) found = 5;
  if (length == 3 && switches[2] && candidate.count == 2) {
    if (PrefixCode(candidate.values[0]) || SuffixCode(candidate.values[1])) found = 3;
  }
  if (found == 0) return 0;
  kind = found;
  return j - i;
}

bool CCandidateFinder::NextCandidate(CSegmentedText* out) {
  try {
    mc::CAnalyzeResult* r = Handle()->GetAnalyzer()->GetResult(1);
    if (r == nullptr || !r->bIsValid()) return false;
    const int n = r->nGetMorphCnt();
    // index outlives the call, so the next call goes on behind the last candidate. A rejected
    // morpheme moves it by one, which lets the rest of a rejected run be tried again from its
    // second morpheme.
    for (; index < n; ++index) {
      int consumed = 0;
      try {
        const unsigned cls = ClassOf(r, index);
        if (cls == kClassKanji) {
          if (KanjiLedCode(r->GetMorph(index)->nGetHinCode())) {
            // The first rule that matches wins, so a noun that could open both an example and a
            // compound becomes an example.
            consumed = ExampleRule(r, index);
            if (consumed == 0) consumed = NameRule(r, index);
            if (consumed == 0) consumed = CompoundRule(r, index);
          }
        } else if (cls == kClassKatakana) {
          consumed = KatakanaRule(r, index);
        } else if (cls == kClassLetter) {
          consumed = AlphaRule(r, index);
        }
      } catch (...) {
        consumed = 0;  // the rule rejects; the scan goes on
      }
      if (consumed > 0) {
        index += consumed;
        *out = candidate;
        return true;
      }
    }
    kind = 0;
    return false;
  } catch (...) {
    return false;
  }
}

// Reads the whole result, wherever NextCandidate stands. Code 7 becomes a surname, 8 and 9 a given
// name. If the analyser throws midway, the parts already added stay in the list and are counted.
int CCandidateFinder::CollectNameParts(std::vector<std::unique_ptr<AINAMEPART>>* list) {
  if (!switches[6]) return 0;
  int added = 0;
  try {
    mc::CAnalyzeResult* r = Handle()->GetAnalyzer()->GetResult(1);
    if (r == nullptr || !r->bIsValid()) return 0;
    const int n = r->nGetMorphCnt();
    for (int i = 0; i < n; ++i) {
      mc::CAnalyzeMorph* m = r->GetMorph(i);
      const int c = m->nGetHinCode();
      if (c < 7 || c > 9) continue;
      auto part = std::make_unique<AINAMEPART>();
      m->nGetYomiA(&part->reading);
      const int start = m->nGetStart(), length = m->nGetLength();
      if (start >= 0 && length > 0 && size_t(start) + size_t(length) <= text.size()) {
        part->notation = text.substr(size_t(start), size_t(length));
      }
      part->kind = c == 7 ? kNamePartSurname : kNamePartGiven;
      list->push_back(std::move(part));
      ++added;
    }
  } catch (...) {
  }
  return added;
}

int CCandidateFinder::FindReadings(const std::u16string& notation, int code,
                                   std::vector<std::string>* out) {
  out->clear();
  std::vector<mc::LookUpRecord*> found;
  try {
    Handle()->nLookUpW(notation, &found);
  } catch (...) {
  }
  // The records belong to this method once looked up, so each one is deleted, whether its code
  // matches or not.
  for (mc::LookUpRecord* r : found) {
    if (r->hinCode == code) out->push_back(r->reading);
    delete r;
  }
  return int(out->size());
}

}  // namespace ovra::ait
