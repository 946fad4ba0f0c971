#include "tools/dicutil/ut_yorei.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ovra::dicutil {

namespace {

constexpr const char16_t* kRelationNames[kUtRelationCount] = {
    u"が", u"を", u"に", u"へ", u"と", u"で", u"より", u"から", u"の", u"は", u"も",
    u"助詞一般", u"助詞なし", u"用言連体", u"用言一般"};

// Default relation rows, flags of relations 0-14.
constexpr uint8_t kDefaultRows[8][kUtRelationCount] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},  // 0: every other code
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 1: 9-12
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},  // 2: 15-20
    {0, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},  // 3: 14
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},  // 4: 23-38
    {0, 0, 2, 0, 2, 2, 0, 0, 2, 0, 0, 0, 2, 1, 1},  // 5: 39
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0},  // 6: 40
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0, 0},  // 7: 2 beside 3
};

const uint8_t* DefaultRow(int hinshi, int partner) {
  int row = 0;
  if (hinshi >= 9 && hinshi <= 12) row = 1;
  else if (hinshi >= 15 && hinshi <= 20) row = 2;
  else if (hinshi == 14) row = 3;
  else if (hinshi >= 23 && hinshi <= 38) row = 4;
  else if (hinshi == 39) row = 5;
  else if (hinshi == 40) row = 6;
  else if (hinshi == 2 && partner == 3) row = 7;
  return kDefaultRows[row];
}

// Copies at most max units of src up to its terminator; a shorter text gets a zero unit.
void CopyBounded(char16_t* dst, const std::u16string& src, size_t max) {
  const size_t n = std::min(src.size(), max);
  std::copy(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(n), dst);
  if (n < max) dst[n] = 0;
}

// A record text of at most max units, terminated or not.
std::u16string ReadBounded(const char16_t* src, size_t max) {
  size_t n = 0;
  while (n < max && src[n] != 0) ++n;
  return std::u16string(src, n);
}

// Endings: attributive form first, plain form second.
struct Ending {
  const char16_t* attributive;
  const char16_t* plain;
};

Ending EndingOf(const CUtWordKey& word) {
  switch (word.nGetHinshi()) {
    case 9: case 12: return {u"する", u"（する）"};
    case 10: return {u"ずる", u"（ずる）"};
    case 11: return {u"な", u"（だ）"};
    case 23: return {u"く", u"く"};
    case 24: return {u"ぐ", u"ぐ"};
    case 25: return {u"す", u"す"};
    case 26: return {u"つ", u"つ"};
    case 27: return {u"ぬ", u"ぬ"};
    case 28: return {u"ぶ", u"ぶ"};
    case 29: return {u"む", u"む"};
    case 30: case 33: return {u"る", u"る"};
    case 31: case 38: return {u"う", u"う"};
    case 32: return {u"ふ", u"ふ"};
    case 34: {
      const std::string yomi = word.YomiBytes();
      const uint8_t last = yomi.empty() ? 0 : static_cast<uint8_t>(yomi.back());
      if (last == 0xB7) return {u"た", u"た"};    // ｷ
      if (last == 0xB8) return {u"る", u"る"};    // ｸ
      if (last == 0xBA) return {u"ない", u"ない"};  // ｺ
      return {u"", u""};
    }
    case 35: {
      const std::u16string w = word.HyokiText();
      if (w == u"する") return {u"", u""};
      if (w == u"し") return {u"て", u"て"};
      if (w == u"す") return {u"る", u"る"};
      if (w == u"せ") return {u"ず", u"ず"};
      if (w == u"さ") return {u"れる", u"れる"};
      return {u"する", u"する"};
    }
    case 36: return {u"ずる", u"ずる"};
    case 37: return {u"い", u"い"};
    case 39: return {u"な", u"な"};
    case 40: return {u"たる", u""};
    default: return {u"", u""};
  }
}

UTCOMMENTREC g_commentRecord;

}  // namespace

const char16_t* UtGetHinshiGroupName(int index) {
  if (index < 0 || index >= kUtRelationCount) return nullptr;
  return kRelationNames[index];
}

int nUtFindHinshiGroupName(const char16_t* name, size_t length) {
  for (int i = 0; i < kUtRelationCount; ++i) {
    if (std::u16string(name, length) == kRelationNames[i]) return i;
  }
  return -1;
}

