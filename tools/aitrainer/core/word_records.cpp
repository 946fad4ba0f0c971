// The word-record builders of the learner and their supporting operations.
#include <cstring>

#include "platform/cp932.h"
#include "tools/aitrainer/core/ai_learner.h"

namespace ovra::ait {

namespace {

// Half-width katakana U+FF61-FF9F and their full-width partners.
const char16_t kFullOfHalf[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    u"マミムメモヤユヨラリルレロワン゛゜";
static_assert(sizeof(kFullOfHalf) / sizeof(char16_t) == 0xFF9F - 0xFF61 + 2);

struct SymbolPair {
  char16_t full, half;
};
constexpr SymbolPair kSymbolPairs[] = {
    {0x3000, u' '}, {u'！', u'!'}, {u'“', u'"'}, {u'”', u'"'}, {u'″', u'"'}, {u'＃', u'#'},
    {u'＄', u'$'}, {u'％', u'%'}, {u'＆', u'&'}, {u'’', u'\''}, {u'´', u'\''}, {u'′', u'\''},
    {u'（', u'('}, {u'）', u')'}, {u'＊', u'*'}, {u'＋', u'+'}, {u'，', u','}, {u'－', u'-'},
    {u'．', u'.'}, {u'／', u'/'}, {u'：', u':'}, {u'；', u';'}, {u'＜', u'<'}, {u'＝', u'='},
    {u'＞', u'>'}, {u'？', u'?'}, {u'＠', u'@'}, {u'［', u'['}, {u'￥', u'\\'}, {u'］', u']'},
    {u'＾', u'^'}, {u'＿', u'_'}, {u'｀', u'`'}, {u'‘', u'`'}, {u'｛', u'{'}, {u'｜', u'|'},
    {u'｝', u'}'}, {u'～', u'~'}, {u'￣', u'~'},
};

// The half-width form of full-width katakana U+30A1-30F6 (letter, then ﾞ or ﾟ when voiced).
const char16_t* HalfOfKatakana(char16_t c) {
  static const char16_t* const kHalf[] = {
      u"ｧ", u"ｱ", u"ｨ", u"ｲ", u"ｩ", u"ｳ", u"ｪ", u"ｴ", u"ｫ", u"ｵ",          // ァ-オ
      u"ｶ", u"ｶﾞ", u"ｷ", u"ｷﾞ", u"ｸ", u"ｸﾞ", u"ｹ", u"ｹﾞ", u"ｺ", u"ｺﾞ",  // カ-ゴ
      u"ｻ", u"ｻﾞ", u"ｼ", u"ｼﾞ", u"ｽ", u"ｽﾞ", u"ｾ", u"ｾﾞ", u"ｿ", u"ｿﾞ",  // サ-ゾ
      u"ﾀ", u"ﾀﾞ", u"ﾁ", u"ﾁﾞ", u"ｯ", u"ﾂ", u"ﾂﾞ", u"ﾃ", u"ﾃﾞ", u"ﾄ", u"ﾄﾞ",  // タ-ド
      u"ﾅ", u"ﾆ", u"ﾇ", u"ﾈ", u"ﾉ",                                     // ナ-ノ
      u"ﾊ", u"ﾊﾞ", u"ﾊﾟ", u"ﾋ", u"ﾋﾞ", u"ﾋﾟ", u"ﾌ", u"ﾌﾞ", u"ﾌﾟ", u"ﾍ", u"ﾍﾞ", u"ﾍﾟ",
      u"ﾎ", u"ﾎﾞ", u"ﾎﾟ",                                               // ハ-ポ
      u"ﾏ", u"ﾐ", u"ﾑ", u"ﾒ", u"ﾓ", u"ｬ", u"ﾔ", u"ｭ", u"ﾕ", u"ｮ", u"ﾖ",  // マ-ヨ
      u"ﾗ", u"ﾘ", u"ﾙ", u"ﾚ", u"ﾛ", u"ﾜ", u"ﾜ", u"ｲ", u"ｴ", u"ｦ", u"ﾝ",  // ラ-ン (ヮ ヰ ヱ)
      u"ｳﾞ", u"ｶ", u"ｹ",                                                // ヴ ヵ ヶ
  };
  static_assert(sizeof(kHalf) / sizeof(kHalf[0]) == 0x30F6 - 0x30A1 + 1);
  return kHalf[c - 0x30A1];
}

bool ReadingFits(const std::string& r) { return r.size() <= kAiMaxReading; }
bool NotationFits(const std::u16string& n) { return n.size() <= kAiMaxNotation; }

int CodeOf(const CSegmentedText& k, int i) {
  return i >= 0 && size_t(i) < k.values.size() ? k.values[size_t(i)] : 0;
}

bool SameText(const CSegmentedText& k, const CSegmentedText& v) { return k.text == v.text; }

}  // namespace

std::u16string ToFullWidth(const std::u16string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c < 0x20) continue;
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
      out += char16_t(c + 0xFEE0);
    } else if (c <= 0xFF) {
      for (const SymbolPair& p : kSymbolPairs) {
        if (p.half == c) {
          out += p.full;
          break;
        }
      }
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      char16_t f = kFullOfHalf[c - 0xFF61];
      const char16_t next = i + 1 < s.size() ? s[i + 1] : 0;
      if (next == 0xFF9E && ((c >= 0xFF76 && c <= 0xFF84) || (c >= 0xFF8A && c <= 0xFF8E))) {
        f = char16_t(f + 1);
        ++i;
      } else if (next == 0xFF9E && c == 0xFF73) {
        f = 0x30F4;
        ++i;
      } else if (next == 0xFF9F && c >= 0xFF8A && c <= 0xFF8E) {
        f = char16_t(f + 2);
        ++i;
      }
      out += f;
    } else {
      out += c;
    }
  }
  return out;
}

