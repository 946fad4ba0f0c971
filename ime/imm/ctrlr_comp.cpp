// The composition and result writers of the controller: each update goes into both headers of
// the composition block (the main one in the platform's code page, the UTF-16 one the UI
// windows read) and into the result-font area, every text cut to the room its field has.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "ime/imm/candidate_set.h"
#include "ime/imm/dual_comp_str.h"
#include "ime/imm/imc_layout.h"
#include "ime/imm/module_state.h"
#include "ime/imm/win_ui_ctrlr.h"
#include "platform/cp932.h"

namespace ovra::imm {

namespace {

// The IMM attribute of an engine attribute code (the UTF-16 header keeps the engine's codes).
uint8_t ImmAttr(uint8_t a) {
  switch (a) {
    case 0: case 1: case 2: case 3: case 4: return a;
    case 5: case 6: case 7: case 17: case 18: case 20: return 0;  // ATTR_INPUT
    case 8: case 16: return 3;                                      // ATTR_TARGET_NOTCONVERTED
    case 9: case 19: return 1;                                      // ATTR_TARGET_CONVERTED
    case 10: case 21: case 22: case 31: return 2;                   // ATTR_CONVERTED
    default: return 4;                                              // ATTR_INPUT_ERROR
  }
}

// Where one string of a header goes: its data, attribute and clause fields.
struct Target {
  uint8_t* header;
  CompField str;
  uint32_t* strLen;
  CompField attr;        // capacity 0: no attributes
  uint32_t* attrLen;
  CompField clause;
  uint32_t* clauseLen;
  bool lengthInUnits;    // else bytes
  bool convertAttrs;
};

// Writes one side of a dual composition string; returns the length kept (in units of the
// side), so that the caller can bound the caret and the delta start.
template <typename Ch>
uint32_t WriteSide(const Target& t, const CCompSide<Ch>* side) {
  const uint32_t room = t.str.capacity / sizeof(Ch);
  size_t n = side ? side->text.size() : 0;
  if (room == 0) n = 0;
  if (n > room - 1) {
    if constexpr (sizeof(Ch) == 1) {
      n = SjisPrefix(side->text, room - 1);
    } else {
      n = room - 1;
    }
  }
  uint8_t* dst = t.header + t.str.offset;
  if (n > 0) {
    std::memcpy(dst, side->text.data(), n * sizeof(Ch));
    std::memset(dst + n * sizeof(Ch), 0, sizeof(Ch));
    *t.strLen = uint32_t(t.lengthInUnits ? n : n * sizeof(Ch));
  } else {
    *t.strLen = 0;
  }
  if (t.attrLen != nullptr) {
    uint32_t a = 0;
    if (side && side->hasAttrs && n > 0) {
      a = uint32_t(std::min<size_t>({n, side->attrs.size(), t.attr.capacity}));
      for (uint32_t i = 0; i < a; ++i) {
        t.header[t.attr.offset + i] = t.convertAttrs ? ImmAttr(side->attrs[i]) : side->attrs[i];
      }
    }
    *t.attrLen = a;
  }
  uint32_t clauses = 0;
  if (n > 0 && side && !side->clauses.empty()) {
    clauses = uint32_t(std::min<size_t>(side->clauses.size(), t.clause.capacity / 4));
    for (uint32_t i = 0; i < clauses; ++i) {
      const int32_t at = std::min<int32_t>(side->clauses[i], int32_t(n));
      Put<int32_t>(t.header, t.clause.offset + 4 * i, at);
    }
    // A text cut short still ends its clause list at its end.
    Put<int32_t>(t.header, t.clause.offset + 4 * (clauses - 1), int32_t(n));
  }
  *t.clauseLen = 4 * clauses;
  return uint32_t(n);
}

Target CompTarget(uint8_t* h, const CompHeaderLayout& l, bool units, bool convert) {
  auto* cs = reinterpret_cast<IMCCOMPSTR*>(h);
  return {h, l.compStr, &cs->dwCompStrLen, l.compAttr, &cs->dwCompAttrLen, l.compClause,
          &cs->dwCompClauseLen, units, convert};
}
Target ReadTarget(uint8_t* h, const CompHeaderLayout& l, bool units, bool convert) {
  auto* cs = reinterpret_cast<IMCCOMPSTR*>(h);
  return {h, l.readStr, &cs->dwCompReadStrLen, l.readAttr, &cs->dwCompReadAttrLen, l.readClause,
          &cs->dwCompReadClauseLen, units, convert};
}
Target ResultTarget(uint8_t* h, const CompHeaderLayout& l, bool units) {
  auto* cs = reinterpret_cast<IMCCOMPSTR*>(h);
  return {h, l.resultStr, &cs->dwResultStrLen, {0, 0}, nullptr, l.resultClause,
          &cs->dwResultClauseLen, units, false};
}
Target ResultReadTarget(uint8_t* h, const CompHeaderLayout& l, bool units) {
  auto* cs = reinterpret_cast<IMCCOMPSTR*>(h);
  return {h, l.resultReadStr, &cs->dwResultReadStrLen, {0, 0}, nullptr, l.resultReadClause,
          &cs->dwResultReadClauseLen, units, false};
}

// Either side of a dual string, by the platform.
uint32_t WriteDual(const Target& t, CDualCompStr* s, bool wide, int32_t* cursor,
                   int32_t* delta) {
  if (wide) {
    const CWideSide* side = s ? s->GetWide() : nullptr;
    const uint32_t n = WriteSide(t, side);
    if (cursor) *cursor = side ? std::clamp<int32_t>(side->cursor, 0, int32_t(n)) : 0;
    if (delta) *delta = side ? std::clamp<int32_t>(side->deltaStart, 0, int32_t(n)) : 0;
    return n;
  }
  const CNarrowSide* side = s ? s->GetNarrow() : nullptr;
  const uint32_t n = WriteSide(t, side);
  if (cursor) *cursor = side ? std::clamp<int32_t>(side->cursor, 0, int32_t(n)) : 0;
  if (delta) *delta = side ? std::clamp<int32_t>(side->deltaStart, 0, int32_t(n)) : 0;
  return n;
}

// The regularised reading (full-width katakana) of a reading given as engine bytes.
std::unique_ptr<CDualRegularizedReadCompStr> Regularized(CDualCompStr* reading) {
  const CNarrowSide* narrow = reading ? reading->GetNarrow() : nullptr;
  if (narrow == nullptr) return nullptr;
  return std::unique_ptr<CDualRegularizedReadCompStr>(
      new (std::nothrow) CDualRegularizedReadCompStr(*narrow));
}

void ClearResult(IMCCOMPSTR* h) {
  h->dwResultReadClauseLen = 0;
  h->dwResultReadStrLen = 0;
  h->dwResultClauseLen = 0;
  h->dwResultStrLen = 0;
}

// The four mark faces of the text library, fetched once and again while one is empty.
struct MarkFaces {
  std::mutex lock;
  char16_t faces[4][32] = {};  // unit, Japanese, Western, default
};
MarkFaces& Faces() {
  static MarkFaces* f = new MarkFaces;
  return *f;
}

std::u16string MarkFace(int kind) {
  MarkFaces& m = Faces();
  std::lock_guard<std::mutex> guard(m.lock);
  bool missing = false;
  for (auto& f : m.faces) missing = missing || f[0] == 0;
  if (missing && ProcessHooks().getMarkFontNames) {
    ProcessHooks().getMarkFontNames(m.faces[0], m.faces[1], m.faces[2], m.faces[3]);
    for (auto& f : m.faces) f[31] = 0;
  }
  // Kind 1 the default face, 2 the Japanese marks, 3 the Western marks, 4 the unit marks.
  static constexpr int kIndex[5] = {-1, 3, 1, 2, 0};
  return kind >= 1 && kind <= 4 ? std::u16string(m.faces[kIndex[kind]]) : std::u16string();
}

}  // namespace

void CWinUICtrlr::SetCompStr(CCompStrUpdate& u) {
  uint8_t* main = comp_;
  uint8_t* wideHeader = comp_ + kCompWideHeaderAt;
  auto* mh = reinterpret_cast<IMCCOMPSTR*>(main);
  auto* wh = reinterpret_cast<IMCCOMPSTR*>(wideHeader);

  int32_t cursor = 0, delta = 0;
  WriteDual(CompTarget(main, kMainHeader, true, true), u.composition, wide_, &cursor, &delta);
  mh->dwCursorPos = uint32_t(cursor);
  mh->dwDeltaStart = uint32_t(delta);
  WriteDual(ReadTarget(main, kMainHeader, true, true), u.reading, wide_, nullptr, nullptr);

  WriteDual(CompTarget(wideHeader, kWideHeader, false, false), u.composition, true, &cursor,
            &delta);
  wh->dwCursorPos = uint32_t(cursor);
  wh->dwDeltaStart = uint32_t(delta);
  auto regular = Regularized(u.reading);
  WriteDual(ReadTarget(wideHeader, kWideHeader, false, false), regular.get(), true, nullptr,
            nullptr);

  // Several updates within one call report the smallest delta start.
  auto least = [](uint32_t* field, int32_t* leastSoFar) {
    if (*field < uint32_t(*leastSoFar)) {
      *leastSoFar = int32_t(*field);
    } else {
      *field = uint32_t(*leastSoFar);
    }
  };
  least(&mh->dwDeltaStart, &leastDelta_);
  least(&wh->dwDeltaStart, &leastWideDelta_);

  uint8_t* font = comp_ + kCompResultFontAt;
  Put<uint32_t>(font, resfont::kRequestB, u.requestB);
  Put<uint32_t>(font, resfont::kRequestA, u.requestA);
  Put<uint32_t>(font, resfont::kHint, u.hint);

  Raise(chg::kComposition);
  ClearResult(mh);
  ClearResult(wh);
  wh->dwPrivateSize = 0;
}

void CWinUICtrlr::SetResultStr(CResultStrUpdate& u) {
  if (ProcessHostTraits().oldMakerA && priv_->inputMode == 2 && priv_->halfMode != 0 &&
      u.result != nullptr) {
    const CWideSide* w = u.result->GetWide();
    if (w && !w->text.empty()) {
      const char16_t last = w->text.back();
      if ((last >= 0x80 && last <= 0x9F) || (last >= 0xE0 && last <= 0xFF)) return;
    }
  }
  uint8_t* main = comp_;
  uint8_t* wideHeader = comp_ + kCompWideHeaderAt;
  auto* wh = reinterpret_cast<IMCCOMPSTR*>(wideHeader);
  WriteDual(ResultTarget(main, kMainHeader, true), u.result, wide_, nullptr, nullptr);
  WriteDual(ResultReadTarget(main, kMainHeader, true), u.reading, wide_, nullptr, nullptr);
  WriteDual(ResultTarget(wideHeader, kWideHeader, false), u.result, true, nullptr, nullptr);
  auto regular = Regularized(u.reading);
  WriteDual(ResultReadTarget(wideHeader, kWideHeader, false), regular.get(), true, nullptr,
            nullptr);

  uint8_t* font = comp_ + kCompResultFontAt;
  Put<uint32_t>(font, 0, resfont::kSize);
  const uint32_t attrs = uint32_t(std::min<size_t>(u.clauseAttrs.size(), resfont::kAttrRoom));
  if (attrs) std::memcpy(font + resfont::kAttrAt, u.clauseAttrs.data(), attrs);
  Put<uint32_t>(font, resfont::kAttrCount, attrs);
  Put<uint32_t>(font, resfont::kAttrOffsetField, resfont::kAttrAt);
  std::u16string face = u.kind == 5 ? u.fontName.GetWide() : MarkFace(u.kind);
  if (face.size() > resfont::kFaceUnits - 1) face.resize(resfont::kFaceUnits - 1);
  std::memset(font + resfont::kFaceAt, 0, 2 * resfont::kFaceUnits);
  std::memcpy(font + resfont::kFaceAt, face.data(), 2 * face.size());
  Put<uint32_t>(font, resfont::kFaceBytes, face.empty() ? 0 : uint32_t(2 * (face.size() + 1)));
  Put<uint32_t>(font, resfont::kFaceOffsetField, resfont::kFaceAt);
  wh->dwPrivateSize = resfont::kSize;
  Raise(chg::kResult);
}

}  // namespace ovra::imm
