// The proofreading checks that judge a clause by its head word, its attached words and its
// neighbours: style (ですます調 / である調), runs of the same particle, of modifiers and of
// negations, ら抜き forms with their correction, and passive forms. The driver calls them from
// the sentence's last clause backward with the open runs.
#include <algorithm>
#include <cstring>

#include "ime/core/bunsetsu_iter.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/proofreader.h"

namespace ovra::core {

using dic::DICCANDREC;

namespace {

// Vocabularies (reading rows in half-width katakana; lengths count the voiced marks).
constexpr const char* kDesuForms[] = {"ﾃﾞｼ", "ﾃﾞｽ", "ﾃﾞｼｮ"};
constexpr const char* kMasuForms[] = {"ﾏｾ", "ﾏｼ", "ﾏｽ", "ﾏｼｮ", "ﾏｽﾚ"};
constexpr const char* kPoliteWords[] = {"ﾅｻｲ", "ｿｳﾃﾞｽ"};

struct PARTICLEROW {
  const char* pattern;
  int limit;
  const char* exceptions[4];
};
constexpr PARTICLEROW kParticles[4] = {
    {"ﾉ", 2, {"ﾀﾞ", "ﾓ", nullptr, nullptr}},
    {"ﾃﾞ", 1, {"ﾉ", "ﾏ", "ﾖｳ", "ｿｳ"}},
    {"ｶﾞ", 2, {nullptr, nullptr, nullptr, nullptr}},
    {"ｦ", 1, {nullptr, nullptr, nullptr, nullptr}},
};

constexpr const char* kDemonstratives[] = {"ｱﾉ", "ｶﾉ", "ｺﾉ", "ｿﾉ", "ｺﾝﾅ", "ｿﾝﾅ", "ｶｸﾅﾙ",
                                           "ｺﾉｶﾝﾉ", "ｺﾉｼｭﾉ", "ｿﾉｶﾝﾉ", "ｿﾉｼｭﾉ"};
constexpr const char16_t* kExcludedForms[] = {u"ある", u"ない", u"なく"};
constexpr const char* kQuoteVerbs[] = {"ｲ", "ｶ", "ｲｴ", "ｵﾓ", "ｶﾀ", "ｵﾓｴ", "ｲｯﾃｲ"};

struct NICOMPOUND {
  const char* yomi;
  uint8_t mask;
  const char16_t* forms[2];
};
constexpr NICOMPOUND kNiCompounds[] = {
    {"ｵｹﾙ", 0x40, {u"おけ", u"於け"}},
    {"ｶﾝｽﾙ", 0x20, {u"かん", u"関"}},
    {"ｶｶﾜﾙ", 0x80, {u"かかわ", u"関わ"}},
};
constexpr const char* kAdverbialParticles[] = {"ﾔﾗ", "ｼｶ", "ﾎｶ", "ﾎﾄﾞ", "ﾊﾞｶﾘ"};
constexpr const char* kConjunctiveWords[] = {"ｼ",    "ﾃ",    "ﾃﾞ",   "ｶﾞ",   "ﾊﾞ",    "ｶﾗ",
                                             "ﾀﾒ",   "ﾀﾘ",   "ﾅﾘ",   "ﾃﾓ",   "ﾃﾞﾓ",   "ﾃﾞﾊ",
                                             "ｸｾﾆ",  "ｹﾄﾞ",  "ｹﾚﾄﾞ", "ﾓﾉﾅﾗ", "ｹﾚﾄﾞﾓ", "ﾄｺﾛﾃﾞ"};
// The negative endings of the misuse patterns, then those that only the negation check adds.
constexpr const char* kNegationExtra[] = {"ｽﾏﾇ", "ｽﾏﾅｲ", "ｽﾏﾅｶｯ", "ｽﾐﾏｾﾝ"};
constexpr const char* kSumanai[] = {"ｽﾏﾇ", "ｽﾏﾅｲ", "ｽﾏﾅｶｯ", "ｽﾐﾏｾﾝ"};

struct NEGHEAD {
  const char* yomi;
  const char16_t* form;
  bool strictOnly;
};
constexpr NEGHEAD kNegativeHeads[] = {
    {"ｱﾘｴ", u"有り得", false},  {"ｱﾘｴ", u"あり得", false},   {"ｲｼﾞｮｳ", u"異常", true},
    {"ｴｲｷｮｳ", u"影響", true},   {"ｵｺﾀﾘ", u"怠り", false},    {"ｶﾜﾘ", u"変わり", false},
    {"ｶﾝｹｲ", u"関係", true},    {"ｷｮｳﾐ", u"興味", true},     {"ｸﾛｳ", u"苦労", true},
    {"ｹﾞﾝｷ", u"元気", true},    {"ｼﾝﾊﾟｲ", u"心配", true},    {"ｼﾞｬ", u"じゃ", false},
    {"ｼﾞｼﾝ", u"自信", true},    {"ﾀｲｻ", u"大差", true},      {"ﾁｶﾞｲ", u"違い", true},
    {"ﾁｶﾞｲ", u"ちがい", true},  {"ﾋﾂﾖｳ", u"必要", true},     {"ﾏｯﾀｸ", u"全く", false},
    {"ﾏﾁｶﾞｲ", u"間違い", true}, {"ﾏﾁｶﾞｲ", u"まちがい", true}, {"ﾓﾝﾀﾞｲ", u"問題", true},
    {"ﾜｶﾝ", u"分かん", false},  {"ﾜｶﾝ", u"わかん", false},
};
constexpr const char* kConditionalEndings[] = {"ﾈﾊﾞ",   "ﾅｲﾄ",   "ﾅｷｬ",   "ﾅｸﾁｬ",
                                               "ﾅｸﾃﾊ",  "ﾅｹﾘｬ",  "ﾅｸﾁｬｱ", "ﾅｹﾚﾊﾞ"};
constexpr const char* kObligationEndings[] = {"ﾇﾄ",   "ﾈﾊﾞ",   "ﾅｲﾄ",   "ﾅｷｬ",   "ﾅｸﾁｬ",
                                              "ﾅｸﾃﾊ", "ﾅｹﾘｬ",  "ﾅｸﾁｬｱ", "ﾅｹﾚﾊﾞ"};
constexpr const char* kPassiveEndings[] = {"ﾚ", "ﾚﾙ", "ﾚﾚ", "ﾚﾛ", "ﾚﾖ"};

struct FORMALNOUN {
  const char* yomi;
  const char16_t* forms[3];  // none: any written form
};
constexpr FORMALNOUN kFormalNouns[] = {
    {"ｱｲﾀﾞ", {u"間", u"あいだ"}}, {"ｱﾀﾘ", {u"辺り", u"あたり"}}, {"ｱﾄ", {u"後"}},
    {"ｱﾏﾘ", {}},                  {"ｲｼﾞｮｳ", {u"以上"}},          {"ｳｴ", {u"上"}},
    {"ｳﾁ", {u"内"}},              {"ｵﾘｶﾗ", {u"折柄", u"折から"}}, {"ｶｷﾞﾘ", {u"限り"}},
    {"ｶﾀ", {u"方"}},              {"ｶﾝ", {u"間"}},               {"ｸﾗｲ", {u"位"}},
    {"ｸﾞﾗｲ", {u"位"}},            {"ｸﾚ", {u"暮れ"}},             {"ｺﾄ", {u"こと", u"事"}},
    {"ｺﾛ", {u"頃", u"ころ"}},     {"ｺﾞﾄ", {u"毎"}},              {"ｺﾞﾄｷ", {u"如き", u"ごとき"}},
    {"ｺﾞﾄｸ", {u"如く", u"ごとく"}}, {"ｻｲ", {u"際"}},             {"ｻﾅｶ", {u"さなか", u"最中"}},
    {"ｻﾏ", {u"様"}},              {"ｼﾞﾌﾞﾝ", {u"時分"}},          {"ｽｴ", {u"末"}},
    {"ｽﾝｾﾞﾝ", {u"寸前"}},         {"ﾀﾋﾞ", {u"度"}},              {"ﾀﾒ", {u"為", u"ため"}},
    {"ﾂﾓﾘ", {u"つもり"}},         {"ﾃﾏｴ", {u"手前"}},            {"ﾄｵﾘ", {u"通り", u"とおり"}},
    {"ﾄｷ", {u"時", u"とき"}},     {"ﾄｺﾛ", {u"所", u"ところ"}},   {"ﾄｼ", {u"年"}},
    {"ﾄﾀﾝ", {u"途端", u"とたん"}}, {"ﾄﾁｭｳ", {u"途中"}},          {"ﾉﾁ", {u"後", u"のち"}},
    {"ﾊｽﾞ", {u"筈", u"はず"}},    {"ﾊﾝﾒﾝ", {u"反面"}},           {"ﾊﾞｱｲ", {u"場合"}},
    {"ﾊﾞﾝ", {u"晩"}},             {"ﾋ", {u"日"}},                {"ﾌｳ", {u"風"}},
    {"ﾌﾞﾝ", {u"分"}},             {"ﾍﾝ", {u"辺"}},               {"ﾎｳ", {u"方", u"ほう"}},
    {"ﾎｶ", {u"外", u"他", u"ほか"}}, {"ﾎﾄﾞ", {u"程", u"ほど"}},   {"ﾏｴ", {u"前"}},
    {"ﾏｷﾞﾜ", {u"間際", u"まぎわ"}}, {"ﾏﾏ", {u"侭", u"儘", u"まま"}}, {"ﾏﾝﾏ", {u"まんま"}},
    {"ﾑﾈ", {u"旨"}},              {"ﾓﾉ", {u"物", u"もの"}},      {"ﾕｴ", {u"故", u"ゆえ"}},
    {"ﾖ", {u"夜"}},               {"ﾖｳ", {u"様"}},               {"ﾖｼ", {u"由"}},
    {"ﾜｹ", {u"訳"}},
};

template <size_t N>
bool AnyRowIs(const uint8_t* p, int n, const char* const (&rows)[N]) {
  for (const char* r : rows) {
    if (BytesAre(p, n, r)) return true;
  }
  return false;
}

bool StartsWithRow(const uint8_t* p, int n, const char* row) {
  uint8_t b[32];
  const int m = RowBytes(row, b);
  return m <= n && std::memcmp(p, b, size_t(m)) == 0;
}

bool FormStarts(const char16_t* form, int units, const char16_t* prefix) {
  int n = 0;
  while (prefix[n]) ++n;
  return form && n <= units && std::memcmp(form, prefix, size_t(n) * 2) == 0;
}

bool FormIs(const char16_t* form, int units, const char16_t* text) {
  int n = 0;
  while (text[n]) ++n;
  return form && n == units && std::memcmp(form, text, size_t(n) * 2) == 0;
}

// The current clause of an iterator, unpacked once for a check.
struct Clause {
  CBunsetsuIter* it;
  int pos;
  const BUNSETSUREC* rec;
  const uint8_t* r;  // record bytes
  const uint8_t* y;  // reading
  int len;           // reading length
  int tail;          // tail length
  int head;          // head reading length (the stem)
  const char16_t* form;
  int units;  // written form length