std::u16string ToHalfWidth(const std::u16string& s) {
  std::u16string out;
  for (char16_t c : s) {
    if (c >= 0x30A1 && c <= 0x30F6) {
      out += HalfOfKatakana(c);
    } else if ((c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
               (c >= 0xFF41 && c <= 0xFF5A)) {
      out += char16_t(c - 0xFEE0);
    } else {
      switch (c) {
        case 0x3000: out += u' '; break;
        case u'、': out += u','; break;
        case u'。': out += u'｡'; break;
        case u'「': out += u'｢'; break;
        case u'」': out += u'｣'; break;
        case u'゛': out += u'ﾞ'; break;
        case u'゜': out += u'ﾟ'; break;
        case u'・': out += u'･'; break;
        case u'ー': out += u'ｰ'; break;
        default: out += c; break;
      }
    }
  }
  return out;
}

std::string SetLetterCase(bool upper, const std::string& sjis) {
  std::string out = sjis;
  bool trail = false;
  for (char& ch : out) {
    const auto c = uint8_t(ch);
    if (trail) {
      trail = false;
    } else if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      trail = true;
    } else if (upper && c >= 'a' && c <= 'z') {
      ch = char(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      ch = char(c - 'A' + 'a');
    }
  }
  return out;
}

int HinshiFromMorph(int code) {
  struct Row {
    int lo, hi, hinshi;
  };
  static const Row kRows[] = {
      {1, 1, 1},    {7, 7, 2},    {8, 8, 3},    {9, 9, 4},    {10, 10, 5},  {11, 11, 6},
      {12, 12, 7},  {13, 13, 8},  {20, 20, 10}, {21, 21, 11}, {22, 22, 12}, {23, 23, 13},
      {24, 24, 14}, {26, 26, 15}, {27, 27, 16}, {28, 28, 17}, {29, 29, 18}, {30, 34, 19},
      {525, 525, 19}, {36, 36, 20}, {37, 42, 21}, {526, 526, 21}, {43, 43, 22}, {44, 44, 23},
      {46, 46, 24}, {48, 48, 25}, {50, 50, 26}, {52, 52, 27}, {54, 54, 28}, {56, 56, 29},
      {58, 58, 30}, {60, 60, 31}, {62, 62, 32}, {63, 64, 33}, {65, 65, 34}, {68, 70, 35},
      {71, 71, 36}, {72, 72, 37}, {75, 75, 38}, {76, 76, 39}, {77, 77, 40}, {78, 78, 41},
  };
  for (const Row& r : kRows) {
    if (code >= r.lo && code <= r.hi) return r.hinshi;
  }
  return 9;
}

int SuffixBaseCode(int code) {
  switch (code) {
    case 37:
    case 40:
    case 42:
    case 526: return 1;
    case 38: return 17;
    case 39: return 21;
    case 41: return 26;
    default: return code;
  }
}

void SetParticleFlags(int code, uint8_t flags[3]) {
  flags[0] = flags[1] = flags[2] = 0;
  switch (code) {
    case 281: flags[0] = 0x80; return;
    case 282: flags[0] = 0x40; return;
    case 283: flags[0] = 0x20; return;
    case 284: flags[0] = 0x10; return;
    case 290: flags[0] = 0x08; return;
    case 285: flags[0] = 0x04; return;
    case 286: flags[0] = 0x02; return;
    case 287: flags[0] = 0x01; return;
    case 288: flags[1] = 0x80; return;
    case 295: flags[1] = 0x40; return;
    case 304: flags[1] = 0x20; return;
    case 289:
    case 308:
    case 394: flags[2] = 0x80; return;
    default: break;
  }
  flags[1] = code >= 281 && code <= 379 ? 0x10 : 0x08;
}

int AlignBoundaries(const std::vector<int32_t>& p, int n, const std::vector<int32_t>& q, int qn,
                    std::vector<AlignedBoundary>* out) {
  out->clear();
  if (p.size() < size_t(n) + 1 || q.size() < size_t(qn) + 1) return 0;
  int i = 0, j = 0;
  if (p[0] == 0 && q[0] == 0) {
    out->push_back({0, 0, 0});
    i = j = 1;
  }
  while (i <= n && j <= qn) {
    if (p[size_t(i)] == q[size_t(j)]) {
      out->push_back({p[size_t(i)], i, j});
      ++i, ++j;
    } else if (p[size_t(i)] < q[size_t(j)]) {
      ++i;
    } else {
      ++j;
    }
  }
  return int(out->size());
}

std::u16string CAiLearner::MakeNotation(const CSegmentedText& k, int index, int count) const {
  int length = 0;
  const int start = k.GetPart(index, count, &length);
  std::u16string part = length > 0 ? k.text.substr(size_t(start), size_t(length)) : u"";
  if (finder.kind == 1 || finder.kind == 2) {
    if (widthMode == 1) return ToFullWidth(part);
    if (widthMode == 2) return ToHalfWidth(part);
  }
  return part;
}

int CAiLearner::AddAlphaWord(const CSegmentedText& k, const CSegmentedText& v) {
  if (v.count == 0) return 0;
  const std::string r = platform::cp932::FromUtf16(v.text);
  if (r.size() > kAiMaxReading || k.text.size() > kAiMaxNotation) return 0;
  auto w = std::make_unique<AIWORD>();
  w->kind = kAiAlpha;
  w->reading1 = SetLetterCase(bridge.CapsLock(), r);
  w->notation1 = MakeNotation(k, 0, k.count);
  w->class1 = HinshiFromMorph(CodeOf(k, k.count - 1));
  words.push_back(std::move(w));
  return 1;
}

int CAiLearner::AddKatakanaWord(const CSegmentedText& k, const CSegmentedText& v) {
  if (SameText(k, v) || !ReadingFits(k.second) || !NotationFits(k.text)) return 0;
  auto w = std::make_unique<AIWORD>();
  w->kind = kAiKatakana;
  w->reading1 = k.second;
  w->notation1 = MakeNotation(k, 0, k.count);
  int code = CodeOf(k, k.count - 1);
  if (code >= 392 && code <= 414) {
    w->class1 = 9;
  } else {
    if (k.count > 1) code = SuffixBaseCode(code);
    w->class1 = HinshiFromMorph(code);
  }
  words.push_back(std::move(w));
  return 1;
}

int CAiLearner::AddCompoundWord(const CSegmentedText& k, const CSegmentedText& v) {
  if (SameText(k, v) || k.count < 2) return 0;
  auto w = std::make_unique<AIWORD>();
  w->kind = kAiCompound;
  w->reading1 = k.ReadingOf(0);
  w->notation1 = MakeNotation(k, 0, 1);
  w->class1 = HinshiFromMorph(CodeOf(k, 0));
  w->reading2 = k.ReadingOf(1);
  w->notation2 = k.NotationOf(1);
  w->class2 = HinshiFromMorph(CodeOf(k, 1));
  w->suffixClass = HinshiFromMorph(SuffixBaseCode(CodeOf(k, 1)));
  if (!ReadingFits(w->reading1) || !ReadingFits(w->reading2) || !NotationFits(w->notation1) ||
      !NotationFits(w->notation2)) {
    return 0;
  }
  words.push_back(std::move(w));
  return 1;
}

int CAiLearner::AddPersonName(const CSegmentedText& k) {
  if (k.count != 2 || CodeOf(k, 0) != 7 || CodeOf(k, 1) != 8) return 0;
  const std::u16string s = k.NotationOf(0), g = k.NotationOf(1);
  if (!NotationFits(s) || !NotationFits(g)) return 0;
  std::vector<std::string> surnames, given;
  finder.FindReadings(s, 7, &surnames);
  finder.FindReadings(g, 8, &given);
  for (const std::string& sr : surnames) {
    if (!ReadingFits(sr)) continue;
    for (const std::string& gr : given) {
      if (!ReadingFits(gr)) continue;
      auto w = std::make_unique<AIWORD>();
      w->kind = kAiName;
      w->reading1 = sr;
      w->notation1 = s;
      w->class1 = 2;
      w->reading2 = gr;
      w->notation2 = g;
      w->class2 = 3;
      SetParticleFlags(0, w->particle);
      words.push_back(std::move(w));
    }
  }
  return words.empty() ? 0 : 1;
}

int CAiLearner::AddExample(const CSegmentedText& k, const CSegmentedText& v,
                           const uint8_t* attributes) {
  for (int i = 0; i < v.count && i < kBridgeAttrBytes; ++i) {
    if (attributes != nullptr && attributes[i] != 0) return 0;
  }
  if (k.count <= 2) return 0;
  const int particle = CodeOf(k, 1);
  if (particle < 281 || particle > 379) return 0;
  if (SameText(k, v)) return 0;
  const std::string r1 = k.ReadingOf(0), r2 = k.ReadingOf(2);
  const std::u16string n1 = k.NotationOf(0), n2 = k.NotationOf(2);
  if (!ReadingFits(r1) || !ReadingFits(r2) || !NotationFits(n1) || !NotationFits(n2)) return 0;
  auto w = std::make_unique<AIWORD>();
  w->kind = kAiExample;
  w->reading1 = r1;
  w->notation1 = n1;
  w->class1 = HinshiFromMorph(CodeOf(k, 0));
  SetParticleFlags(particle, w->particle);
  w->reading2 = r2;
  w->notation2 = n2;
  w->class2 = HinshiFromMorph(CodeOf(k, 2));
  words.push_back(std::move(w));
  return 1;
}

int CAiLearner::AddPair(const CSegmentedText& k, int i) {
  if (i < 0 || k.count < i + 2) return 0;
  const std::string r1 = k.ReadingOf(i), r2 = k.ReadingOf(i + 1);
  const std::u16string n1 = k.NotationOf(i), n2 = k.NotationOf(i + 1);
  if (!ReadingFits(r1) || !ReadingFits(r2) || !NotationFits(n1) || !NotationFits(n2)) return 0;
  auto w = std::make_unique<AIWORD>();
  w->kind = finder.kind;
  w->reading1 = r1;
  w->notation1 = n1;
  w->class1 = HinshiFromMorph(CodeOf(k, i));
  w->reading2 = r2;
  w->notation2 = n2;
  w->class2 = HinshiFromMorph(CodeOf(k, i + 1));
  SetParticleFlags(0, w->particle);
  words.push_back(std::move(w));
  return 1;
}

int CAiLearner::AddCompoundPairs(const CSegmentedText& k, const CSegmentedText& v) {
  if (v.count == 0) {
    for (int i = 0; i + 2 <= k.count; ++i) AddPair(k, i);
    return words.empty() ? 0 : 1;
  }
  std::vector<AlignedBoundary> z;
  const int zn = AlignBoundaries(k.wideOffsets, k.count, v.wideOffsets, v.count, &z);
  for (int p = 0; p + 1 < zn; ++p) {
    const int ci = z[size_t(p)].candidateIndex, vi = z[size_t(p)].conversionIndex;
    const int cj = z[size_t(p) + 1].candidateIndex, vj = z[size_t(p) + 1].conversionIndex;
    int aa = 0, ab = 0;
    const int as = k.GetPart(ci, cj - ci, &aa);
    const int bs = v.GetPart(vi, vj - vi, &ab);
    if (aa == 0 || ab == 0) break;
    if (aa == ab && k.text.compare(size_t(as), size_t(aa), v.text, size_t(bs), size_t(ab)) == 0) {
      continue;  // the module converts this stretch already
    }
    const int m = cj - ci;
    if (m == 1) {
      if (ci == k.count - 1) {
        AddPair(k, ci - 1);
        continue;
      }
      AddPair(k, ci);
    } else if (m == 2) {
      if (vj - vi != 1) AddPair(k, ci);
    } else {
      for (int d = 0; d <= m - 2; ++d) AddPair(k, ci + d);
      continue;
    }
    if (ci + 2 >= k.count) break;
  }
  return words.empty() ? 0 : 1;
}

}  // namespace ovra::ait
