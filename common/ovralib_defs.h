// The outside library OVRALIB as its callers see it: a DLL exported by ordinal only, through
// which the suite's dialogs reach the input method running on an input context. The ordinals,
// the records that cross it and the shapes of its calls are fixed here for the library and every
// caller (settings library, dictionary utility, palettes, string box).
//
// Calling convention: stdcall on 32-bit Windows (the x64 convention on 64-bit Windows). Handles
// (windows, input contexts, keyboard layouts) pass as pointers.
#pragma once

#include <cstdint>

namespace ovra::ovl {

// --- Ordinals --------------------------------------------------------------------------------
// Context and open status.
constexpr int kOrdCreateContext = 350;
constexpr int kOrdDestroyContext = 351;
constexpr int kOrdAssociateContext = 352;  // (window, context) -> previous context
constexpr int kOrdGetContext = 353;        // (window) -> context
constexpr int kOrdReleaseContext = 354;    // (window, context)
constexpr int kOrdGetOpenStatus = 310;
constexpr int kOrdOpenIme = 311;   // (context) -> previous status
constexpr int kOrdCloseIme = 312;  // (context) -> previous status
// (context) -> the open status, as 310; its callers pass the answer on unused.
constexpr int kOrdGetImeOpen = 71;
// Composition and candidates of edit fields.
constexpr int kOrdGetResultString = 301;       // (context, 0x800, buffer, bytes) -> bytes
constexpr int kOrdReconvertString = 305;       // (context, 1, RECONVERTSTRING, size)
constexpr int kOrdCompleteComposition = 327;   // (context)
constexpr int kOrdGetCompositionWindow = 359;  // (context, COMPOSITIONFORM out) -> TRUE/FALSE
constexpr int kOrdSetCompositionWindow = 360;  // (context, COMPOSITIONFORM) -> TRUE/FALSE
constexpr int kOrdRegisterWord = 370;          // (owner window, reading, written form)
constexpr int kOrdSetCompositionFontW = 372;   // (context, LOGFONTW) -> TRUE/FALSE
// Mode words: each setter returns the previous value.
constexpr int kOrdSetConvMode = 10;     // the conversion word of the context
constexpr int kOrdGetConvMode = 11;
constexpr int kOrdSetSubMode = 12;      // the sentence word of the context
constexpr int kOrdGetSubMode = 13;
constexpr int kOrdSetFieldOption = 77;  // a word the caller keeps per context (0 = closed field)
constexpr int kOrdGetFieldOption = 78;
// Edit options of a window: (context, window, flag, option word) / (context, window, flag).
constexpr int kOrdSetEditOptions = 2;
constexpr int kOrdResetEditOptions = 3;
// The okurigana mode (a live getter of the table, named for the dictionary utility's start-up).
// (context) -> 0-3, negative when the module cannot answer.
constexpr int kOrdGetOkuriganaMode = 90;
// Queries and requests.
constexpr int kOrdIsOvraActive = 4;       // () -> 1 when the thread's layout runs our module
constexpr int kOrdGetImeLink = 6;         // () -> the module's major version, 0 for none
constexpr int kOrdGetImeLayout = 7;       // (major version) -> a layout running that version
constexpr int kOrdQueryProperty = 226;    // (context, what) -> 0x10000: the live version
constexpr int kOrdNotifyPropertyChange = 179;  // (context, group bits, environment index)
constexpr int kOrdClearCommitHistory = 197;    // (context)
constexpr int kOrdCanQuerySettings = 365;      // () -> 1 when live getters answer
// The dictionary file queries of the dictionary-set page, at ordinals of their own.
constexpr int kOrdGetDicFileInfo = 720;   // (context, path, OVLDICFILEINFO out) -> 0 / -1
constexpr int kOrdGetDicFileTitle = 721;  // (context, path, title out of kDicTitleUnits) -> 0 / -1
// Ordinals of the family that no caller of the suite relies on: answer 0.
constexpr int kReservedOrdinals[] = {101, 102, 122, 205};

// What OVL_QueryProperty asks for.
constexpr uint32_t kQueryLiveVersion = 0x10000;
// The version the live link needs.
constexpr int kLiveVersion = 13;

// --- Records ---------------------------------------------------------------------------------
// OVL_GetDicFileInfo: what the running input method finds at a path (narrow, code page 932).
struct OVLDICFILEINFO {
  int32_t bExists;      // the file exists
  int32_t nAttributes;  // its file attributes
  int32_t bRecognised;  // it is a dictionary
  int32_t nKind;        // the dictionary format (13, 12, ...)
  int32_t bUserDic;     // it is a user dictionary
};
static_assert(sizeof(OVLDICFILEINFO) == 20);

// OVL_GetDicFileTitle writes at most this many UTF-16 units, the terminator included.
constexpr int kDicTitleUnits = 65;
// Buffers of the text getters (units of the wide ones, bytes of the narrow one).
constexpr int kWidthSymbolBytes = 64;    // OVL_GetWidthSymbols: at most 40 symbols
constexpr int kCommentTextUnits = 16;    // OVL_GetCommentBorder, OVL_GetCommentMark: at most 7
constexpr int kDicSetNameUnits = 130;    // OVL_GetDicSetName
constexpr int kDicPathBytes = 261;       // each buffer of OVL_GetDicSetFiles

}  // namespace ovra::ovl