  explicit Clause(CBunsetsuIter& i) : it(&i), pos(i.nGetIndex()), rec(i.pGetRec()) {
    r = rec ? RecBytes(rec) : nullptr;
    y = i.pGetYomi();
    len = i.nGetYomiLen();
    tail = rec ? std::min<int>(rec->tailYomiLen, len) : 0;
    head = len - tail;
    form = i.pGetHyoki();
    units = i.nGetHyokiBytes() / 2;
  }
  bool ok() const { return rec && y; }
  uint8_t R(int k) const { return r[k]; }
  uint32_t flags() const { return KouseiFlags(rec); }
  int headUnits() const { return std::min<int>(rec->headHyokiLen / 2, units); }
};

bool HasClass(uint8_t cls, uint8_t bits) { return (cls & bits) && !(cls & 0x01); }

}  // namespace

// Shared clause tests ------------------------------------------------------------------------

bool bIsWordClause(CBunsetsuIter& it, int pos) {
  CBunsetsuIter at(it);
  at.Go(pos);
  const Clause c(at);
  if (!c.ok()) return false;
  const uint32_t f = c.flags();
  if (HasWordBits(f)) {
    const uint8_t b = c.R(16);
    if ((b & 0x80) || (b & 0x2C)) {
      if (c.R(10) & 0x80) return false;
      if ((b & 0x80) && c.head == 4 && BytesAre(c.y, 4, "ﾆｵｲﾃ") && c.R(0) == 8 &&
          FormStarts(c.form, c.units, u"において")) {
        return false;
      }
      return true;
    }
    return (b & 0x40) && c.R(23) == 0 && !(c.R(10) & 0x80);
  }
  if (f & 0x3C000000u) return f != 0x84000000u;
  if (f != 0x80000000u || c.tail == 0 || c.len == 0) return false;
  const uint8_t b = c.y[0];
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '"' || b == ')' || b == '>' ||
         b == ']' || b == '}' || b == 0xA3;
}

bool bEndsSentence(CBunsetsuIter& it, int pos) {
  CBunsetsuIter at(it);
  if (pos + 1 < at.nTotal()) {
    at.Go(pos + 1);
    if (at.nGetYomiLen() > 0) {
      const uint8_t b = at.pGetYomi()[0];
      const bool wordStart = b == '(' || (b >= '0' && b <= '9') || (b >= 0x41 && b <= 0x5B) ||
                             (b >= 0x61 && b <= 0x7B) || b == 0xA2 || b >= 0xA6;
      if (!wordStart) return true;
    }
  }
  at.Go(pos);
  const int len = at.nGetYomiLen();
  return len > 0 && IsKouseiSymbol(at.pGetYomi()[len - 1]);
}

int nParticleClass(CBunsetsuIter& it, int pos) {
  BUNSETSUREC* rec = it.pGetRec(pos);
  if (!rec || !HasWordBits(KouseiFlags(rec))) return -1;
  const int nib = RecBytes(rec)[11] >> 4;
  return nib != 0xF && nib >= 4 && nib <= 7 ? nib - 4 : -1;
}

bool bFormalNounHead(CBunsetsuIter& it, int pos, bool strict) {
  if (pos < 1) return false;
  CBunsetsuIter at(it);
  at.Go(pos);
  const Clause c(at);
  if (!c.ok() || c.tail == 0 || c.head > 5 || !HasWordBits(c.flags()) || c.R(16) <= 63) return false;
  bool formal = false;
  for (const FORMALNOUN& row : kFormalNouns) {
    if (!BytesAre(c.y, c.head, row.yomi)) continue;
    if (!row.forms[0]) {
      formal = true;
      break;
    }
    for (const char16_t* f : row.forms) {
      if (f && FormStarts(c.form, c.units, f)) formal = true;
    }
    if (formal) break;
  }
  if (!formal) return false;
  at.Go(pos - 1);
  const Clause p(at);
  if (!p.ok()) return false;
  if (p.R(17) & 0x40) return true;
  if (strict) {
    if (bIsWordClause(it, pos - 1) && p.tail > 0 && p.y[p.len - 1] == 0xC9) return true;  // ﾉ
    return p.flags() <= 0x1FFFFu && p.R(24) == 8;
  }
  return !bIsWordClause(it, pos - 1) || p.tail > 0;
}

bool bFollowedByWord(CBunsetsuIter& it, int pos) {
  CBunsetsuIter at(it);
  at.Go(pos);
  const Clause c(at);
  if (!c.ok()) return false;
  if (bIsWordClause(it, pos)) {
    if (c.tail == 1 && c.y[c.len - 1] == 0xC9) return true;
    const int nib = c.R(11) >> 4;
    if (nib >= 8 && nib <= 14 && c.tail <= 2) return true;
  } else if (c.R(17) & 0x40) {
    return true;
  }
  return pos + 1 < it.nTotal() && bIsWordClause(it, pos + 1);
}

int nEndsWithParticle(CBunsetsuIter& it, int pos, int p) {
  if (p < 0 || p > 3) return 0;
  CBunsetsuIter at(it);
  at.Go(pos);
  const Clause c(at);
  if (!c.ok()) return 0;
  uint8_t pat[8];
  const int pl = RowBytes(kParticles[p].pattern, pat);
  auto exceptionBefore = [&](int endAt) {
    for (const char* e : kParticles[p].exceptions) {
      if (!e) continue;
      uint8_t eb[8];
      const int el = RowBytes(e, eb);
      if (c.tail >= (c.len - endAt) + el && endAt - el >= c.head &&
          std::memcmp(c.y + endAt - el, eb, size_t(el)) == 0) {
        return true;
      }
    }
    return false;
  };
  const bool plain = bIsWordClause(it, pos) && !bFormalNounHead(it, pos, true);
  if (p != 2) {
    if (!plain || c.tail < pl || std::memcmp(c.y + c.len - pl, pat, size_t(pl)) != 0) return 0;
    return exceptionBefore(c.len - pl) ? 0 : 1;
  }
  const bool strong = plain || (c.R(21) & 0x10);
  if (c.tail == pl && std::memcmp(c.y + c.head, pat, size_t(pl)) == 0) return strong ? 1 : 0;
  if (c.tail > pl && std::memcmp(c.y + c.len - pl, pat, size_t(pl)) == 0 &&
      !exceptionBefore(c.len - pl)) {
    return strong ? 2 : 1;
  }
  return 0;
}

// Style -------------------------------------------------------------------------------------------

bool bPoliteTest(CBunsetsuIter& it, int count, const KOUSEIITEM* items, int* pos) {
  const Clause c(it);
  if (!c.ok() || count < 1) return false;
  bool allParticles = !(items[0].cls & 0x01);
  for (int k = 1; k < count; ++k) allParticles = allParticles && (items[k].cls & 0x01);
  if (allParticles && (c.R(18) & 0x80) && (c.R(20) & 0x08) && !(c.R(21) & 0x9B)) {
    *pos = items[0].pos;
    return true;
  }
  if (count < 2) return false;
  for (int k = count - 1; k >= 1; --k) {
    if (items[k].cls & 0x01) continue;
    const uint8_t* w = c.y + WordStart(items, k);
    const int n = WordLen(items, k);
    if (AnyRowIs(w, n, kDesuForms) || AnyRowIs(w, n, kMasuForms) || AnyRowIs(w, n, kPoliteWords)) {
      *pos = WordEnd(items, k);
      if (BytesAre(w, n, "ﾏｾ") && k + 1 < count &&
          (WordIs(c.y, items, k + 1, "ﾝ") || WordIs(c.y, items, k + 1, "ﾇ"))) {
        *pos = WordEnd(items, k + 1);
      }
      return true;
    }
  }
  const int he = items[0].pos;
  if ((c.R(17) & 0x02) && (items[0].cls & 0x40) && c.R(23) == 2 && count >= 3 &&
      WordLen(items, 1) == 1 && he >= 2 && BytesAre(c.y + he - 2, 3, "ﾃﾞｼ")) {
    if (WordIs(c.y, items, 2, "ﾀ") || WordIs(c.y, items, 2, "ﾃ") || WordIs(c.y, items, 2, "ﾀﾗ")) {
      *pos = WordEnd(items, 1);
      return true;
    }
  }
  return false;
}

namespace {

bool bIsPlainEnd(CBunsetsuIter& it, const Clause& c, int count, const KOUSEIITEM* items, int i) {
  const uint8_t cls = items[i].cls;
  if (cls & 0x04) {
    if ((cls & 0x08) && i + 1 < count && WordIs(c.y, items, i + 1, "ﾊﾞ")) return false;
    if (i == 0 && (c.R(16) & 0x40) && c.R(23) == 0) return false;
    return true;
  }
  if (i != 0 || !(c.R(18) & 0x40) || !(c.R(9) & 0x02) || c.R(23) != 0) return false;
  const uint8_t last = c.len > 0 ? c.y[c.len - 1] : 0;
  if (last == 0xA1 || last == '.') return true;
  if (c.pos + 1 < it.nTotal()) {
    const uint8_t* n = it.pGetYomi(c.pos + 1);
    if (n && it.nGetYomiLen(c.pos + 1) > 0) {
      return n[0] == '!' || n[0] == '.' || n[0] == '?' || n[0] == 0xA1;
    }
  }
  return false;
}

bool bPlainTest(CBunsetsuIter& it, const Clause& c, int count, const KOUSEIITEM* items, int* pos) {
  if (!bEndsSentence(it, c.pos)) return false;
  int i = count - 1;
  while (i > 0 && (items[i].cls & 0x01)) --i;
  if (bIsPlainEnd(it, c, count, items, i)) {
    *pos = WordEnd(items, i);
    if (i == 0 && (c.R(18) & 0x40) && (c.R(9) & 0x02) && (items[0].cls & 0x04)) {
      *pos = std::max(0, items[0].pos - c.R(23));
    }
    return true;
  }
  if (i == 0) {
    if ((c.R(18) == 0 && !(c.R(17) & 0x03)) || ((c.R(16) & 0x40) && c.R(23) == 0)) {
      if (!bIsWordClause(it, c.pos) && c.flags() != 0x80000000u) return false;
      if (count >= 2 && WordIs(c.y, items, 1, "ｶ") && (items[1].cls & 0x03)) {
        *pos = items[0].pos;
        return true;
      }
      if (count >= 3 && WordIs(c.y, items, 1, "ﾉ") && items[2].cls == 3) {
        *pos = WordEnd(items, 1);
        return true;
      }
      if (count >= 2 && WordIs(c.y, items, 1, "ﾅﾉ")) {
        const bool after = count == 2 || items[2].cls == 3 ||
                           (WordIs(c.y, items, 2, "ﾆ") && items[2].cls == 0x21) ||
                           WordIs(c.y, items, 2, "ﾃﾞ");
        if (after) {
          *pos = WordEnd(items, 1) - 1;
          return true;
        }
      }
      return false;
    }
    if ((c.R(18) & 0x08) && c.head == 1 && c.y[0] == 0xBD) return false;  // ｽ
  }
  if (i + 1 < count && (items[i].cls & 0x30) && items[i + 1].cls != 0) {
    const uint8_t next = items[i + 1].cls;
    if (WordIs(c.y, items, i + 1, "ﾉ") && (items[i].cls & 0x10) && (next & 0x01)) {
      if (i + 2 < count && items[i + 2].cls == 3) {
        *pos = WordEnd(items, i + 1);
        return true;
      }
      return false;
    }
    if (((next & 0x01) && (next & 0x02)) || ((items[i].cls & 0x10) && WordIs(c.y, items, i + 1, "ﾃﾓ"))) {
      *pos = WordEnd(items, i);
      return true;
    }
    const uint8_t* w = c.y + WordStart(items, i + 1);
    if ((next == 1 && !AnyRowIs(w, WordLen(items, i + 1), kAdverbialParticles)) || next == 5) {
      *pos = WordEnd(items, i);
      return true;
    }
  }
  if (i == count - 1 && (items[i].cls & 0x20)) {
    *pos = WordEnd(items, i);
    return true;
  }
  return false;
}

}  // namespace

bool CHenkanEngine::bCheckStyle(CBunsetsuIter& it, int count, const KOUSEIITEM* items,
                                KOUSEIRUN& run) {
  const int s = pContext->optKouseiBuntai;
  styleFound = 0;
  const Clause c(it);
  if (!c.ok() || count < 1) return false;
  auto apply = [&](int t) {
    if (s == 1) {
      if (t == 2) {
        run.styleKind = 2;
        run.styleClause = int16_t(c.pos);
        run.styleFound = styleFound;
      } else if (t == 1 && run.styleKind == 2) {
        run.styleKind = 0;
        nReportKousei(it, run.styleClause, kMsgStyleChange);
        return true;
      }
    } else if (s == 2 && t == 1) {
      nReportKousei(it, c.pos, kMsgDesuMasu);
      return true;
    } else if (s == 3 && t == 2) {
      nReportKousei(it, c.pos, kMsgDearu);
      return true;
    }
    return false;
  };
  int at = 0;
  int t = 0;
  if (bPoliteTest(it, count, items, &at)) {
    t = 1;
  } else if (s != 2 && bPlainTest(it, c, count, items, &at)) {
    t = 2;
  }
  styleFound = int16_t(t ? at : 0);
  bool reported = apply(t);
  if (!reported && HasWordBits(c.flags()) && (c.R(11) & 0x70) && c.R(11) >= 0x10 && c.R(11) <= 0x2F) {
    reported = apply(1);
  }
  return reported;
}

// Particle runs -----------------------------------------------------------------------------------

bool CHenkanEngine::bCheckParticleRun(CBunsetsuIter& it, int count, const KOUSEIITEM* items,
                                      KOUSEIRUN& run) {
  (void)count;
  (void)items;
  const Clause c(it);
  if (!c.ok()) return false;
  const int opt = pContext->optKouseiJoshi;
  bool reported = false;
  auto grow = [&](int k) {
    run.particleCount = int16_t(run.particleCount + k);
    const int p = run.particle;
    if ((opt & (1 << p)) && run.particleCount > kParticles[p].limit) {
      nReportKousei(it, run.particleFirst, kMsgParticle[p]);
      run.particleCount = 0;
      reported = true;
    }
  };
  if (run.particleCount > 0) {
    if (c.tail == 0) {
      if (!(bIsWordClause(it, c.pos) && !bFormalNounHead(it, c.pos, true))) run.particleCount = 0;
    } else {
      const int k = nEndsWithParticle(it, c.pos, run.particle);
      if (k) grow(k);
      else run.particleCount = 0;
    }
  }
  if (run.particleCount == 0 && c.tail > 0) {
    for (int p = 0; p < 4; ++p) {
      const int k = nEndsWithParticle(it, c.pos, p);
      if (!k) continue;
      run.particleCount = int16_t(k);
      run.particle = int16_t(p);
      run.particleFirst = int16_t(c.pos);
      break;
    }
  }
  if (HasWordBits(c.flags()) && c.R(11) >= 16) {
    const int pc = nParticleClass(it, c.pos);
    if (run.particleCount > 0 && pc == run.particle) {
      grow(1);
    } else {
      run.particleCount = 0;
      if (pc >= 0) {
        run.particleCount = 1;
        run.particle = int16_t(pc);
        run.particleFirst = int16_t(c.pos);
      }
    }
  }
  return reported;
}

// Modifier runs -----------------------------------------------------------------------------------

bool bModifierForm(CBunsetsuIter& it, int count, const KOUSEIITEM* items) {
  const Clause c(it);
  if (!c.ok() || count < 1) return false;
  auto excluded = [&]() {
    for (const char16_t* f : kExcludedForms) {
      if (FormIs(c.form, c.units, f)) return true;
    }
    return false;
  };
  if (c.R(17) & 0x40) return !excluded() && !AnyRowIs(c.y, c.len, kDemonstratives);
  const int last = count - 1;
  if (!HasClass(items[last].cls, 0x10) || excluded()) return false;
  const uint8_t* w = c.y + WordStart(items, last);
  const int n = WordLen(items, last);
  if (n == 2 && (BytesAre(w, n, "ｱﾙ") || BytesAre(w, n, "ﾅｲ") || BytesAre(w, n, "ﾅｸ"))) {
    return last >= 1 && HasClass(items[last - 1].cls, 0x80);
  }
  return true;
}

namespace {

bool bQuoteVerbClause(const Clause& c) {
  if (c.len < 2 || c.y[0] != 0xC4 || !FormStarts(c.form, c.units, u"と")) return false;  // ﾄ
  for (const char* row : kQuoteVerbs) {
    uint8_t b[8];
    const int n = RowBytes(row, b);
    if (c.head == n + 1 && std::memcmp(c.y + 1, b, size_t(n)) == 0) return true;
  }
  return false;
}

bool bQuotationEnd(const Clause& c, int count, const KOUSEIITEM* items) {
  const uint8_t cl = items[count - 1].cls;
  if (HasClass(cl, 0x10)) {
    if (bQuoteVerbClause(c)) return true;
    if (count < 3) return false;
    for (int k = 1; k <= count - 2; ++k) {
      if (!(items[k].cls & 0x01)) continue;
      const bool teAfterCont = (WordIs(c.y, items, k, "ﾃ") || WordIs(c.y, items, k, "ﾃﾞ")) &&
                               HasClass(items[k - 1].cls, 0x40);
      if (!teAfterCont) return true;
    }
    return false;
  }
  return bQuoteVerbClause(c) && (c.R(17) & 0x40);
}

const NICOMPOUND* NiCompound(const Clause& c) {
  for (const NICOMPOUND& row : kNiCompounds) {
    uint8_t b[8];
    const int n = RowBytes(row.yomi, b);
    if (c.len != n || !(c.R(18) & row.mask) || std::memcmp(c.y, b, size_t(n)) != 0) continue;
    if (FormStarts(c.form, c.units, row.forms[0]) || FormStarts(c.form, c.units, row.forms[1])) return &row;
  }
  return nullptr;
}

}  // namespace

bool CHenkanEngine::bCheckModifierRun(CBunsetsuIter& it, int count, const KOUSEIITEM* items,
                                      KOUSEIRUN& run) {
  const Clause c(it);
  if (!c.ok()) return false;
  const bool pending = run.modNiPending;
  run.modNiPending = false;
  const bool word = bIsWordClause(it, c.pos);
  if (!pending) {
    if (c.tail == 0 && count <= 1 && run.modCount > 0 && c.pos + 1 < it.nTotal() &&
        bIsWordClause(it, c.pos + 1)) {
      return false;
    }
    if (NiCompound(c)) {
      run.modNiPending = true;
      if (run.modCount == 0) run.modFirst = int16_t(c.pos);
      return false;
    }
  }
  const bool m = word && bFormalNounHead(it, c.pos, false);
  bool modifier = false;
  if (!m && count >= 1) {
    if (pending) {
      modifier = word && c.tail == 1 && c.y[c.head] == 0xC6 &&  // ﾆ
                 (!HasWordBits(c.flags()) || count == 2);
    } else if (word && c.tail == 3 && BytesAre(c.y + c.head, 3, "ﾆﾖﾙ")) {
      modifier = true;
    } else {
      modifier = bModifierForm(it, count, items) && !(run.modCount < 2 && bQuotationEnd(c, count, items));
    }
  }
  bool reported = false;
  auto report = [&]() {
    const int f = run.modFirst;
    if (run.modNoSeen && f >= 0 && !bEndsSentence(it, f) && bFollowedByWord(it, f)) {
      nReportKousei(it, f, kMsgModifiers);
      reported = true;
    }
    run.modCount = 0;
    run.modNoSeen = false;
  };
  auto countClause = [&]() {
    if (run.modCount == 0 && !pending) run.modFirst = int16_t(c.pos);
    ++run.modCount;
    if (run.modCount == 1 && (run.modFirst < 0 || bEndsSentence(it, run.modFirst) ||
                              !bFollowedByWord(it, run.modFirst))) {
      run.modCount = 0;
    }
  };
  const bool endsInNo = word && c.tail == 1 && c.y[c.len - 1] == 0xC9 &&  // ﾉ
                        (!HasWordBits(c.flags()) || (count == 2 && (items[1].cls & 0x01)));
  if (modifier && run.modCount > 1) {
    report();
  } else if (!modifier) {
    if (!pending && !m && endsInNo) {
      run.modNoSeen = true;
      countClause();
    } else {
      run.modCount = 0;
      run.modNoSeen = false;
    }
  } else {
    countClause();
  }
  const int b11 = c.R(11);
  if (HasWordBits(c.flags()) && b11 >= 16 && b11 <= 239) {
    run.modNiPending = false;
    if ((b11 & 0x80) && run.modCount > 1) {
      report();
    } else if (!(b11 & 0x80) && (pending || nParticleClass(it, c.pos) != 0)) {
      run.modCount = 0;
      run.modNoSeen = false;
    } else if (!(b11 & 0x80)) {
      countClause();
      if (nParticleClass(it, c.pos) == 0) run.modNoSeen = true;
    }
  }
  return reported;
}

// Negation runs ---------------------------------------------------------------------------------

namespace {

struct NegationWalk {
  CHenkanEngine* engine;
  CBunsetsuIter& it;
  const Clause& c;
  int count;
  const KOUSEIITEM* items;

