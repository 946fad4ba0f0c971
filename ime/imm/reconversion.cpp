/*
 * Turns text supplied by an application into commands for the conversion engine. For reconversion
 * and document feed, PrepareHostText cuts the text and has it analysed into a MORPHREQ, and
 * AnalysedBlock points a command block into that request. Reconversion goes on from there:
 * TakeChosenSpan copies the engine's choice into the application's structure and SendChosenUnits,
 * which reads the answer of the earlier query, sends the chosen units. One-shot conversions take
 * another path, through a TempContext that is opened, used and deleted within one call. Failures
 * end in false, zero or an early return, not in an exception from the request allocations.
 */
#include "ime/imm/reconversion.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/settings_block.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/code_converter.h"
#include "ime/imm/companions.h"
#include "ime/imm/context.h"
#include "ime/imm/dual_comp_str.h"
#include "ime/imm/local_context.h"
#include "ime/imm/local_engine.h"
#include "ime/imm/module_state.h"
#include "ime/imm/morph_req.h"
#include "ime/imm/settings_block_access.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/ui_ctrlr.h"
#include "platform/cp932.h"

namespace ovra::imm {

using ce::CECMDPARAM;

namespace {

constexpr uint32_t kHeaderBytes = sizeof(IMCRECONVERTSTRING);
// An application that claims a larger reconversion string than this is not believed.
constexpr uint32_t kMaxRequestBytes = 1u << 20;
constexpr int kFnConvertList = 226;  // the candidate list of the whole reading
constexpr uint32_t kScsSetStr = 9;

// A missing settings block counts as the option being off.
bool ExtendOption() { return Block() != nullptr && Block()->opt.reconvertExtend != 0; }
bool WhenOffOption() { return Block() != nullptr && Block()->opt.reconvertWhenOff != 0; }

// Full-width digits count like ASCII ones, so either kind keeps a mark beside it from cutting the
// text.
bool IsDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19); }
bool IsHiragana(char16_t c) { return c >= 0x3041 && c <= 0x3093; }

// dwStrOffset counts bytes from the start of the structure, hence the byte pointer. Call this only
// after ReconvertStringFits has accepted r.
const char16_t* HostText(const IMCRECONVERTSTRING* r) {
  return reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(r) + r->dwStrOffset);
}

// The analysed units as the client left them: a count the arrays can hold, starts that never
// decrease and stay within the text and the reading. False when the answer cannot be used.
bool UnitsUsable(MORPHREQ* q) {
  // The clamped count is written back to q, so later readers such as ReadingSpan and AnalysedBlock
  // index with the bounded value.
  q->count = std::clamp<int32_t>(q->count, 0, kMorphMaxUnits);
  const int32_t textUnits = int32_t(std::char_traits<char16_t>::length(q->text));
  const int32_t readingBytes = int32_t(strnlen(q->reading, sizeof q->reading - 1));
  // Index count is included because unit i runs from start i to start i + 1: the entry after the
  // last unit is its end. Two units therefore need three starts.
  for (int32_t i = 0; i <= q->count; ++i) {
    if (q->textStart[i] < 0 || q->textStart[i] > textUnits) return false;
    if (q->readingStart[i] < 0 || q->readingStart[i] > readingBytes) return false;
    if (i > 0 && (q->textStart[i] < q->textStart[i - 1] ||
                  q->readingStart[i] < q->readingStart[i - 1])) {
      return false;
    }
  }
  return true;
}

// Bytes of reading covered by all units together. It relies on UnitsUsable having bounded the
// count and ordered the starts, which keeps the result from being negative.
int32_t ReadingSpan(const MORPHREQ& q) { return q.readingStart[q.count] - q.readingStart[0]; }

