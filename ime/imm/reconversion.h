// Text the user did not type: the application's text around the caret for reconversion and
// document feed, one-shot conversions of a given reading (the conversion list and the
// convert-text escape), all handed to the engine through the context's own instance or a
// temporary one.
//
// Reconversion and document feed cut the application's text down to the part around the caret
// and have the morphological-analysis client split it into units with readings; the engine then
// receives text and readings together. Everything the application hands in (the
// RECONVERTSTRING and its offsets) and everything the client and the engine hand back (unit
// counts, starts, spans) is checked before it is used.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/imm/imc_types.h"

namespace ovra {
struct MORPHREQ;
}  // namespace ovra

namespace ovra::imm {

using ovra::MORPHREQ;  // common/morph_req.h
class CLocalContext;
class CUICtrlr;
class CWinUICtrlr;

// Finder margins: reconversion and document feed.
constexpr int kFindReconvert = 1;
constexpr int kFindDocFeed = 2;
// The longest string analysed (units); a longer one is refused with error 20.
constexpr uint32_t kMaxHostTextUnits = 512;
constexpr int32_t kErrTextTooLong = 20;

// Whether an application's RECONVERTSTRING can be read: its size covers the header, lies within
// the bytes the structure came with (bufferBytes, 0 when unknown), the string lies within that
// size, and the composition and target spans lie within the string (offsets in bytes, lengths
// in UTF-16 units).
bool ReconvertStringFits(const IMCRECONVERTSTRING* r, uint32_t bufferBytes);

// The range of text[0..len) around the caret: the start and end unit (inclusive). False when no
// range is found at all (an empty text, or a caret past the text).
bool FindTextStart(const char16_t* text, int len, int caret, int* start, int mode);
bool FindTextEnd(const char16_t* text, int len, int caret, int* end, int mode);

// Fills q from the application's string and runs the analysis. docFeed selects the document-feed
// range and the client's document-feed mode; compOnly takes only the composition span. False
// with *error 0 when there is nothing to analyse, or the error of the refusal or the client.
bool PrepareHostText(MORPHREQ* q, const IMCRECONVERTSTRING* r, bool docFeed, int32_t* error,
                     bool compOnly);

// The reconversion slots of the context (query and set), the answer to the engine's own
// reconversion request and the document feed when a composition begins.
bool QueryOrSetReconvert(CLocalContext& context, IMCRECONVERTSTRING* r, CUICtrlr* c, bool apply,
                         bool set);
void EngineReconvert(CLocalContext& context, CUICtrlr& c, bool apply);
void DocumentFeed(CLocalContext& context, CUICtrlr& c);

// The convert-text escape's request (44 bytes on the 32-bit platform; pointers are the
// caller's). The caller's buffers must hold at least what one composition can give:
//   wide       kConvertTextMaxUnits UTF-16 units (no terminator is written)
//   clauses    kConvertTextMaxClauses + 1 ints, for each of the two clause arrays
//   reading    kConvertTextMaxReading bytes (no terminator is written)
//   clauseKind kConvertTextMaxClauses + 1 bytes
// Nothing is written past these sizes. The text is at most kConvertTextMaxInput bytes; a longer
// one is refused.
struct CONVERTTEXTREQ {
  const char* text;        // 0
  int32_t textLength;      // 4
  char16_t* wide;          // 8
  int32_t wideLength;      // 12 out
  int32_t* wideClauses;    // 16
  char* reading;           // 20
  int32_t readingLength;   // 24 out
  int32_t* readingClauses; // 28
  int32_t clauseCount;     // 32 out
  uint8_t* clauseKind;     // 36
  int32_t dicSet;          // 40 (-1: the current set)
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(CONVERTTEXTREQ) == 44);
static_assert(offsetof(CONVERTTEXTREQ, wideLength) == 12);
static_assert(offsetof(CONVERTTEXTREQ, readingLength) == 24);
static_assert(offsetof(CONVERTTEXTREQ, clauseKind) == 36);
static_assert(offsetof(CONVERTTEXTREQ, dicSet) == 40);
#endif
constexpr int32_t kConvertTextMaxUnits = 100;
constexpr int32_t kConvertTextMaxReading = 200;
constexpr int32_t kConvertTextMaxClauses = 100;
constexpr int32_t kConvertTextMaxInput = 200;

bool ConvertTextRequest(CONVERTTEXTREQ* p);

// ImeConversionList with GCL_CONVERSION: a CANDIDATELIST of the candidates of the reading,
// each followed by the part of the reading its conversion leaves. Without a list the size
// needed is returned (measured in a scratch buffer). The bytes used; 0 on failure.
uint32_t ConversionListA(CWinUICtrlr& c, const char* text, void* list, uint32_t size);
uint32_t ConversionListW(CWinUICtrlr& c, const char16_t* text, void* list, uint32_t size);

// Installs the reconversion operations into the process's hooks.
void InstallReconversionHooks();

}  // namespace ovra::imm