  const uint8_t* W(int e) const { return c.y + WordStart(items, e); }
  int L(int e) const { return WordLen(items, e); }
  uint8_t Cls(int e) const { return items[e].cls; }
  bool Is(int e, const char* row) const { return e >= 0 && e < count && BytesAre(W(e), L(e), row); }

  bool bSumanai() const {
    const bool sumaForm = (StartsWithRow(c.y, c.len, "ｽﾏ") || StartsWithRow(c.y, c.len, "ｽﾐ")) &&
                          FormStarts(c.form, c.units, u"す");
    if (sumaForm) {
      for (const char* r : kSumanai) {
        if (StartsWithRow(c.y, c.len, r)) return true;
      }
    }
    if (FormStarts(c.form, c.units, u"申し訳")) return true;
    if (StartsWithRow(c.y, c.len, "ｱﾘﾏｾ") && c.pos >= 1) {
      CBunsetsuIter at(it);
      at.Go(c.pos - 1);
      if (FormStarts(at.pGetHyoki(), at.nGetHyokiBytes() / 2, u"申し訳")) return true;
      if (BytesAre(at.pGetYomi(), at.nGetYomiLen(), "ﾁｶﾞｲ")) return true;
    }
    return false;
  }

  bool bPrevStartsMoushiwake() const {
    if (c.pos < 1) return false;
    CBunsetsuIter at(it);
    at.Go(c.pos - 1);
    const int u = at.nGetHyokiBytes() / 2;
    return u > 3 && FormStarts(at.pGetHyoki(), u, u"申し訳");
  }