// The block of commands 290 and 293 for an analysed text.
void AnalysedBlock(MORPHREQ* q, int16_t value, CECMDPARAM* p) {
  std::memset(p, 0, sizeof *p);
  p->nValue = value;
  p->nSub1 = int16_t(strnlen(q->reading, sizeof q->reading - 1));
  p->pBuf[0] = q->reading;
  p->nSub2 = int16_t(std::char_traits<char16_t>::length(q->text));
  p->pBuf[1] = q->text;
  p->nSub3 = int16_t(q->count);
  p->pBuf[2] = q->readingStart;
  p->pBuf[3] = q->textStart;
  p->pBuf[4] = q->unitClass;
  p->pBuf[5] = q->fourth;
  p->nSub4 = int16_t(q->caret);
  p->nSub5 = int16_t(q->compLength);
}

// Command 290 done with 0 left at 256: the application's composition and target become the
// span the engine chose, when that span lies within the analysed text.
bool TakeChosenSpan(const CECMDPARAM& p, const MORPHREQ& q, IMCRECONVERTSTRING* r) {
  if (p.nValue != 0) return false;
  const int32_t first = ce::ReconvAnswer(p, 0), units = ce::ReconvAnswer(p, 1);
  const int32_t textUnits = int32_t(std::char_traits<char16_t>::length(q.text));
  // Written as a subtraction so that first + units cannot overflow on values from the engine.
  if (first < 0 || units < 0 || first > textUnits || units > textUnits - first) return false;
  // The engine counts units from the start of the cut text, while the structure wants bytes from
  // the start of the whole string. With textOffset 20, first 3 and units 2, the offset is 26 and
  // the span ends at unit 15, so dwStrLen must be at least 15.
  const uint32_t offset = uint32_t(q.textOffset) + 2 * uint32_t(first);
  if (offset / 2 + uint32_t(units) > r->dwStrLen) return false;
  r->dwCompStrOffset = r->dwTargetStrOffset = offset;
  r->dwCompStrLen = r->dwTargetStrLen = uint32_t(units);
  return true;
}

// Command 291 with the units the engine chose (its first unit and unit count).
bool SendChosenUnits(CLocalContext& context, const CECMDPARAM& chosen, MORPHREQ* q,
                     CECMDPARAM* p) {
  // Answers 2 and 3 count analysed units, unlike answers 0 and 1, which TakeChosenSpan reads as
  // UTF-16 units.
  const int32_t first = ce::ReconvAnswer(chosen, 2), n = ce::ReconvAnswer(chosen, 3);
  if (first < 0 || n < 0 || first > q->count || n > q->count - first) return false;
  std::memset(p, 0, sizeof *p);
  p->nValue = 0;
  // Lengths are differences of unit starts. With reading starts 0, 4, 6 and text starts 0, 2, 3,
  // choosing one unit from unit 1 sends 2 reading bytes from byte 4 and 1 text unit from unit 2.
  p->nSub1 = int16_t(q->readingStart[first + n] - q->readingStart[first]);
  p->pBuf[0] = q->reading + q->readingStart[first];
  p->nSub2 = int16_t(q->textStart[first + n] - q->textStart[first]);
  p->pBuf[1] = q->text + q->textStart[first];
  return context.bCommand(ce::CECMD_RECONV_SET, p, nullptr, false);
}

// The analysis failed with an error of its own: the engine shows its message of that number.
void ShowAnalysisError(CLocalContext& context, int32_t error, CUICtrlr* c, bool apply) {
  CECMDPARAM p = {};
  p.nValue = int16_t(error);
  context.bCommand(ce::CECMD_SHOW_MESSAGE, &p, c, apply);
}

// A zeroed request of the size the application asks for, its dwSize set.
std::unique_ptr<uint8_t[]> NewRequest(intptr_t size) {
  // The signed test comes first: it turns away zero and negative answers before the cast to
  // unsigned could make them look huge.
  if (size < intptr_t(kHeaderBytes) || uintptr_t(size) > kMaxRequestBytes) return nullptr;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(size)]());
  if (buffer) reinterpret_cast<IMCRECONVERTSTRING*>(buffer.get())->dwSize = uint32_t(size);
  return buffer;
}

// The request filled by the application, checked against the buffer it was given.
bool RequestFilled(intptr_t filled, uint8_t* buffer, intptr_t size) {
  // The limit is the size that was allocated, not the dwSize now in the buffer, because the
  // application could have changed that field while filling it.
  return filled != 0 &&
         ReconvertStringFits(reinterpret_cast<IMCRECONVERTSTRING*>(buffer), uint32_t(size));
}

}  // namespace

