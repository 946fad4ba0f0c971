/*
 * Turns raw input-context blocks into values the windows can draw. The composition and the guide
 * line are copied out in one call, while CandList keeps a pointer and reads the block afresh on
 * each call, so it must not outlive the block. Candidate strings take one path: a trailer or entry
 * word gives an offset, At turns it into a checked address, and WideAt or BytesAt copies the
 * characters. A missing word reads as 0, and offset 0 gives an empty string.
 */
#include "ime/ui/ui_blocks.h"

#include <algorithm>
#include <cstring>

namespace ovra::ui {
namespace {

uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// True when [offset, offset + bytes) lies inside a block of `size` bytes.
bool Inside(uint64_t offset, uint64_t bytes, uint32_t size) {
  // Subtracting instead of adding keeps a huge length from wrapping round, and the first test
  // keeps the subtraction from going below zero. With size 100, offset 96 takes 4 bytes but not 5.
  return offset <= size && bytes <= size - offset;
}

// UTF-16 units from `at`, up to the terminator, maxUnits, or the end of [at, limit).
std::u16string WideUntil(const uint8_t* block, uint64_t at, uint64_t limit, size_t maxUnits) {
  std::u16string out;
  while (at + 2 <= limit && out.size() < maxUnits) {
    char16_t c;
    std::memcpy(&c, block + at, 2);
    if (c == 0) break;
    out.push_back(c);
    at += 2;
  }
  return out;
}

// Placeholder flag: word 12 of the UTF-16 copy's own private area.
constexpr uint32_t kPlaceholderAt = kCompWideHeaderAt + kCompWidePrivateAt + 12;

}  // namespace

// The text is read first because its length bounds the rest: attributes, clause boundaries, cursor
// and delta are cut to strLen. Text that does not fit the block leaves strLen 0, and the call
// still returns true.
bool ReadCompCopy(const uint8_t* block, uint32_t size, uint8_t placeholderAttr, CompCopy* out) {
  *out = CompCopy();
  if (!block || !Inside(kCompWideHeaderAt, sizeof(IMCCOMPSTR), size)) return false;
  IMCCOMPSTR h;
  std::memcpy(&h, block + kCompWideHeaderAt, sizeof(h));
  // Offsets in the header count from the header itself, not from the start of the block.
  const uint64_t base = kCompWideHeaderAt;
  uint32_t chars = std::min<uint32_t>(h.dwCompStrLen / 2, kCompMaxChars);
  if (chars && Inside(base + h.dwCompStrOffset, uint64_t(chars) * 2, size)) {
    out->text.resize(chars);
    std::memcpy(&out->text[0], block + base + h.dwCompStrOffset, size_t(chars) * 2);
  }
  out->strLen = int(out->text.size());
  // Zeros first, so attr matches text one to one even when the block holds fewer attributes.
  out->attr.assign(out->text.size(), 0);
  uint32_t attrs = std::min<uint32_t>(h.dwCompAttrLen, uint32_t(out->strLen));
  if (attrs && Inside(base + h.dwCompAttrOffset, attrs, size))
    std::memcpy(out->attr.data(), block + base + h.dwCompAttrOffset, attrs);
  // One more than the characters, since 100 one-character clauses have 101 boundaries. A boundary
  // of 12 in a text of 5 becomes 5.
  uint32_t clauses = std::min<uint32_t>(h.dwCompClauseLen / 4, kCompMaxChars + 1);
  if (clauses && Inside(base + h.dwCompClauseOffset, uint64_t(clauses) * 4, size)) {
    for (uint32_t i = 0; i < clauses; ++i) {
      uint32_t at = Get32(block + base + h.dwCompClauseOffset + 4 * i);
      out->clauses.push_back(std::min<uint32_t>(at, uint32_t(out->strLen)));
    }
  }
  out->cursor = std::min<uint32_t>(h.dwCursorPos, uint32_t(out->strLen));
  out->delta = std::min<uint32_t>(h.dwDeltaStart, uint32_t(out->strLen));
  // Appended last so that strLen, cursor and clauses leave it out: a composition of 3 characters
  // gets 4 in text and attr while strLen stays 3.
  if (Inside(kPlaceholderAt, 4, size) && Get32(block + kPlaceholderAt) != 0) {
    out->placeholder = true;
    out->text.push_back(u'_');
    out->attr.push_back(placeholderAttr);
  }
  return true;
}

// --- Candidate list ------------------------------------------------------------------------------

int CandList::Count() const {
  IMCCANDLIST* l = view_.List();
  // A count whose arrays and trailer do not fit the block names no list.
  if (!l || l->dwCount > 0x7FFFFFF || !view_.Trailer(kCandTrailerWords - 1)) return 0;
  return int(l->dwCount);
}

// A selection beyond the list lands on the last candidate: 12 in a list of 10 gives 9. An empty
// list gives 0 too.
int CandList::Selection() const {
  IMCCANDLIST* l = view_.List();
  return l && Count() ? int(std::min<uint32_t>(l->dwSelection, uint32_t(Count() - 1))) : 0;
}

int CandList::PageStart() const {
  IMCCANDLIST* l = view_.List();
  return l && Count() ? int(std::min<uint32_t>(l->dwPageStart, uint32_t(Count() - 1))) : 0;
}

int CandList::PageSize() const {
  IMCCANDLIST* l = view_.List();
  if (!l) return 1;
  return int(std::clamp<uint32_t>(l->dwPageSize, 1, 100));
}

void CandList::SetPageStart(int start) {
  if (IMCCANDLIST* l = view_.List()) l->dwPageStart = uint32_t(std::max(start, 0));
}

void CandList::SetPageSize(int size) {
  if (IMCCANDLIST* l = view_.List()) l->dwPageSize = uint32_t(std::max(size, 1));
}

int32_t CandList::Word(uint32_t trailer) const {
  if (!Count()) return 0;
  const int32_t* w = view_.Trailer(trailer);
  return w ? *w : 0;
}

int32_t CandList::EntryWord(uint32_t k, int i) const {
  if (i < 0 || i >= Count()) return 0;
  const int32_t* w = view_.Entry(k, uint32_t(i));
  return w ? *w : 0;
}

// The list's own position in the block is added in 64 bits before the check. Zero and negative
// offsets mean nothing is there. With bytes 0 just the start is checked, and the caller must stop
// at the block's end itself.
const uint8_t* CandList::At(int32_t offset, uint32_t bytes) const {
  IMCCANDLIST* l = view_.List();
  if (!l || offset <= 0) return nullptr;
  uint64_t at = uint64_t(reinterpret_cast<uint8_t*>(l) - block_) + uint32_t(offset);
  return Inside(at, bytes, size_) ? block_ + at : nullptr;
}

std::u16string CandList::WideAt(int32_t offset, size_t maxUnits) const {
  const uint8_t* p = At(offset, 0);
  if (!p) return {};
  return WideUntil(block_, uint64_t(p - block_), size_, maxUnits);
}

std::string CandList::BytesAt(int32_t offset, size_t maxBytes) const {
  const uint8_t* p = At(offset, 0);
  if (!p) return {};
  std::string out;
  for (const uint8_t* end = block_ + size_; p < end && *p && out.size() < maxBytes; ++p)
    out.push_back(char(*p));
  return out;
}

std::u16string CandList::Text(int i) const { return WideAt(EntryWord(1, i), 256); }

// Entry words 2 and 3 hold the part's distance from the reading's end and its length, in bytes. In
// a reading of 10 bytes, distance 4 and length 3 give bytes 6 to 8; length 5 would overrun and
// gives an empty string.
std::string CandList::ReadingPart(int i) const {
  int32_t fromEnd = EntryWord(2, i), length = EntryWord(3, i);
  if (length <= 0 || fromEnd <= 0) return {};
  std::string reading = Reading();
  if (uint32_t(fromEnd) > reading.size() || uint32_t(length) > uint32_t(fromEnd)) return {};
  return reading.substr(reading.size() - size_t(fromEnd), size_t(length));
}

bool CandList::HasComment(int i) const { return (EntryWord(4, i) & 0xFF) != 0; }
bool CandList::HasArrow(int i) const { return (EntryWord(5, i) & 0xFF) != 0; }
std::u16string CandList::Comment(int i) const { return WideAt(EntryWord(6, i), 256); }
bool CandList::LongText(int i) const { return (EntryWord(7, i) & 0xFF) == 1; }
// The low half is sign-extended, so 0xFFFF reads as -1.
int CandList::Tag(int i) const { return int16_t(EntryWord(8, i) & 0xFFFF); }
int CandList::Value(int i) const { return int16_t(EntryWord(9, i) & 0xFFFF); }

int CandList::Layout() const { return Word(kCandViewFlag) == 1 ? 1 : 0; }
void CandList::SetColumns(int columns) {
  if (!Count()) return;
  if (int32_t* w = view_.Trailer(kCandColumns)) *w = columns;
}
bool CandList::Shown() const { return Word(kCandShowFlag) != 0; }
std::string CandList::Reading() const { return BytesAt(Word(kCandReading), 255); }
bool CandList::HasSwitchRow() const { return (Word(kCandSwitchRow) & 0xFF) != 0; }
bool CandList::ReadingLineAsked() const { return (Word(kCandReadingLine) & 0xFF) != 0; }
int CandList::Kind() const {
  int32_t k = Word(kCandKind);
  return k >= 0 && k <= 2 ? k : 0;
}
int CandList::SortState() const { return Word(kCandSortState); }
std::u16string CandList::SwitchText() const { return WideAt(Word(kCandSwitchText), 64); }

// Reads a nested list laid out like the Windows CANDIDATELIST: the count at +8, the first string's
// offset at +24, relative to the nested list. Later offsets are not used; the strings are taken
// back to back, each ended by a zero byte, 64 at most.
std::vector<std::string> CandList::AltReadings() const {
  std::vector<std::string> out;
  const uint8_t* nested = At(Word(kCandAltReadings), 28);
  if (!nested) return out;
  uint32_t count = Get32(nested + 8), first = Get32(nested + 24);
  uint64_t at = uint64_t(nested - block_) + first;
  if (first == 0 || !Inside(at, 0, size_)) return out;
  for (uint32_t n = 0; n < count && n < 64 && at < size_; ++n) {
    std::string s;
    while (at < size_ && block_[at] && s.size() < 255) s.push_back(char(block_[at++]));
    while (at < size_ && block_[at]) ++at;  // the rest of an over-long reading
    ++at;
    out.push_back(s);
  }
  return out;
}

uintptr_t CandList::Examples() const {
  // The uint32_t cast keeps a low word with its top bit set from spreading ones into the high half
  // of the address.
  uint64_t address = uint32_t(Word(kCandExamples));
  if (kCandTrailerWords > kCandExamplesHigh) {
    address |= uint64_t(uint32_t(Word(kCandExamplesHigh))) << 32;
  }
  return uintptr_t(address);
}
int CandList::ExampleRequest() const { return Word(kCandExampleRequest); }
void CandList::ClearExampleRequest() {
  if (!Count()) return;
  if (int32_t* w = view_.Trailer(kCandExampleRequest)) *w = 0;
}

// --- Guide line ----------------------------------------------------------------------------------

bool ReadGuideCopy(const uint8_t* block, uint32_t size, GuideCopy* out) {
  *out = GuideCopy();
  if (!block || size < kGuideKindAt + 4) return false;
  out->kind = Get32(block + kGuideKindAt);
  uint32_t length = std::min<uint32_t>(Get32(block + kGuideWideLenAt), (kGuideAttrAt - kGuideWideTextAt) / 2);
  for (uint32_t i = 0; i < length && Inside(kGuideWideTextAt + 2 * i, 2, size); ++i) {
    char16_t c;
    std::memcpy(&c, block + kGuideWideTextAt + 2 * i, 2);
    out->text.push_back(c);
  }
  for (size_t i = 0; i < out->text.size(); ++i)
    out->attr.push_back(Inside(kGuideAttrAt + i, 1, size) ? block[kGuideAttrAt + i] : 0);
  constexpr uint32_t kListCountAt = 676, kListIndexAt = 680, kFlagsAt = 684, kTypedKindAt = 688,
                     kCharsAt = 692, kTypedAt = 854;
  // The typed kind is the last of four adjacent words, so its check covers the three before it.
  if (Inside(kTypedKindAt, 4, size)) {
    out->listCount = int(std::min<uint32_t>(Get32(block + kListCountAt), 0x7FFFFFFF));
    out->listIndex = int(std::min<uint32_t>(Get32(block + kListIndexAt), 0x7FFFFFFF));
    out->flags = block[kFlagsAt];
    out->typedKind = Get32(block + kTypedKindAt);
  }
  // A count of 0 still reads one character, and 12 reads ten.
  if (size > kCharsAt) {
    // The list characters are not terminated: as many as the count says, at most ten.
    uint32_t n = std::min<uint32_t>(uint32_t(std::max(out->listCount, 1)), 10);
    for (uint32_t i = 0; i < n && Inside(kCharsAt + 2 * i, 2, size); ++i) {
      char16_t c;
      std::memcpy(&c, block + kCharsAt + 2 * i, 2);
      out->chars.push_back(c);
    }
  }
  out->typed = WideUntil(block, kTypedAt, std::min<uint64_t>(size, kGuideCommentTextAt), 80);
  out->comment = WideUntil(block, kGuideCommentTextAt, std::min<uint64_t>(size, kGuideCommentIndexAt), 200);
  // No count or terminator is consulted: words are taken, zeros included, up to 101 or the block's
  // end.
  for (uint64_t at = kGuideCommentIndexAt; at + 2 <= size && out->commentIndex.size() < 101; at += 2) {
    uint16_t v;
    std::memcpy(&v, block + at, 2);
    out->commentIndex.push_back(v);
  }
  return true;
}

}  // namespace ovra::ui