  bool bNegation(int e, bool strict) const {
    if (e > 0) {
      bool neg = false;
      for (const char* r : kNegativeEndings) neg = neg || BytesAre(W(e), L(e), r);
      for (const char* r : kNegationExtra) neg = neg || BytesAre(W(e), L(e), r);
      if (!neg) return false;
      if (Is(e, "ﾝ") && !(Cls(e) & 0x30)) return false;
      if ((Is(e, "ﾇ") || Is(e, "ﾝ") || Is(e, "ﾅｲ")) && bSumanai()) return false;
      return true;
    }
    // The head: ない itself, or a word that makes a negation with ない.
    if (!(c.R(18) & 0x02) || c.head < 1 || c.y[c.head - 1] != 0xC5) return false;  // ﾅ
    const int hu = c.headUnits();
    if (hu < 1 || !(c.form[hu - 1] == u'な' || c.form[hu - 1] == u'無')) return false;
    if (bPrevStartsMoushiwake()) return false;
    if (c.head == 1) {
      // 無くなる is no negation.
      if (c.len >= 4 && BytesAre(c.y, 3, "ﾅｸﾅ") &&
          (c.y[3] == 0xAF || (c.y[3] >= 0xD7 && c.y[3] <= 0xDB))) {
        return false;
      }
      return true;
    }
    if (strict && (c.R(13) & 0x07) == 1) return c.form[hu - 1] == u'無';
    for (const NEGHEAD& row : kNegativeHeads) {
      if (row.strictOnly && !strict) continue;
      uint8_t b[16];
      const int n = RowBytes(row.yomi, b);
      if (c.head != n + 1 || std::memcmp(c.y, b, size_t(n)) != 0) continue;
      if (FormStarts(c.form, c.units, row.form)) return true;
    }
    return false;
  }

