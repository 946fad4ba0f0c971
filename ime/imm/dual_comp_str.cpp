/*
 * Holds a composition string as wide text, narrow text or both, and builds the absent form when it
 * is first asked for. Constructors fill at most one side, apart from copying, and the getters
 * convert through a virtual converter chosen by the derived class, then keep the result.
 * Conversion runs in segments so that clause offsets, attributes, cursor and delta start follow
 * their characters although lengths differ between the forms. A side that cannot be allocated
 * stays null, so callers must be ready for a null result.
 */
#include "ime/imm/dual_comp_str.h"

#include <new>

#include "ime/imm/dual_string.h"

namespace ovra::imm {

// The text must be set first, because the last offset is checked against its length. For 5 units,
// offsets 0, 2, 5 are taken, while 0, 3, 2, 5 give the single clause 0, 5. The offsets must not
// point into the member vector, which is cleared at the start.
template <typename Ch>
void CCompSide<Ch>::SetClauses(int count, const int32_t* offsets) {
  clauses.clear();
  const int32_t length = static_cast<int32_t>(text.size());
  if (length == 0) return;
  bool usable = count > 0 && offsets != nullptr && offsets[0] == 0 && offsets[count] == length;
  for (int i = 0; usable && i < count; ++i) usable = offsets[i] <= offsets[i + 1];
  if (usable) {
    clauses.assign(offsets, offsets + count + 1);
  } else {
    clauses = {0, length};
  }
}

// The member is defined here and not in the header, so other sources can link only against these
// two instantiations.
template struct CCompSide<char16_t>;
template struct CCompSide<char>;

namespace {

template <typename Ch>
std::unique_ptr<CCompSide<Ch>> MakeSide(const Ch* text, int length, int clauseCount,
                                        const int32_t* clauses, const uint8_t* attrs, int cursor,
                                        int deltaStart) {
  std::unique_ptr<CCompSide<Ch>> side(new (std::nothrow) CCompSide<Ch>);
  if (!side) return side;
  if (text != nullptr && length > 0) side->text.assign(text, static_cast<size_t>(length));
  side->SetClauses(clauseCount, clauses);
  if (attrs != nullptr) {
    // One attribute byte is read per stored unit, so the caller's array must be as long as the
    // text.
    side->attrs.assign(attrs, attrs + side->text.size());
    side->hasAttrs = true;
  }
  side->cursor = cursor;
  side->deltaStart = deltaStart;
  return side;
}

// Builds one side from the other, segment by segment (see the header).
template <typename From, typename To>
std::unique_ptr<CCompSide<To>> Convert(const CCompSide<From>& src,
                                       const CCodeConverter<From, To>& conv) {
  std::unique_ptr<CCompSide<To>> out(new (std::nothrow) CCompSide<To>);
  if (!out) return out;
  const int length = static_cast<int>(src.text.size());
  // One source byte gives at most one wide unit, and one wide unit at most two narrow bytes, plus
  // a terminator: 3 wide units need 7 bytes.
  const int capacity = sizeof(To) == 2 ? length + 1 : 2 * length + 1;
  std::basic_string<To> buffer(static_cast<size_t>(capacity), To(0));
  const int clauseSlots = static_cast<int>(src.clauses.size());
  // The value -1 marks a boundary that the conversion has not reached.
  std::vector<int32_t> clauses(static_cast<size_t>(clauseSlots), -1);
  int nextClause = 0;
  bool cursorSet = false, deltaSet = false;
  int outLength = 0;
  To* dst = &buffer[0];
  int remaining = capacity;

  // Maps source position j to the output length so far, so it must run before the segment at j is
  // converted. The loop lets several equal boundaries, which are empty clauses, receive the same
  // offset.
  auto settle = [&](int j) {
    if (!cursorSet && j == src.cursor) {
      out->cursor = outLength;
      cursorSet = true;
    }
    if (!deltaSet && j == src.deltaStart) {
      out->deltaStart = outLength;
      deltaSet = true;
    }
    while (nextClause < clauseSlots && src.clauses[static_cast<size_t>(nextClause)] == j) {
      clauses[static_cast<size_t>(nextClause++)] = outLength;
    }
  };

  int j = 0;
  while (remaining >= 2 && j < length) {
    settle(j);
    int k = j + 1;
    // For wide "AあB" with the cursor at 2, the first segment is "Aあ". In Shift-JIS it takes 3
    // bytes, so the narrow cursor becomes 3.
    for (; k < length; ++k) {
      if (k == src.cursor || k == src.deltaStart) break;
      if (nextClause < clauseSlots && k == src.clauses[static_cast<size_t>(nextClause)]) break;
      if (src.hasAttrs && src.attrs[static_cast<size_t>(k)] != src.attrs[static_cast<size_t>(j)]) {
        break;
      }
    }
    const From* s = src.text.data() + j;
    // One unit is held back for the terminator. The converter moves dst forward itself; the code
    // here only counts.
    const int n = conv.Convert(&s, k - j, &dst, remaining - 1);
    if (n < 0) break;
    remaining -= n;
    if (src.hasAttrs) {
      // A segment has one attribute throughout, so a character that becomes two bytes gets it
      // twice.
      out->attrs.insert(out->attrs.end(), static_cast<size_t>(n), src.attrs[static_cast<size_t>(j)]);
    }
    outLength += n;
    j = k;
  }
  // Positions equal to the text length are settled here, as the loop ends before reaching them.
  settle(j);
  // A cursor outside the text, or beyond a failed segment, goes to the end of the output.
  if (!cursorSet) out->cursor = outLength;
  if (!deltaSet) out->deltaStart = outLength;
  for (int32_t& c : clauses) {
    if (c < 0) c = outLength;
  }
  conv.Terminate(&dst);
  out->text.assign(buffer.data(), static_cast<size_t>(outLength));
  out->hasAttrs = src.hasAttrs;
  out->SetClauses(src.ClauseCount(), clauses.empty() ? nullptr : clauses.data());
  return out;
}

// A null side stays null, so a copy can still convert it later.
template <typename Ch>
std::unique_ptr<CCompSide<Ch>> CopySide(const std::unique_ptr<CCompSide<Ch>>& side) {
  if (!side) return nullptr;
  return std::unique_ptr<CCompSide<Ch>>(new (std::nothrow) CCompSide<Ch>(*side));
}

}  // namespace

CDualCompStr::CDualCompStr() : wide_(new (std::nothrow) CWideSide) {}

CDualCompStr::CDualCompStr(const char16_t* text, int length, int clauseCount,
                           const int32_t* clauses, const uint8_t* attrs, int cursor,
                           int deltaStart)
    : wide_(MakeSide(text, length, clauseCount, clauses, attrs, cursor, deltaStart)) {}

CDualCompStr::CDualCompStr(const char* text, int length, int clauseCount, const int32_t* clauses,
                           const uint8_t* attrs, int cursor, int deltaStart)
    : narrow_(MakeSide(text, length, clauseCount, clauses, attrs, cursor, deltaStart)) {}

CDualCompStr::CDualCompStr(const CNarrowSide& narrow)
    : narrow_(new (std::nothrow) CNarrowSide(narrow)) {}

CDualCompStr::CDualCompStr(const CDualCompStr& other)
    : wide_(CopySide(other.wide_)), narrow_(CopySide(other.narrow_)) {}

CDualCompStr& CDualCompStr::operator=(const CDualCompStr& other) {
  // Replacing the sides invalidates pointers that the getters returned earlier.
  if (this != &other) {
    wide_ = CopySide(other.wide_);
    narrow_ = CopySide(other.narrow_);
  }
  return *this;
}

CDualCompStr::~CDualCompStr() = default;

const CWideSide* CDualCompStr::GetWide() {
  // The object owns the result. If memory runs out the side stays null, and the next call tries
  // again.
  if (!wide_ && narrow_) wide_ = Convert(*narrow_, NarrowToWide());
  return wide_.get();
}

const CNarrowSide* CDualCompStr::GetNarrow() {
  if (!narrow_ && wide_) narrow_ = Convert(*wide_, WideToNarrow());
  return narrow_.get();
}

const CToNarrowConverter& CWinDualCompStr::WideToNarrow() const {
  // The converter is returned by reference, so it must outlive the call; it is created on first
  // use.
  static const CWideToCodePage c(kCodePageAnsi);
  return c;
}

const CToWideConverter& CWinDualCompStr::NarrowToWide() const {
  static const CCodePageToWide c(kCodePageAnsi);
  return c;
}

// The font decides the code page of both converters. They are initialised after the base class,
// which works because the base constructor stores only the wide text and converts nothing.
CDualCompStrWithFont::CDualCompStrWithFont(CDualString& fontName, CDualString& text)
    : CDualCompStr(text.GetWide().data(), static_cast<int>(text.GetWide().size()), 0, nullptr,
                   nullptr, 0, 0),
      toFont_(FontCodePage(fontName.GetWide())),
      fromFont_(FontCodePage(fontName.GetWide())) {}

}  // namespace ovra::imm