// --- Checking what the application hands in ----------------------------------------------------

bool ReconvertStringFits(const IMCRECONVERTSTRING* r, uint32_t bufferBytes) {
  if (r == nullptr || r->dwSize < kHeaderBytes) return false;
  // Zero means the caller does not know the buffer's size, so dwSize is then the only bound.
  if (bufferBytes != 0 && r->dwSize > bufferBytes) return false;
  const uint32_t size = r->dwSize;
  // The string: whole UTF-16 units inside the structure.
  if (r->dwStrOffset > size || (r->dwStrOffset & 1) != 0) return false;
  // Dividing the space left avoids overflow in 2 * dwStrLen. With size 52 and offset 32, 20 bytes
  // are left and at most 10 units pass. The doubling on the next line relies on this check.
  if (r->dwStrLen > (size - r->dwStrOffset) / 2) return false;
  const uint32_t strBytes = 2 * r->dwStrLen;
  // Composition and target: offsets in bytes from the string, lengths in units.
  for (const auto& [offset, length] : {std::pair{r->dwCompStrOffset, r->dwCompStrLen},
                                       std::pair{r->dwTargetStrOffset, r->dwTargetStrLen}}) {
    // An offset equal to strBytes passes, but only with length 0: that is an empty span, or caret,
    // at the end of the string.
    if (offset > strBytes || (offset & 1) != 0) return false;
    if (length > (strBytes - offset) / 2) return false;
  }
  return true;
}

// --- The range around the caret ----------------------------------------------------------------

bool FindTextStart(const char16_t* text, int len, int caret, int* start, int mode) {
  // The caret is checked against the text before any unit is read.
  if (text == nullptr || len <= 0 || caret < 0 || caret > len) return false;
  // k is the distance within which particles do not cut, and k + 20 is the hard limit: 25 units
  // for document feed, 30 for reconversion.
  const int k = mode == kFindDocFeed ? 5 : 10;
  *start = 0;
  // Walks left from the caret and stops at the first cut found, so the nearest usable boundary
  // wins. Unit 0 is not visited, which keeps text[i - 1] in range; without a cut the start stays
  // 0.
  for (int i = caret - 1; i >= 1; --i) {
    if (caret - i >= k + 20) {
      *start = caret - (k + 20);
      return true;
    }
    // A punctuation mark or bracket cuts at any distance and is itself left out of the range.
    // Beside a digit it does not cut, so a number with a mark inside stays whole. The i < len - 1
    // test protects text[i + 1] when the caret is at the end of the text.
    if (i < len - 1 && bIsPunctBracketChar(text[i]) && !IsDigit(text[i - 1]) &&
        !IsDigit(text[i + 1])) {
      *start = i + 1;
      return true;
    }
    // A particle cuts only when more than k units left of the caret: for reconversion with the
    // caret at 20, from unit 9 down. With hiragana on either side it is passed over, since it may
    // belong to a longer word.
    if (caret > k && i <= caret - k - 1 && bIsParticleChar(text[i]) &&
        !IsHiragana(text[i - 1]) && !IsHiragana(text[i + 1])) {
      *start = i + 1;
      return true;
    }
  }
  return true;
}

// Mirrors FindTextStart to the right, with one difference: the mark or particle that cuts is kept,
// because end is inclusive. Without a cut the end is the last unit.
bool FindTextEnd(const char16_t* text, int len, int caret, int* end, int mode) {
  if (text == nullptr || len <= 0 || caret < 0 || caret > len) return false;
  const int k = mode == kFindDocFeed ? 5 : 10;
  *end = len - 1;
  // Stopping at len - 2 keeps text[d + 1] in range.
  for (int d = caret; d <= len - 2; ++d) {
    if (d - caret >= k + 20) {
      *end = caret + k + 20;
      return true;
    }
    // Unit 0 has no left neighbour for the tests below to read.
    if (d == 0) continue;
    const bool digitBeside = IsDigit(text[d - 1]) || IsDigit(text[d + 1]);
    if (bIsPunctBracketChar(text[d]) && !digitBeside) {
      *end = d;
      return true;
    }
    if (d >= caret + k && bIsParticleChar(text[d]) && !IsHiragana(text[d - 1]) &&
        !IsHiragana(text[d + 1])) {
      *end = d;
      return true;
    }
  }
  return true;
}