  bool bContextEnd(int e) const {
    if (e == 0) {
      if (c.R(17) & 0x20) return true;
      if (!(bIsWordClause(it, c.pos) || (c.R(16) & 0x80))) return false;
      const auto headIs = [&](const char* yomi, std::initializer_list<const char16_t*> forms) {
        if (!BytesAre(c.y, c.head, yomi)) return false;
        for (const char16_t* f : forms) {
          if (FormStarts(c.form, c.units, f)) return true;
        }
        return false;
      };
      if (headIs("ﾀﾒ", {u"ため", u"為"}) || headIs("ﾊｽﾞ", {u"はず", u"筈"}) ||
          headIs("ﾎｶ", {u"ほか", u"外", u"他"})) {
        return true;
      }
      return !bFormalNounHead(it, c.pos, false);
    }
    if (Cls(e) == 0) {
      if (Is(e, "ﾀﾒ") || Is(e, "ﾊｽﾞ") || Is(e, "ﾀﾞｹ")) return true;
      if (Is(e, "ﾜｹ")) return !(Is(e + 1, "ﾃﾞﾊ") || Is(e + 1, "ｼﾞｬ") || Is(e + 1, "ｼﾞｬｱ"));
    }
    if (Cls(e) == 1 && Is(e, "ｶﾓ")) return true;
    return false;
  }

