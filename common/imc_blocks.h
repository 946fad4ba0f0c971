// The input-context memory blocks of the module: the private block IMCPRIVATE, the composition
// block, the candidate block and the guide line. The input-context layer sizes and fills them;
// the UI windows of the same process read them by offset and write a few fields of the private
// block. Both sides use this one header, so every offset below is asserted.
//
// The composition, candidate and guide blocks start with the standard IMM headers
// (COMPOSITIONSTRING, CANDIDATEINFO, CANDIDATELIST, GUIDELINE); they are mirrored here with
// fixed-width fields so that portable code reads them without <windows.h>.
//
// IMCPRIVATE byte map (936 bytes, little-endian 32-bit fields unless marked):
//   0 "OVRA" tag        8 per-user copy      12 message guard      16 composition open
//   20 candidates shown 24 guide shown       28 vertical writing   32 escape flag
//   36 candidate state  40..63 reserved      64 input mode         68 engine state
//   72 char-kind bits   76 char kind         80 fixed char kind    84 alphabet kind
//   88 romaji input     92 learning          96 conversion mode    100 compound detail
//   104 half-width mode 108 accent kind      112 code system       116 okurigana
//   120 punctuation set 124 punctuation flags 128 colloquial       136 Kana lock
//   144 Caps lock       148 UIREQ            152 word-delete window 156 default set
//   160 current set     164/168 history views 172 comment options  176 word kind
//   180 word (UTF-16, 68 units)              316 settings file path (260 bytes, Shift-JIS)
//   576 guide key state 580 guide modifiers  584 guide table       588 lone-Shift (16-bit)
//   592 menu command    596 indicator bits   600 guide bar open    604 click palette open
//   608 tray state      612/616 tool-bar pair 620/624 guide-bar pair 628/632 previous positions
//   636 task-bar docking available 640 guide bar for context 644 click sheet
//   648 settings generation 652 candidate flag 656 candidate capacity 660 text budget
//   664 macro request   668 Kana lock request 672 context object   680 "OV13" tag
//   684 notice pending  688 notice text (UTF-16, 100 units) 892 tip placement
//   896 handwriting open 900 handwriting full screen 904..935 unused
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovra {

// What the UI windows ask of an input context's conversion context (the object whose address
// the private block keeps at +672). The input-context layer's context class derives from it
// first, so the same address serves both and the virtual destructor deletes the whole object.
class CUiContextQueries {
 public:
  virtual ~CUiContextQueries() = default;
  // Nonzero when key function kf can run in the context's current key state.
  virtual int nGetProp(int kf) = 0;
  // The 16-bit key assigned to key function kf (0xFFFF = none): bit 0x100 a special key with its
  // code in the low nine bits, 0x400 Shift, 0x1000 and 0x2000 Ctrl, else a character code in the
  // low eight bits. A is the assignment the tooltips show, B the one the menus show.
  virtual uint16_t pGetKeyListA(int kf) = 0;
  virtual uint16_t pGetKeyListB(int kf) = 0;
};

constexpr uint16_t kNoKey = 0xFFFF;

constexpr uint32_t kCompBlockSize = 6308;
constexpr uint32_t kCandBlockSize = 10468;
constexpr uint32_t kGuideLineSize = 1620;

// UIREQ values (IMCPRIVATE +148): the UI requests the engine's key functions leave for the UI.
enum UiRequest : int32_t {
  kUiReqNone = 0,
  kUiReqImeMenu = 1,
  kUiReqInputModeMenu = 2,
  kUiReqCharKindMenu = 3,
  kUiReqRomajiMenu = 4,
  kUiReqConvModeMenu = 5,
  kUiReqHalfInputMenu = 6,
  kUiReqCharPalette = 7,
  kUiReqPunctMenu = 8,
  kUiReqOkuriganaMenu = 9,
  kUiReqCodeSystemMenu = 10,
  kUiReqColloquialMenu = 11,
  kUiReqOpenWordDelete = 13,
  kUiReqCloseWordDelete = 14,
  kUiReqToggleTray = 15,
  kUiReqEditMenu = 16,
  kUiReqClickPalette = 19,
  kUiReqDicSetMenu = 20,
  kUiReqMacroMenu = 21,
  kUiReqGuideBar = 22,
  kUiReqConvEditMenu = 24,
  kUiReqHelpMenu = 25,
  kUiReqVersion = 26,
  kUiReqAltReadingMenu = 27,
  kUiReqHandwriting = 28,
};

// Every field stands at its natural alignment, so that the 32-bit block is the byte map above
// without packing, and a 64-bit build's pointers are aligned too.
struct IMCPRIVATE {
  char tag[4];                    // 0 "OVRA"
  uint32_t unused4;               // 4
  int32_t perUser;                // 8
  int32_t msgGuard;               // 12
  int32_t compOpen;               // 16
  int32_t candShown;              // 20
  int32_t guideShown;             // 24
  int32_t vertical;               // 28 value last given by IMEESC_SETVERTICAL
  int32_t escFlag;                // 32
  int32_t candWndState;           // 36
  int32_t reserved40[6];          // 40
  int32_t inputMode;              // 64 1 kanji, 2 half-width, 3 code, other symbol
  int32_t engineState;            // 68 nonzero: the engine is open (9 = alternative code list)
  int32_t charKindFlags;          // 72 1, 2, 4, 8; 0x10 fixed kind, 0x20 letter kind
  int32_t charKind;               // 76 1 hiragana .. 5 half-width alphanumerics
  int32_t fixedCharKind;          // 80
  int32_t alphaKind;              // 84 3 full-width, other half-width
  int32_t romaji;                 // 88 nonzero romaji input, 0 kana input
  int32_t learning;               // 92 0 off, 1 on, 2 memory
  int32_t convMode;               // 96 0 clause, 1 compound words, other automatic
  int32_t compoundDetail;         // 100 0 proper nouns, 1 personal names, other place names
  int32_t halfMode;               // 104 0 normal, 1 pronunciation, 2 French, 3 German
  int32_t accentKind;             // 108 128 = the alternative forms
  int32_t codeSystem;             // 112 0 Shift JIS, 1 JIS, 2 区点
  int32_t okurigana;              // 116
  int32_t punctSet;               // 120
  int32_t punctFlags;             // 124 8, 4, 2, 1
  int32_t colloquial;             // 128
  uint32_t unused132;             // 132
  int32_t kanaLock;               // 136
  uint32_t unused140;             // 140
  int32_t capsLock;               // 144
  int32_t uiRequest;              // 148 UIREQ
  uint32_t wordDelWnd;            // 152 window handle (32-bit in every process)
  int32_t defaultSet;             // 156
  int32_t currentSet;             // 160
  void* historyView[2];           // 164, 168
  const uint8_t* commentOptions;  // 172 marks (UTF-16) at +16, +32, +48
  int32_t wordIsPredict;          // 176
  char16_t word[68];              // 180
  char envFile[260];              // 316
  int32_t guideKeyState;          // 576 row of the function-key guide table
  int32_t guideModifier;          // 580 0 none, 1 Shift, 2 Ctrl, 3 Ctrl+Shift
  const uint16_t* guideTable;     // 584 rows of 120 bytes: four groups of fifteen codes
  uint16_t loneShift;             // 588
  uint16_t unused590;             // 590
  int32_t menuCommand;            // 592 command chosen from the system's IME menu
  int32_t indicatorBits;          // 596
  int32_t guideBarOpen;           // 600
  int32_t clickPaletteOpen;       // 604
  int32_t trayState;              // 608
  int32_t toolBarDocked;          // 612
  int32_t toolBarEdge;            // 616
  int32_t guideBarDocked;         // 620
  int32_t guideBarEdge;           // 624
  int32_t prevBarPos;             // 628
  int32_t prevBar2Pos;            // 632
  int32_t taskbarAvailable;       // 636
  int32_t guideBarForContext;     // 640
  int32_t clickSheet;             // 644 -1 = keep
  int32_t settingsGeneration;     // 648
  int32_t candFlag;               // 652
  int32_t candCapacity;           // 656
  int32_t candBudget;             // 660
  int32_t macroRequest;           // 664
  int32_t kanaLockRequest;        // 668
  CUiContextQueries* context;     // 672
  uint32_t reserved676;           // 676
  char version[4];                // 680 "OV13"
  int32_t noticePending;          // 684 tip text present
  char16_t notice[100];           // 688 tip text, zero-terminated when shorter
  uint32_t unused888;             // 888
  int32_t tipPlacement;           // 892
  int32_t handwritingOpen;        // 896
  int32_t handwritingFullScreen;  // 900
  uint8_t unused904[32];          // 904
};

#pragma pack(push, 1)

// The standard IMM headers with fixed-width fields.
struct IMCCOMPSTR {  // COMPOSITIONSTRING
  uint32_t dwSize;
  uint32_t dwCompReadAttrLen, dwCompReadAttrOffset;
  uint32_t dwCompReadClauseLen, dwCompReadClauseOffset;
  uint32_t dwCompReadStrLen, dwCompReadStrOffset;
  uint32_t dwCompAttrLen, dwCompAttrOffset;
  uint32_t dwCompClauseLen, dwCompClauseOffset;
  uint32_t dwCompStrLen, dwCompStrOffset;
  uint32_t dwCursorPos, dwDeltaStart;
  uint32_t dwResultReadClauseLen, dwResultReadClauseOffset;
  uint32_t dwResultReadStrLen, dwResultReadStrOffset;
  uint32_t dwResultClauseLen, dwResultClauseOffset;
  uint32_t dwResultStrLen, dwResultStrOffset;
  uint32_t dwPrivateSize, dwPrivateOffset;
};

struct IMCCANDINFO {  // CANDIDATEINFO
  uint32_t dwSize;
  uint32_t dwCount;
  uint32_t dwOffset[32];
  uint32_t dwPrivateSize;
  uint32_t dwPrivateOffset;
};

struct IMCCANDLIST {  // CANDIDATELIST without its variable offset array
  uint32_t dwSize;
  uint32_t dwStyle;
  uint32_t dwCount;
  uint32_t dwSelection;
  uint32_t dwPageStart;
  uint32_t dwPageSize;
};

struct IMCGUIDELINE {  // GUIDELINE
  uint32_t dwSize;
  uint32_t dwLevel;
  uint32_t dwIndex;
  uint32_t dwStrLen;
  uint32_t dwStrOffset;
  uint32_t dwPrivateSize;
  uint32_t dwPrivateOffset;
};

#pragma pack(pop)

static_assert(sizeof(IMCCOMPSTR) == 100);
static_assert(sizeof(IMCCANDINFO) == 144);
static_assert(sizeof(IMCCANDLIST) == 24);
static_assert(sizeof(IMCGUIDELINE) == 28);

#define OVRA_IMC_AT(field, offset) \
  static_assert(offsetof(IMCPRIVATE, field) == (offset), "IMCPRIVATE " #field)
OVRA_IMC_AT(perUser, 8);
OVRA_IMC_AT(vertical, 28);
OVRA_IMC_AT(inputMode, 64);
OVRA_IMC_AT(engineState, 68);
OVRA_IMC_AT(charKindFlags, 72);
OVRA_IMC_AT(alphaKind, 84);
OVRA_IMC_AT(romaji, 88);
OVRA_IMC_AT(learning, 92);
OVRA_IMC_AT(convMode, 96);
OVRA_IMC_AT(halfMode, 104);
OVRA_IMC_AT(accentKind, 108);
OVRA_IMC_AT(okurigana, 116);
OVRA_IMC_AT(punctFlags, 124);
OVRA_IMC_AT(colloquial, 128);
OVRA_IMC_AT(kanaLock, 136);
OVRA_IMC_AT(capsLock, 144);
OVRA_IMC_AT(uiRequest, 148);
OVRA_IMC_AT(wordDelWnd, 152);
OVRA_IMC_AT(defaultSet, 156);
OVRA_IMC_AT(currentSet, 160);
// 936 bytes in the module we ship; the five pointers make the block of a 64-bit build larger
// (the fields after the first of them move). It never leaves the process.
constexpr uint32_t kImcPrivateSize = sizeof(IMCPRIVATE);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(IMCPRIVATE) == 936);
OVRA_IMC_AT(wordIsPredict, 176);
OVRA_IMC_AT(word, 180);
OVRA_IMC_AT(envFile, 316);
OVRA_IMC_AT(guideKeyState, 576);
OVRA_IMC_AT(guideModifier, 580);
OVRA_IMC_AT(loneShift, 588);
OVRA_IMC_AT(menuCommand, 592);
OVRA_IMC_AT(indicatorBits, 596);
OVRA_IMC_AT(guideBarOpen, 600);
OVRA_IMC_AT(clickPaletteOpen, 604);
OVRA_IMC_AT(trayState, 608);
OVRA_IMC_AT(toolBarDocked, 612);
OVRA_IMC_AT(guideBarEdge, 624);
OVRA_IMC_AT(taskbarAvailable, 636);
OVRA_IMC_AT(guideBarForContext, 640);
OVRA_IMC_AT(clickSheet, 644);
OVRA_IMC_AT(settingsGeneration, 648);
OVRA_IMC_AT(candCapacity, 656);
OVRA_IMC_AT(candBudget, 660);
OVRA_IMC_AT(kanaLockRequest, 668);
OVRA_IMC_AT(version, 680);
OVRA_IMC_AT(noticePending, 684);
OVRA_IMC_AT(notice, 688);
OVRA_IMC_AT(tipPlacement, 892);
OVRA_IMC_AT(handwritingOpen, 896);
OVRA_IMC_AT(handwritingFullScreen, 900);
OVRA_IMC_AT(historyView, 164);
OVRA_IMC_AT(commentOptions, 172);
OVRA_IMC_AT(guideTable, 584);
OVRA_IMC_AT(context, 672);
#endif
#undef OVRA_IMC_AT

// Composition block: the main header at 0 in the platform's code page; its private area holds a
// second header in UTF-16 whose offsets count from that header. The UI reads only the second.
constexpr uint32_t kCompWideHeaderAt = 3356;
constexpr uint32_t kCompWideSize = 2952;
constexpr uint32_t kCompWideReadStrAt = 100;    // relative to the UTF-16 header
constexpr uint32_t kCompWideStrAt = 812;
constexpr uint32_t kCompWideStrCapacity = 202;  // bytes
constexpr uint32_t kCompWideAttrAt = 1016;
constexpr uint32_t kCompWideClauseAt = 1120;
constexpr uint32_t kCompWideResultAt = 2140;
constexpr uint32_t kCompWidePrivateAt = 2752;   // 200 bytes; +12 placeholder flag
constexpr uint32_t kCompResultFontAt = 6108;    // block offset of the result-font area

// Candidate block: CANDIDATEINFO at 0, the one list at 144.
constexpr uint32_t kCandListAt = 144;
constexpr uint32_t kCandArrays = 10;  // per-candidate arrays before the trailer
enum CandTrailer : uint32_t {
  kCandTextArea = 0,
  kCandViewFlag = 1,      // 1 all-candidates grid, 0 list, -1 none
  kCandColumns = 2,
  kCandShowFlag = 3,
  kCandCarried = 4,
  kCandReading = 5,
  kCandSwitchRow = 6,
  kCandReadingLine = 7,
  kCandKind = 8,          // 0 conversion, 1 predictive, 2 committed history
  kCandSortState = 9,
  kCandSwitchText = 10,
  kCandAltReadings = 11,
  kCandExamples = 12,        // address of the engine's usage examples in this process
  kCandExampleRequest = 13,  // 0 none, 1 show wrapped, 2 show unwrapped, 3 close
  // A 64-bit build keeps the high half of the examples' address in the spare word after the
  // trailer; the 32-bit list has fourteen words.
  kCandExamplesHigh = 14,
  kCandTrailerWords = sizeof(void*) == 4 ? 14 : 15,
};

// A checked view of the candidate list inside a locked candidate block: every word it hands
// out lies inside the block, whatever the counts and offsets in the block say.
class CandListView {
 public:
  CandListView(uint8_t* block, uint32_t blockSize) : block_(block), size_(blockSize) {}

  // The list header, or null when the block is too small or names no list.
  IMCCANDLIST* List() const {
    if (!block_ || size_ < sizeof(IMCCANDINFO)) return nullptr;
    const auto* info = reinterpret_cast<const IMCCANDINFO*>(block_);
    if (info->dwCount == 0) return nullptr;
    uint32_t at = info->dwOffset[0];
    if (at > size_ || size_ - at < sizeof(IMCCANDLIST)) return nullptr;
    return reinterpret_cast<IMCCANDLIST*>(block_ + at);
  }
  uint32_t Count() const {
    IMCCANDLIST* l = List();
    return l ? l->dwCount : 0;
  }
  // Trailer word j (CandTrailer), or null when it lies outside the block.
  int32_t* Trailer(uint32_t j) const {
    IMCCANDLIST* l = List();
    if (!l || j >= kCandTrailerWords) return nullptr;
    return WordAt(l, uint64_t(kCandArrays) * l->dwCount + j);
  }
  // Entry i of per-candidate array k, or null.
  int32_t* Entry(uint32_t k, uint32_t i) const {
    IMCCANDLIST* l = List();
    if (!l || k >= kCandArrays || i >= l->dwCount) return nullptr;
    return WordAt(l, uint64_t(k) * l->dwCount + i);
  }

 private:
  int32_t* WordAt(IMCCANDLIST* l, uint64_t word) const {
    uint64_t at = uint64_t(reinterpret_cast<uint8_t*>(l) - block_) + 24 + 4 * word;
    if (at + 4 > size_) return nullptr;
    return reinterpret_cast<int32_t*>(block_ + at);
  }
  uint8_t* block_;
  uint32_t size_;
};

// Guide line: the header, then the private area at 284 (offsets from the block).
constexpr uint32_t kGuidePrivateAt = 284;
constexpr uint32_t kGuideWideLenAt = 284;
constexpr uint32_t kGuideWideTextAt = 288;
constexpr uint32_t kGuideAttrAt = 544;
constexpr uint32_t kGuideKindAt = 672;  // 1 code input, 2 code list; 0x100 comment window
constexpr uint32_t kGuideCommentKind = 0x100;
constexpr uint32_t kGuideCommentTextAt = 1016;
constexpr uint32_t kGuideCommentIndexAt = 1418;

}  // namespace ovra