// --- The analysis --------------------------------------------------------------------------

bool PrepareHostText(MORPHREQ* q, const IMCRECONVERTSTRING* r, bool docFeed, int32_t* error,
                     bool compOnly) {
  // Lets the rest write through error without a test when the caller passes null.
  int32_t ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  if (q == nullptr || !ReconvertStringFits(r, 0)) return false;
  if (r->dwStrLen > kMaxHostTextUnits) {
    *error = kErrTextTooLong;
    return false;
  }
  const char16_t* text = HostText(r);
  if (r->dwStrLen == 0 || text[0] == 0) return false;

  // The target's offset serves as the caret. It is in bytes, so it is halved to give units.
  const int caret = int(r->dwTargetStrOffset / 2);
  int len = 0;
  while (uint32_t(len) < r->dwStrLen && text[len] != 0) ++len;
  // Everything below stays inside text[0..len): the caret may sit at most at its end.
  const int at = std::min(caret, len);

  // The whole text is the default range. It stays so when a composition is given without compOnly,
  // or when only a target is given.
  int start = 0, end = len - 1;
  bool ranged = false;
  if (docFeed) {
    ranged = FindTextStart(text, len, at, &start, kFindDocFeed) &&
             FindTextEnd(text, len, at, &end, kFindDocFeed);
  } else if (r->dwCompStrLen != 0) {
    if (compOnly) {
      start = at;
      end = std::min<int>(len, at + int(r->dwCompStrLen)) - 1;
      ranged = end >= start;
      // With the caret at the end of the text there is no composition left to take, so this is a
      // failure and not a reason to fall back to the whole text.
      if (!ranged) return false;
    }
  } else if (r->dwTargetStrLen == 0) {
    ranged = FindTextStart(text, len, at, &start, kFindReconvert) &&
             FindTextEnd(text, len, at, &end, kFindReconvert);
  }
  if (!ranged || start > end) {
    start = 0;
    end = len - 1;
  }
  const int units = std::min<int>(end - start + 1, int(kMaxHostTextUnits));
  std::memcpy(q->text, text + start, 2 * size_t(units));
  // UnitsUsable and AnalysedBlock measure the text up to this terminator.
  q->text[units] = 0;
  // Kept in bytes so that TakeChosenSpan can translate positions in the cut text back to the
  // application's string.
  q->textOffset = 2 * start;
  q->caret = std::max(0, caret - start);
  q->compLength = int32_t(r->dwCompStrLen);
  auto analyze = ProcessHooks().analyzeBlock;
  // A client that returns 0 may have set *error, which is left for the caller to show. A missing
  // client fails with error 0, so no message appears.
  if (analyze == nullptr || analyze(q, docFeed ? 1 : 0, error) == 0) return false;
  // Unusable unit data clears the error as well, so callers fail without a message.
  if (!UnitsUsable(q)) {
    *error = 0;
    return false;
  }
  *error = 0;
  return true;
}

// --- Reconversion started by the application ---------------------------------------------------