  bool bNextStartsQuestion() const {
    if (c.pos + 1 >= it.nTotal()) return false;
    CBunsetsuIter at(it);
    at.Go(c.pos + 1);
    return at.nGetYomiLen() > 0 && (at.pGetYomi()[0] == '?' || at.pGetYomi()[0] == '!');
  }

  bool bQuestion(int e) const {
    if (HasClass(Cls(e), 0x80)) {
      if (L(e) != 3 || e + 2 >= count || L(e + 1) != 1 || L(e + 2) != 1) return false;
      return BytesAre(W(e), 5, "ﾅｶﾛｳｶ");
    }
    int k;
    if (HasClass(Cls(e), 0x20)) {
      k = e + 1;
    } else if (HasClass(Cls(e), 0x40) && e + 1 < count && L(e) + L(e + 1) == 4 &&
               BytesAre(W(e), 4, "ﾅｶｯﾀ")) {
      k = e + 2;
    } else {
      return false;
    }
    for (;;) {
      if (k >= count) return bNextStartsQuestion();
      if (L(k) == 1) {
        if (Is(k, "ｶ")) return true;
        if (Is(k, "ﾉ") || Is(k, "ﾝ")) {
          ++k;
          continue;
        }
        return false;
      }
      if (Is(k, "ﾃﾞｽ")) {
        ++k;
        continue;
      }
      if ((Is(k, "ﾀﾞﾛ") || Is(k, "ﾃﾞｼｮ")) && Is(k + 1, "ｳ")) {
        k += 2;
        continue;
      }
      if (Is(k, "ﾀﾞ")) {
        if (Is(k + 1, "ｯｹ")) return true;
        ++k;
        continue;
      }
      return W(k)[0] == 0xB6 && (L(k) == 1 || Cls(k) == 3);  // ｶ
    }
  }

  bool bObligationNi(int e) const {
    bool afterNi = false;
    if (e == 0) {
      if (c.pos >= 2) {
        CBunsetsuIter p1(it), p2(it);
        p1.Go(c.pos - 1);
        p2.Go(c.pos - 2);
        const BUNSETSUREC* r1 = p1.pGetRec();
        const BUNSETSUREC* r2 = p2.pGetRec();
        if (r1 && r2) {
          const uint8_t* b1 = RecBytes(r1);
          const int l2 = p2.nGetYomiLen();
          afterNi = b1[1] == b1[23] && b1[21] >= 64 && r2->tailYomiLen > 0 && l2 > 0 &&
                    p2.pGetYomi()[l2 - 1] == 0xC6;
        }
      }
    } else if (e == 1) {
      if (c.R(21) >= 64 && c.pos >= 1) {
        CBunsetsuIter p1(it);
        p1.Go(c.pos - 1);
        const int l1 = p1.nGetYomiLen();
        afterNi = p1.pGetRec() && p1.pGetRec()->tailYomiLen > 0 && l1 > 0 &&
                  p1.pGetYomi()[l1 - 1] == 0xC6;
      }
    } else if (e >= 3) {
      afterNi = HasClass(Cls(e - 1), 0xFF) && Cls(e - 1) >= 64 && W(e - 2)[0] == 0xC6;
    }
    if (!afterNi) return false;
    int from = e == 0 ? 0 : WordStart(items, e);
    int end = c.len;
    if (end > from) {
      const uint8_t t = c.y[end - 1];
      if (t == 0xA4 || t == 0xA1 || t == ',' || t == '.') --end;
    }
    bool row = false;
    for (const char* r : kObligationEndings) row = row || BytesAre(c.y + from, end - from, r);
    if (!row) return false;
    if (c.pos + 1 < it.nTotal()) {
      BUNSETSUREC* next = it.pGetRec(c.pos + 1);
      if (next && RecBytes(next)[18] > 3) return false;
    }
    return true;
  }

  bool bAdjacency(int e, int s) const {
    if (e != count - 1) return false;
    if (HasClass(Cls(e), 0x20) && s == c.pos + 1) {
      BUNSETSUREC* next = it.pGetRec(s);
      if (next && (RecBytes(next)[22] & 0x20)) return true;
    }
    if (HasClass(Cls(e), 0x40)) {
      if (s == c.pos + 1) {
        CBunsetsuIter at(it);
        at.Go(s);
        const Clause n(at);
        if (n.ok() && (n.R(18) & 0x02) && n.head == 1 && n.y[0] == 0xC5) return false;
      }
      return true;
    }
    return false;
  }