// --- CUtHinshiGroup --------------------------------------------------------------------------

CUtHinshiGroup::CUtHinshiGroup() { Clear(); }

CUtHinshiGroup::CUtHinshiGroup(const uint8_t* data, int kind) {
  Clear();
  if (kind == kFromFlags) SetFlags(data);
  else if (kind == kFromPacked) SetPacked(data);
}

CUtHinshiGroup::CUtHinshiGroup(int hinshi, int partner) {
  Clear();
  std::memcpy(flags_, DefaultRow(hinshi, partner), kUtRelationCount);
}

void CUtHinshiGroup::SetFlags(const uint8_t* flags16) { std::memcpy(flags_, flags16, 16); }

void CUtHinshiGroup::SetPacked(const uint8_t* packed2) {
  std::memset(flags_, 0, sizeof flags_);
  for (int i = 0; i < kUtRelationCount; ++i) {
    const uint8_t byte = packed2[i / 8];
    if (byte & (0x80 >> (i % 8))) flags_[i] = 1;
  }
  packed_[0] = packed2[0];
  packed_[1] = static_cast<uint8_t>(packed2[1] & 0xFE);
}

const uint8_t* CUtHinshiGroup::GetPacked() {
  packed_[0] = packed_[1] = 0;
  for (int i = 0; i < kUtRelationCount; ++i) {
    if (flags_[i] == 1) packed_[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return packed_;
}

void CUtHinshiGroup::Clear() {
  std::memset(flags_, 0, sizeof flags_);
  packed_[0] = packed_[1] = 0;
}

int CUtHinshiGroup::bIsEmpty() const {
  for (int i = 0; i < kUtRelationCount; ++i) {
    if (flags_[i] == 1) return 0;
  }
  return 1;
}

int CUtHinshiGroup::bMatches(int hinshi, int partner) const {
  const uint8_t* row = DefaultRow(hinshi, partner);
  for (int i = 0; i < kUtRelationCount; ++i) {
    if (flags_[i] == 1 && row[i] != 0) return 1;
  }
  return 0;
}

void CUtHinshiGroup::Mask(int hinshi, int partner) {
  const uint8_t* row = DefaultRow(hinshi, partner);
  for (int i = 0; i < kUtRelationCount; ++i) {
    if (row[i] == 0) flags_[i] = 0;
  }
}

// --- CUtYoreiPair ----------------------------------------------------------------------------

void CUtYoreiPair::GetGroupFlags(uint8_t* out16, int which) const {
  std::memcpy(out16, GetGroup(which).Flags(), 16);
}

int CUtYoreiPair::SetGroupFlags(const uint8_t* flags1, const uint8_t* flags2) {
  group1_.SetFlags(flags1);
  group2_.SetFlags(flags2);
  return 1;
}

void CUtYoreiPair::SetWords(const CUtWordKey& w1, const CUtWordKey& w2) {
  word1_ = w1;
  word2_ = w2;
}

int CUtYoreiPair::SetGroup(const CUtHinshiGroup& group, int which) {
  if (which != 0 && which != 1) return 0;
  const int self = GetWord(which).nGetHinshi();
  const int partner = GetWord(1 - which).nGetHinshi();
  if (!group.bIsEmpty() && !group.bMatches(self, partner)) return 0;
  GetGroup(which) = group;
  return 1;
}

int CUtYoreiPair::SetGroups(const CUtHinshiGroup& g1, const CUtHinshiGroup& g2) {
  const int first = SetGroup(g1, 0);
  if (SetGroup(g2, 1) == 0) return 0;
  return first;
}

void CUtYoreiPair::SetDefaultGroups() {
  const int c1 = word1_.nGetHinshi();
  const int c2 = word2_.nGetHinshi();
  group1_ = CUtHinshiGroup(c1, c2);
  group2_ = CUtHinshiGroup(c2, c1);
}

void CUtYoreiPair::Clear() {
  word1_.Clear();
  word2_.Clear();
  group1_.Clear();
  group2_.Clear();
}

void CUtYoreiPair::GetSampleText(CDualString* out, int relation, int first) const {
  constexpr size_t kMaxUnits = 156;
  const CUtWordKey& a = GetWord(first == 1 ? 1 : 0);
  const CUtWordKey& b = GetWord(first == 1 ? 0 : 1);
  std::u16string text;
  if (relation >= 0) {
    text = a.HyokiText() + u" ";
    if (relation <= 10) {
      text += std::u16string(kRelationNames[relation]) + u" " + b.HyokiText() + u" " +
              EndingOf(b).plain;
    } else if (relation == 11) {
      text = u"その他の一般的な助詞(まで､だけ､こそ､etc）についても有効となります";
    } else if (relation == 12) {
      text += b.HyokiText() + u" " + EndingOf(b).plain;
    } else if (relation == 13) {
      text += std::u16string(EndingOf(a).attributive) + u" " + b.HyokiText() + u" " +
              EndingOf(b).plain;
    } else if (relation == 14) {
      text = u"用言連体以外についても有効となります";
    }
  }
  if (text.size() > kMaxUnits) text.resize(kMaxUnits);
  *out = CDualString(text);
}

// --- CUtWordEntry ----------------------------------------------------------------------------

UTCOMMENTREC* UtCommentRecord() { return &g_commentRecord; }

int CUtWordEntry::SetType(int type) {
  if ((type >= 1 && type <= 5) || type == kTypeFromFile) {
    type_ = static_cast<uint16_t>(type);
    return 1;
  }
  type_ = kTypeFromFile;
  return 0;
}

int CUtWordEntry::SetComment(const CDualString& text) {
  CDualString copy = text;
  if (nUtCheckWordCharsA(copy.GetWide().c_str()) != 0) return 0;
  comment_ = copy;
  return 1;
}

std::u16string CUtWordEntry::CommentText() const {
  CDualString copy = comment_;
  return copy.GetWide();
}

std::u16string CUtWordEntry::CandidateText(int index) const {
  CDualString copy = candidates_[static_cast<size_t>(index)];
  return copy.GetWide();
}

int CUtWordEntry::AddCandidate(const CDualString& text) {
  if (candidates_.size() >= static_cast<size_t>(kUtMaxCandidates)) return 0;
  candidates_.push_back(text);
  return 1;
}

void CUtWordEntry::Clear() {
  comment_ = CDualString();
  autoReplace_ = 0;
  candidates_.clear();
}

void CUtWordEntry::FromRecord(const UTCOMMENTREC& rec) {
  type_ = rec.type;
  SetComment(CDualString(ReadBounded(rec.text, kUtCommentChars)));
  autoReplace_ = rec.autoReplace;
  candidates_.clear();
  // The engine's count is not trusted beyond the record's five slots.
  const int count = std::min<int>(rec.count, kUtMaxCandidates);
  for (int i = 0; i < count; ++i) {
    AddCandidate(CDualString(ReadBounded(rec.candidates[i], kUtCommentChars)));
  }
}

UTCOMMENTREC* CUtWordEntry::ToRecord(UTCOMMENTREC* rec) const {
  UTCOMMENTREC* r = rec != nullptr ? rec : &g_commentRecord;
  CopyBounded(r->text, CommentText(), kUtCommentChars);
  for (int i = 0; i < kUtMaxCandidates; ++i) {
    if (i < static_cast<int>(candidates_.size())) {
      CopyBounded(r->candidates[i], CandidateText(i), kUtCommentChars);
    } else {
      r->candidates[i][0] = 0;
    }
  }
  r->type = type_;
  r->autoReplace = autoReplace_;
  r->count = GetCount();
  return r;
}

// --- CUtWordHistory --------------------------------------------------------------------------

int CUtWordHistory::Push(const CUtWordEntry& entry) {
  if (entries_.size() >= static_cast<size_t>(kMax)) return 0;
  entries_.push_back(entry);
  return 1;
}

int CUtWordHistory::Remove(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return 0;
  entries_.erase(entries_.begin() + index);
  return 1;
}

int CUtWordHistory::Reorder(int first, int last) {
  if (first > last) return 0;
  if (first < 0 || last >= static_cast<int>(entries_.size())) return 0;
  std::reverse(entries_.begin() + first, entries_.begin() + last + 1);
  return 1;
}

}  // namespace ovra::dicutil