bool QueryOrSetReconvert(CLocalContext& context, IMCRECONVERTSTRING* r, CUICtrlr* c, bool apply,
                         bool set) {
  std::unique_ptr<MORPHREQ> q(new (std::nothrow) MORPHREQ());
  if (!q) return false;
  const bool extend = ExtendOption();
  int32_t error = 0;
  if (!PrepareHostText(q.get(), r, false, &error, !extend)) {
    if (error != 0) ShowAnalysisError(context, error, c, apply);
    return false;
  }
  // Done only after the analysis succeeded, so text that cannot be analysed does not open the
  // input method or change its mode.
  if (WhenOffOption() && c != nullptr) {
    c->bOpenIfClosed();
    context.bSetInputMode(1, c, apply);
  }
  std::unique_ptr<CECMDPARAM> p(new (std::nothrow) CECMDPARAM());
  if (!p) return false;
  if (!set) {
    // The value 1 is sent only with extension off, a composition or target present, and both
    // lengths at most 100. A reading span of 101 bytes sends 0.
    const bool small = !extend && (r->dwCompStrLen != 0 || r->dwTargetStrLen != 0) &&
                       q->compLength <= 100 && ReadingSpan(*q) <= 100;
    AnalysedBlock(q.get(), small ? 1 : 0, p.get());
    if (context.bCommand(ce::CECMD_RECONV_QUERY, p.get(), nullptr, false) &&
        TakeChosenSpan(*p, *q, r)) {
      return true;
    }
    // When no usable span came back, the block still holds the engine's result, which is applied
    // only if the caller asked for that and gave a controller.
    if (apply && c != nullptr) context.ApplyEngineResult(*p, *c);
    return false;
  }
  AnalysedBlock(q.get(), 1, p.get());
  if (context.bCommand(ce::CECMD_RECONV_QUERY, p.get(), nullptr, false)) {
    // The return value is not needed: the structure is updated if the span is usable, and the
    // units are sent either way.
    TakeChosenSpan(*p, *q, r);
    // A second block is needed because SendChosenUnits reads the answers in p while it fills s.
    std::unique_ptr<CECMDPARAM> s(new (std::nothrow) CECMDPARAM());
    if (!s || !SendChosenUnits(context, *p, q.get(), s.get())) return false;
    if (apply && c != nullptr) context.ApplyEngineResult(*s, *c);
    // Success needs the value still 0 after the command and after any applying of the result.
    return s->nValue == 0;
  }
  if (apply && c != nullptr) context.ApplyEngineResult(*p, *c);
  return false;
}

// --- Reconversion asked for by the engine ------------------------------------------------------

void EngineReconvert(CLocalContext& context, CUICtrlr& c, bool apply) {
  // The first call passes null to learn the size; the second fills a buffer of that size.
  const intptr_t size = c.nRequestReconvert(nullptr);
  std::unique_ptr<uint8_t[]> buffer = NewRequest(size);
  if (!buffer) return;
  auto* r = reinterpret_cast<IMCRECONVERTSTRING*>(buffer.get());
  if (!RequestFilled(c.nRequestReconvert(r), buffer.get(), size)) return;
  std::unique_ptr<MORPHREQ> q(new (std::nothrow) MORPHREQ());
  if (!q) return;
  int32_t error = 0;
  // Passes compOnly as true whatever the extend option says, so a given composition limits the
  // text here even when extension is on.
  if (!PrepareHostText(q.get(), r, false, &error, true)) {
    if (error != 0) ShowAnalysisError(context, error, &c, apply);
    return;
  }
  if (WhenOffOption() && c.bOpenIfClosed()) context.bSetInputMode(1, &c, apply);

  std::unique_ptr<CECMDPARAM> p(new (std::nothrow) CECMDPARAM());
  if (!p) return;
  const bool extend = ExtendOption();
  bool chosen = false;
  // Short compositions without extension go out with value 1 straight away. The application is
  // told the span, but its answer does not change the course.
  if (!extend && r->dwCompStrLen != 0 && ReadingSpan(*q) < 101 && q->compLength < 101) {
    AnalysedBlock(q.get(), 1, p.get());
    if (context.bCommand(ce::CECMD_RECONV_QUERY, p.get(), nullptr, false)) {
      TakeChosenSpan(*p, *q, r);
      c.bConfirmReconvert(r);
      chosen = true;
    }
  } else {
    AnalysedBlock(q.get(), 0, p.get());
    if (context.bCommand(ce::CECMD_RECONV_QUERY, p.get(), nullptr, false)) {
      TakeChosenSpan(*p, *q, r);
      // With value 0 the application can turn the span down. The engine is then asked again with
      // value 1, and the new answers in p replace the refused ones for SendChosenUnits.
      if (c.bConfirmReconvert(r)) {
        chosen = true;
      } else {
        AnalysedBlock(q.get(), 1, p.get());
        chosen = context.bCommand(ce::CECMD_RECONV_QUERY, p.get(), nullptr, false);
      }
    }
  }
  if (chosen) {
    std::unique_ptr<CECMDPARAM> s(new (std::nothrow) CECMDPARAM());
    if (!s || !SendChosenUnits(context, *p, q.get(), s.get())) return;
    if (apply) context.ApplyEngineResult(*s, c);
    return;
  }
  // Reached when the last query was not done; p then carries the engine's result of that query.
  if (apply) context.ApplyEngineResult(*p, c);
}