  bool bConditional(int s, int e) const {
    if (c.pos + 1 >= it.nTotal()) return false;
    const int from = e == 0 ? std::max(0, c.head - 1) : WordStart(items, e);
    const uint8_t* rest = c.y + from;
    const int rn = c.len - from;
    if (s == c.pos) {
      for (const char* row : kConditionalEndings) {
        uint8_t b[16];
        const int n = RowBytes(row, b);
        if (n > rn || std::memcmp(rest, b, size_t(n)) != 0) continue;
        return rn - n >= 2 && (BytesAre(rest + n, 2, "ﾅﾗ") || BytesAre(rest + n, 2, "ｲｹ"));
      }
      return false;
    }
    if (s != c.pos + 1) return false;
    CBunsetsuIter at(it);
    at.Go(s);
    const Clause n(at);
    if (!n.ok()) return false;
    const uint8_t first = rn > 0 ? rest[0] : 0;
    if (first == 0xC5 || first == 0xC8) {  // ﾅ ﾈ
      const int hu = n.headUnits();
      const bool nara = n.head == 1 && hu == 1 && FormStarts(n.form, n.units, u"なら");
      const bool ike = n.head == 2 && hu == 2 && FormStarts(n.form, n.units, u"いけ");
      if (nara || ike) {
        for (const char* row : kConditionalEndings) {
          if (BytesAre(rest, rn, row)) return true;
        }
      }
    }
    if (e > 0 && BytesAre(rest, rn, "ｻﾞﾙｦ") && n.head == 1 && n.y[0] == 0xB4 && n.headUnits() == 1 &&
        (n.form[0] == u'得' || n.form[0] == u'え')) {
      return true;
    }
    for (const char* neg : {"ﾅｲ", "ﾅｶｯﾀ", "ﾇ", "ﾝ"}) {
      uint8_t b[16];
      const int k = RowBytes(neg, b);
      if (k > rn || std::memcmp(rest, b, size_t(k)) != 0) continue;
      int at2 = k;
      if (at2 < rn && rest[at2] == 0xC9) ++at2;  // ﾉ
      if (BytesAre(rest + at2, rn - at2, "ｶﾓ")) return true;
    }
    return false;
  }