// --- Document feed ----------------------------------------------------------------------------

void DocumentFeed(CLocalContext& context, CUICtrlr& c) {
  const intptr_t size = c.nRequestDocFeed(nullptr);
  std::unique_ptr<uint8_t[]> buffer = NewRequest(size);
  if (!buffer) return;
  auto* r = reinterpret_cast<IMCRECONVERTSTRING*>(buffer.get());
  if (!RequestFilled(c.nRequestDocFeed(r), buffer.get(), size)) return;
  std::unique_ptr<MORPHREQ> q(new (std::nothrow) MORPHREQ());
  if (!q) return;
  int32_t error = 0;
  // Unlike the reconversion paths, an analysis error shows no message here: the feed is simply
  // skipped.
  if (!PrepareHostText(q.get(), r, true, &error, false)) return;
  CECMDPARAM p;
  AnalysedBlock(q.get(), 0, &p);
  // The command's outcome is not used, and nothing is applied to the controller.
  context.bCommand(ce::CECMD_RECONV_CLAUSE, &p, nullptr, false);
}

// --- One-shot conversions ----------------------------------------------------------------------

namespace {

// A temporary context of the process engine, closed and opened again (optionally on another
// base dictionary set); deleted with the guard, its set restored first.
class TempContext {
 public:
  explicit TempContext(int dicSet = -1) {
    CEngine* engine = ProcessEngine();
    context_ = engine != nullptr ? engine->pCreateContext() : nullptr;
    if (context_ == nullptr) return;
    // The dictionary set is changed while the context is closed, and the destructor keeps the same
    // order: close, restore, delete.
    context_->bSetOpen(false, nullptr, false);
    if (dicSet != -1) previousSet_ = context_->nSelectBaseDicSet(dicSet, nullptr, false);
    opened_ = context_->bSetOpen(true, nullptr, false);
  }
  ~TempContext() {
    if (context_ == nullptr) return;
    if (opened_) context_->bSetOpen(false, nullptr, false);
    // A negative value means no set was changed, or the selection gave back no earlier set, so
    // there is nothing to restore.
    if (previousSet_ >= 0) context_->nSelectBaseDicSet(previousSet_, nullptr, false);
    delete context_;
  }
  TempContext(const TempContext&) = delete;
  TempContext& operator=(const TempContext&) = delete;

  // Null also when the context exists but did not open; the destructor still deletes it. The
  // pointer is valid only as long as the guard.
  CContext* Get() const { return opened_ ? context_ : nullptr; }

 private:
  CContext* context_ = nullptr;
  int previousSet_ = -1;
  bool opened_ = false;
};

}  // namespace

bool ConvertTextRequest(CONVERTTEXTREQ* p) {
  if (p == nullptr || p->text == nullptr) return false;
  if (p->textLength < 0 || p->textLength > kConvertTextMaxInput) return false;
  // The guard lives to the end of the function, so every return below restores the set and deletes
  // the context.
  TempContext temp(p->dicSet);
  CContext* context = temp.Get();
  if (context == nullptr) return false;
  CDualCompStr reading, comp;
  uint8_t kinds[kConvertTextMaxClauses + 1] = {};
  if (!context->bConvertString(p->text, p->textLength, &reading, &comp, kinds)) return false;

  const CWideSide* w = comp.GetWide();
  const CNarrowSide* n = reading.GetNarrow();
  // The count is capped before any array is written, so every clause array gets at most 101
  // entries.
  const int clauses = std::min(w != nullptr ? w->ClauseCount() : 0, kConvertTextMaxClauses);
  if (w != nullptr && p->wide != nullptr) {
    const int32_t units = std::min<int32_t>(int32_t(w->text.size()), kConvertTextMaxUnits);
    std::memcpy(p->wide, w->text.data(), 2 * size_t(units));
    p->wideLength = units;
  }
  if (w != nullptr && p->wideClauses != nullptr) {
    // The loop includes index clauses, since n clauses have n + 1 boundaries.
    for (int i = 0; i <= clauses && i < int(w->clauses.size()); ++i) {
      // Boundaries are capped like the text, so none points past the copied units: with 120 units
      // converted, a boundary at 110 becomes 100.
      p->wideClauses[i] = std::min<int32_t>(w->clauses[i], kConvertTextMaxUnits);
    }
  }
  p->clauseCount = clauses;
  if (n != nullptr && p->reading != nullptr) {
    const int32_t bytes = std::min<int32_t>(int32_t(n->text.size()), kConvertTextMaxReading);
    std::memcpy(p->reading, n->text.data(), size_t(bytes));
    p->readingLength = bytes;
  }
  if (n != nullptr && p->readingClauses != nullptr) {
    // The reading's clauses are counted on their own, so clauseCount, taken from the wide side,
    // need not match this number.
    const int count = std::min(n->ClauseCount(), kConvertTextMaxClauses);
    for (int i = 0; i <= count && i < int(n->clauses.size()); ++i) {
      p->readingClauses[i] = std::min<int32_t>(n->clauses[i], kConvertTextMaxReading);
    }
  }
  // One byte more than the clause count; with 100 clauses that is exactly the 101 bytes of kinds.
  if (p->clauseKind != nullptr) std::memcpy(p->clauseKind, kinds, size_t(clauses) + 1);
  return true;
}