  bool bConjunctive(int e) const {
    if (e < 1) return false;
    const uint8_t prev = Cls(e - 1);
    const int rest = c.len - WordStart(items, e);
    if (HasClass(prev, 0x30) && (W(e)[0] == 0xC9 || W(e)[0] == 0xDD) &&
        (BytesAre(W(e), rest, "ﾉﾆ") || BytesAre(W(e), rest, "ﾉﾃﾞ") || BytesAre(W(e), rest, "ﾝﾃﾞ"))) {
      return true;
    }
    const uint8_t cl = Cls(e);
    if (cl == 0x11) return true;
    if (cl == 5) return HasClass(prev, 0x20) && e == count - 1;
    if (cl == 0x21 && W(e)[0] == 0xC6) {
      return e >= 2 && Is(e - 1, "ｽﾞ") && Cls(e - 1) == 0x40;
    }
    if (cl != 1) return false;
    if (Is(e, "ﾅｶﾞﾗ")) return true;
    if (Is(e, "ﾅﾗ") && HasClass(prev, 0x20)) return true;
    if (HasClass(prev, 0x40)) return Is(e, "ｯﾃ") || Is(e, "ﾁｬ") || Is(e, "ﾁｬｱ");
    if (prev == 0 || (prev & 0x01)) return false;
    for (const char* r : kConjunctiveWords) {
      if (Is(e, r)) return true;
    }
    return false;
  }
};

}  // namespace

bool CHenkanEngine::bCheckNegationRun(CBunsetsuIter& it, int count, const KOUSEIITEM* items,
                                      KOUSEIRUN& run) {
  const Clause c(it);
  if (!c.ok() || count < 1) return false;
  NegationWalk w{this, it, c, count, items};
  for (int e = count - 1; e >= 0; --e) {
    if (run.negSeen) {
      if (w.bContextEnd(e)) {
        run.negSeen = false;
        continue;
      }
      if (e > 0 && (w.Cls(e) & 0x01)) {
        if (w.Cls(e) == 3) {
          run.negSeen = false;
          continue;
        }
        if (w.bConjunctive(e)) {
          const bool te = (w.Is(e, "ﾃ") || w.Is(e, "ﾃﾞ")) && HasClass(w.Cls(e - 1), 0x40) &&
                          !w.bNegation(e - 1, true);
          if (!te) {
            run.negSeen = false;
            continue;
          }
        } else if (w.Cls(e) != 0x81) {
          continue;
        }
      }
    }
    if (!w.bNegation(e, run.negSeen)) continue;
    if (!run.negSeen) {
      if (!(w.bQuestion(e) || w.bObligationNi(e))) run.negSeen = true;
      run.negFirst = int16_t(c.pos);
      continue;
    }
    if (w.bAdjacency(e, run.negFirst)) {
      run.negFirst = int16_t(c.pos);
      continue;
    }
    run.negSeen = false;
    if (w.bConditional(run.negFirst, e) || w.bQuestion(e)) return false;
    nReportKousei(it, run.negFirst, kMsgNegations);
    return true;
  }
  return false;
}

// ら抜き ---------------------------------------------------------------------------------------

namespace {

// A one-row verb whose written head ends in れ where the same word without that れ is a one-row
// verb of the dictionary (見れる: 見る, 着れる: 着る; 入れる and 切れる stay, 入る and 切る being
// five-row verbs), or 来れる: the potential form without ら. Dictionaries that mark such words do
// so in attribute byte 3; ours are made from word lists that do not, so the form is recognised
// here. The dictionary keeps a verb under its stem (見 for 見る; 来 reads ｸ as the head of 来る).
bool bRanukiWord(CHenkanEngine& e, const Clause& c) {
  const int hu = c.headUnits();
  if (!(c.R(18) & 0x40) || c.head < 2 || c.y[c.head - 1] != 0xDA || hu < 2 || c.form[hu - 1] != u'れ') {
    return false;
  }
  const int n = c.head - 1;
  if (n > 32) return false;
  uint8_t yomi[33] = {};
  std::memcpy(yomi, c.y, size_t(n));
  uint8_t wanted = 0x40;
  if (n == 1 && yomi[0] == 0xBA && hu >= 2 && c.form[0] == u'来') {  // ｺﾚ
    yomi[0] = 0xB8;                                                 // ｸ
    wanted = 0x04;
  }
  DICCANDREC rec;
  std::memset(&rec, 0, sizeof(rec));
  char16_t hyoki[66] = {};
  uint8_t cond[16];
  uint8_t attr[16] = {};
  std::memset(cond, 0xFF, sizeof(cond));
  rec.pYomi = yomi;
  rec.pHyoki = hyoki;
  rec.pCond = cond;
  rec.pAttr = attr;
  // A form already corrected (見られる) keeps its ら in the written head only.
  int stemUnits = hu - 1;
  if (stemUnits >= 2 && c.form[stemUnits - 1] == u'ら') --stemUnits;
  for (bool ok = e.bSearch(&rec, nullptr); ok && rec.nStatus == 1; ok = e.bSearchNext(&rec, nullptr)) {
    const int units = std::clamp<int32_t>(rec.nHyokiLen, 0, 64);
    if (units == stemUnits && std::memcmp(hyoki, c.form, size_t(units) * 2) == 0 &&
        (attr[12] & wanted)) {
      return true;
    }
  }
  return false;
}

// kAttached: a one-row or ku-irregular verb's irrealis with れる attached (来|れる), which our
// grammar reads where a dictionary would hold the potential verb.
enum class RanukiKind { kNone, kPotential, kCausative, kAttached };

RanukiKind RanukiForm(CHenkanEngine& e, const Clause& c) {
  if (!c.ok() || !HasWordBits(c.flags())) return RanukiKind::kNone;
  if ((c.R(18) & 0x40) && ((c.R(9) & 0x01) || bRanukiWord(e, c))) return RanukiKind::kPotential;
  if (c.R(21) & 0x80) {
    const uint8_t* t = c.y + c.head;
    if ((c.R(18) & 0x44) && !(c.R(18) & 0xB8) && c.R(23) == 0 && c.tail >= 2 && t[0] == 0xDA) {
      return RanukiKind::kAttached;
    }
    if ((c.R(18) & 0xB8) && c.tail >= 2 && StartsWithRow(t, c.tail, "ｾﾚ")) return RanukiKind::kCausative;
    if (!(c.R(18) & 0xB8) && (c.R(18) & 0x44) && c.tail > 2 && StartsWithRow(t, c.tail, "ｻｾﾚ")) {
      return RanukiKind::kCausative;
    }
  }
  return RanukiKind::kNone;
}

}  // namespace

bool CHenkanEngine::bIsRanukiForm(CBunsetsuIter& it) {
  return RanukiForm(*this, Clause(it)) != RanukiKind::kNone;
}

int CHenkanEngine::nRanukiPos(CBunsetsuIter& it) {
  const Clause c(it);
  switch (RanukiForm(*this, c)) {
    case RanukiKind::kPotential:
      return c.head >= 1 && c.y[c.head - 1] == 0xDA ? it.nGetYomiStart() + c.head - 1 : 0;
    case RanukiKind::kAttached:
      return it.nGetYomiStart() + c.head;
    case RanukiKind::kCausative: {
      const int off = (c.R(18) & 0xB8) ? c.head + 1 : c.head + 2;
      return off < c.len && c.y[off] == 0xDA ? it.nGetYomiStart() + off : 0;
    }
    default:
      return 0;
  }
}

bool CHenkanEngine::bCheckRanuki(CBunsetsuIter& it) {
  const Clause c(it);
  if (!c.ok()) return false;
  if (RanukiForm(*this, c) != RanukiKind::kNone) {
    const bool fix = pContext->optKouseiRanuki == 2 && !(c.flags() & 0x1000000u);
    nReportKousei(it, c.pos, fix ? kMsgRanukiFix : kMsgRanuki);
    return true;
  }
  if ((c.R(11) >> 4) == 3) {
    nReportKousei(it, c.pos, kMsgRanuki);
    return true;
  }
  return false;
}

namespace {

// The ら of a ら抜き form put in (insert) or taken out again: the written form changes within
// the clause, the head's written length with it when the change lies in the head.
bool RanukiEdit(CHenkanEngine& e, CHenkanContext& ctx, int start, bool insert) {
  if (ctx.optKouseiRanuki != 2 || !ctx.optKousei) return false;
  CBunsetsuIter it(&ctx, &e);
  it.Go(it.nPrevCount() + start);
  const Clause c(it);
  if (!c.ok() || c.head > 32 || c.rec->headHyokiLen > 128) return false;
  const RanukiKind kind = RanukiForm(e, c);
  if (kind == RanukiKind::kNone) return false;
  char16_t text[84];
  int units = std::min(c.units, 80);
  std::memcpy(text, c.form, size_t(units) * 2);
  const int hu = c.headUnits();
  int at = -1;
  bool inHead = false;
  if (kind == RanukiKind::kPotential) {
    if ((c.flags() & 0x1000000u) || c.y[c.head - 1] != 0xDA || hu < 2) return false;
    if (insert) {
      at = hu - 1;
    } else if (text[hu - 1] == u'ら' && text[hu] == u'れ') {
      at = hu - 1;
    } else if (hu >= 3 && text[hu - 2] == u'ら' && text[hu - 1] == u'れ') {
      at = hu - 2;
    }
    inHead = true;
  } else if (kind == RanukiKind::kAttached) {
    if (insert && hu < units && text[hu] == u'れ') at = hu;
    if (!insert && hu + 1 < units && text[hu] == u'ら' && text[hu + 1] == u'れ') at = hu;
  } else {
    const bool se = (c.R(18) & 0xB8) != 0;
    const char16_t* after = text + hu;
    const int rest = units - hu;
    if (insert) {
      if (se && rest >= 2 && after[0] == u'せ' && after[1] == u'れ') at = hu + 1;
      if (!se && rest >= 3 && after[0] == u'さ' && after[1] == u'せ' && after[2] == u'れ') at = hu + 2;
    } else {
      if (se && rest >= 3 && after[0] == u'せ' && after[1] == u'ら' && after[2] == u'れ') at = hu + 1;
      if (!se && rest >= 4 && after[0] == u'さ' && after[1] == u'せ' && after[2] == u'ら' &&
          after[3] == u'れ') {
        at = hu + 2;
      }
    }
  }
  if (at < 0) return false;
  if (insert) {
    if (units + 1 > 80) return false;
    std::memmove(text + at + 1, text + at, size_t(units - at) * 2);
    text[at] = u'ら';
    ++units;
  } else {
    std::memmove(text + at, text + at + 1, size_t(units - at - 1) * 2);
    --units;
  }
  BUNSETSUREC* rec = it.pGetRec();
  if (!it.bSetHyoki(text, units)) return false;
  if (inHead) rec->headHyokiLen = uint8_t(rec->headHyokiLen + (insert ? 2 : -2));
  return true;
}

}  // namespace

bool CHenkanEngine::bRanukiInsert(int start) { return RanukiEdit(*this, *pContext, start, true); }

bool CHenkanEngine::bRanukiRemove(int start) { return RanukiEdit(*this, *pContext, start, false); }

// Passive -----------------------------------------------------------------------------------------

bool CHenkanEngine::bCheckPassive(CBunsetsuIter& it, int count, const KOUSEIITEM* items) {
  const Clause c(it);
  if (!c.ok() || !HasWordBits(c.flags()) || count < 2 || items[0].cls == 0 || (items[1].cls & 0x01)) {
    return false;
  }
  int d = WordStart(items, 1);
  const int e = WordEnd(items, 1);
  bool ra = false;
  if (d < e && c.y[d] == 0xD7) {  // ﾗ
    ++d;
    ra = true;
  }
  if (d >= e || c.y[d] != 0xDA) return false;  // ﾚ
  bool passive = false;
  for (const char* row : kPassiveEndings) passive = passive || BytesAre(c.y + d, e - d, row);
  if (!passive) return false;
  if (!ra && (c.R(18) & 0x40) && d + 1 < c.len && c.y[d + 1] == 0xD9) return false;  // ﾚﾙ
  nReportKousei(it, c.pos, kMsgPassive);
  return true;
}

}  // namespace ovra::core