namespace {

// CANDIDATELIST: a 24-byte header and one offset per string, then the strings.
struct CandListHeader {
  uint32_t dwSize;
  uint32_t dwStyle;
  uint32_t dwCount;
  uint32_t dwSelection;
  uint32_t dwPageStart;
  uint32_t dwPageSize;
};
static_assert(sizeof(CandListHeader) == 24);
constexpr uint32_t kImeCandRead = 1;

// The candidates of a reading (multibyte) through a temporary context; false when none.
bool CandidatesOf(const std::string& reading, std::vector<CCandidateItem>* items,
                  std::string* clauseReading) {
  TempContext temp;
  CContext* context = temp.Get();
  if (context == nullptr) return false;
  // The order matters: the reading has to be set before the key function converts it, and the
  // candidates are fetched only after that.
  if (!context->bSetCompStrA(kScsSetStr, nullptr, 0, reading.c_str(), uint32_t(reading.size()),
                             nullptr, false) ||
      !context->bExecKeyFunction(kFnConvertList, nullptr, false)) {
    return false;
  }
  if (context->nGetCandidateList(*items, nullptr, nullptr) < 0 || items->empty()) return false;
  CCandidateSet clause;
  // If there is no current clause, clauseReading keeps what the caller passed and the candidates
  // still count as found.
  if (context->GetCurrentClause(clause)) *clauseReading = clause.clauseReading.GetNarrow();
  return true;
}

// The unconverted tail of the reading (its last `bytes` reading bytes) as hiragana.
std::u16string ReadingTail(const std::string& reading, int32_t bytes) {
  if (bytes <= 0) return std::u16string();
  // A count above the reading's length takes the whole reading. With 6 bytes of reading and a
  // count of 2, the last 2 bytes are converted.
  const size_t take = std::min<size_t>(size_t(bytes), reading.size());
  const auto* tail = reinterpret_cast<const uint8_t*>(reading.data() + reading.size() - take);
  std::u16string out(2 * take + 1, u'\0');
  const int units = SjisKanaToWide(tail, int(take), out.data(), int(out.size()), true);
  out.resize(units > 0 ? size_t(units) : 0);
  return out;
}

// Lays the strings out behind the header; wide stores UTF-16, else ANSI bytes. The header is
// written only once the buffer is known to hold it.
uint32_t FillCandidateList(const std::vector<CCandidateItem>& items, const std::string& reading,
                           bool wide, void* list, uint32_t size) {
  std::vector<uint8_t> scratch;
  if (list == nullptr) {
    // Measuring runs the same layout in a scratch buffer, so the size reported cannot exceed 8192
    // bytes for wide text or 4096 for ANSI.
    scratch.assign(wide ? 8192 : 4096, 0);
    list = scratch.data();
    size = uint32_t(scratch.size());
  }
  // Computed in 64 bits so that a large item count cannot wrap. Three items take 24 + 12 = 36
  // bytes, and the test below then asks for at least 38.
  const uint64_t header = sizeof(CandListHeader) + 4ull * items.size();
  if (uint64_t(size) <= header + 1) return 0;
  auto* bytes = static_cast<uint8_t*>(list);
  CandListHeader h = {};
  h.dwStyle = kImeCandRead;
  h.dwCount = uint32_t(items.size());
  std::memset(bytes, 0, size_t(header));
  uint32_t used = uint32_t(header);
  uint32_t stored = 0;
  for (const CCandidateItem& item : items) {
    std::u16string text = CDualString(item.writtenForm).GetWide();
    // Zero or a negative value1 adds nothing, as ReadingTail then returns an empty string.
    text += ReadingTail(reading, item.value1);
    std::string narrow;
    const uint8_t* data;
    size_t length;
    if (wide) {
      data = reinterpret_cast<const uint8_t*>(text.c_str());
      // The length includes the terminator: two UTF-16 units take 6 bytes. As the header is a
      // multiple of 4 and wide lengths are even, wide strings start at even offsets.
      length = 2 * (text.size() + 1);
    } else {
      narrow = platform::cp932::FromUtf16(text);
      data = reinterpret_cast<const uint8_t*>(narrow.c_str());
      length = narrow.size() + 1;
    }
    // The subtraction cannot wrap, because used never exceeds size. The first string that does not
    // fit ends the list, even if a later one is shorter.
    if (length > size - used) break;
    std::memcpy(bytes + used, data, length);
    // The slot gets the string's offset from the start of the list. With three items the first
    // string is at 36; if it takes 6 bytes, the next is at 42.
    std::memcpy(bytes + sizeof(CandListHeader) + 4 * stored, &used, 4);
    used += uint32_t(length);
    ++stored;
  }
  h.dwSize = used;
  // The count covers the strings stored, not the items offered. Slots of dropped items stay zero
  // and their space is not reclaimed.
  h.dwCount = h.dwPageSize = stored;
  std::memcpy(bytes, &h, sizeof h);
  return used;
}

}  // namespace

uint32_t ConversionListA(CWinUICtrlr& c, const char* text, void* list, uint32_t size) {
  (void)c;
  if (text == nullptr) return 0;
  std::vector<CCandidateItem> items;
  std::string reading;
  if (!CandidatesOf(text, &items, &reading)) return 0;
  return FillCandidateList(items, reading, false, list, size);
}

uint32_t ConversionListW(CWinUICtrlr& c, const char16_t* text, void* list, uint32_t size) {
  (void)c;
  if (text == nullptr) return 0;
  std::vector<CCandidateItem> items;
  std::string reading;
  // CandidatesOf takes a multibyte reading, so the text goes through code page 932 first; only the
  // output is laid out as UTF-16.
  if (!CandidatesOf(platform::cp932::FromUtf16(text), &items, &reading)) return 0;
  return FillCandidateList(items, reading, true, list, size);
}

// Sets three hooks and leaves the others alone. PrepareHostText also needs analyzeBlock, which is
// not set here; while that is null, these operations end without a result.
void InstallReconversionHooks() {
  ModuleHooks& h = ProcessHooks();
  h.reconvert = &QueryOrSetReconvert;
  h.engineReconvert = &EngineReconvert;
  h.documentFeed = &DocumentFeed;
}

}  // namespace ovra::imm
