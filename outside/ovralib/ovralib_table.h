// The live settings of OVRALIB: one table says, for every setter ordinal (the getter is the next
// ordinal), which command of the running module carries the setting and how the call's
// arguments fill the module's command block. Every getter, setter and request of the library
// goes out as the module's private escape 0x900 + command with that block; the module answers in
// the block's value word (-1 asks, the answer is the previous value or -1 for refused).
//
// Portable: the escape itself goes through an EscapePort, the IMM32 binding in the DLL, a fake in
// the tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ovralib_defs.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"

namespace ovra::ovl {

// The private escape of the module and the module's own sub-functions the library uses (the
// engine's option commands are below 1281).
constexpr uint32_t kEscCommand = 0x900;
constexpr int kSubVersion = 1284;      // the module version word
constexpr int kSubReload = 1296;       // reload the settings file and the style
constexpr int kSubDocFeed = 1360;      // convert with the text around the cursor
constexpr int kSubCaretMode = 1361;    // mode shown at the cursor
constexpr int kSubPaletteWhenOff = 1363;
constexpr int kSubMakeDefault = 1382;  // ask before becoming the default input method
constexpr int kSubCaretDetail = 1387;
constexpr int kSubClearHistory = 1388;
// The engine's dictionary file queries.
constexpr int kCmdGetDicTitle = 57;
constexpr int kCmdInspectDic = 63;

// How a live call's arguments reach the command block (the context comes first in every call).
enum LiveShape : uint8_t {
  kShapeValue,       // set (value)              get ()               -> value
  kShapeIndexed,     // set (index, value)       get (index)          -> value; sub 1 = index
  kShapeIndexed2,    // set (set, item, value)   get (set, item)      -> value; subs 1, 2
  kShapeNarrowText,  // set (kind, text)         get (kind, buffer)   -> 0 when filled; sub 1
  kShapeWideText1,   // set (index, text)        get (index, buffer)  -> 0 when filled; sub 1
  kShapeWideText,    // set (text)               get (buffer)         -> 0 when filled
  kShapeFiles,       // set (set, six paths)     get (set, six buffers) -> 0 or -1; sub 1
};

struct LIVEROW {
  uint16_t setter;   // the getter is setter + 1
  uint16_t command;  // escape kEscCommand + command
  LiveShape shape;
  const char* name;  // the setter's name without "OVL_Set"
};

// Every live setting, by setter ordinal.
// Each live numbering of the callers is the module's own numbering of the same setting (the
// values of the settings file's words), so values cross unchanged.
inline constexpr LIVEROW kLiveRows[] = {
    {16, ce::CECMD_CODE_SYSTEM, kShapeValue, "CodeSystem"},
    {18, ce::CECMD_KUTOUTEN_STYLE, kShapeValue, "PunctMode"},
    {21, ce::CECMD_ROMAJI_RECOVER, kShapeValue, "RomajiRecover"},
    {23, ce::CECMD_ERROR_MESSAGE, kShapeValue, "ErrorMessage"},
    {25, ce::CECMD_ERROR_BEEP, kShapeValue, "ErrorSound"},
    {27, ce::CECMD_INPUT_ASSIST, kShapeValue, "InputAssist"},
    {29, ce::CECMD_ROMAJI_REPAIR, kShapeValue, "RomajiRepair"},
    {31, ce::CECMD_KANA_REPAIR, kShapeValue, "KanaRepair"},
    {35, ce::CECMD_CANDLIST_AFTER, kShapeValue, "CandAfterCount"},
    {39, ce::CECMD_AUTO_REPLACE, kShapeValue, "AutoReplace"},
    {41, ce::CECMD_AUTO_KANALOCK, kShapeValue, "AutoKanaLock"},
    {43, ce::CECMD_KOUSEI, kShapeValue, "Proofread"},
    {47, ce::CECMD_KOUSEI_JOSHI, kShapeValue, "ProofParticles"},
    {49, ce::CECMD_KOUSEI_RANUKI, kShapeValue, "ProofRanuki"},
    {51, ce::CECMD_KOUSEI_BUNTAI, kShapeValue, "ProofStyle"},
    {53, ce::CECMD_KOUSEI_SHUUSHOKU, kShapeValue, "ProofModifier"},
    {57, ce::CECMD_KUTOUTEN_CONV, kShapeValue, "PunctConv"},
    {59, ce::CECMD_KUTOUTEN_CONV_KIND, kShapeValue, "PunctConvKinds"},
    {63, ce::CECMD_KOUGO_MODE, kShapeValue, "Colloquial"},
    {65, ce::CECMD_COMPOUND_DETAIL, kShapeValue, "CompoundDetail"},
    {72, ce::CECMD_BASE_DICSET, kShapeValue, "BaseDicSet"},
    {74, ce::CECMD_DICSET_PATHS, kShapeFiles, "DicSetFiles"},
    {79, ce::CECMD_DICSET_ENABLE, kShapeIndexed, "DicSetLearning"},
    {85, ce::CECMD_DICSET_VALUE9, kShapeIndexed, "DicSetCaseSense"},
    {87, ce::CECMD_DICSET_VALUE8, kShapeIndexed, "DicSetAiLearn"},
    {89, ce::CECMD_OKURI_MODE, kShapeValue, "OkuriganaMode"},
    {97, ce::CECMD_DICSET_NAME, kShapeWideText1, "DicSetName"},
    {99, ce::CECMD_DICSET_LEARNOPT, kShapeIndexed2, "DicSetAutoReg"},
    {108, ce::CECMD_WIDTH_CONV, kShapeValue, "WidthConv"},
    {110, ce::CECMD_WIDTH_KIND, kShapeIndexed, "WidthKind"},
    {112, ce::CECMD_WIDTH_CHARS, kShapeNarrowText, "WidthSymbols"},
    {114, ce::CECMD_WIDTH_APPLY, kShapeIndexed, "WidthApply"},
    {150, ce::CECMD_TENKEY_HANKAKU, kShapeValue, "TenkeyHalf"},
    {156, ce::CECMD_SPACE_ZENKAKU, kShapeValue, "SpaceWidth"},
    {158, ce::CECMD_FIXED_INPUT_COMMIT, kShapeValue, "FixedCommitFirst"},
    {160, ce::CECMD_KOUSEI_HITEI, kShapeValue, "ProofNegation"},
    {182, kSubMakeDefault, kShapeValue, "DefaultImeConfirm"},
    {198, kSubCaretDetail, kShapeValue, "CursorModeDetail"},
    {231, kSubDocFeed, kShapeValue, "CursorContext"},
    {233, kSubCaretMode, kShapeValue, "CursorModeShow"},
    {237, kSubPaletteWhenOff, kShapeValue, "PaletteOption"},
    {250, ce::CECMD_COMMENT_POS, kShapeValue, "CommentPos"},
    {252, ce::CECMD_COMMENT_BRACKETS, kShapeWideText1, "CommentBorder"},
    {254, ce::CECMD_COMMENT_MARK, kShapeWideText, "CommentMark"},
    {256, ce::CECMD_WORD_COMMENT, kShapeValue, "WordComment"},
    {258, ce::CECMD_JOSHI_RECOVER, kShapeValue, "ParticleRecover"},
    {270, ce::CECMD_KOUSEI_GOYOU, kShapeValue, "ProofMisuse"},
    {272, ce::CECMD_KOUSEI_SHOUHYOU, kShapeValue, "ProofTrademark"},
    {274, ce::CECMD_KOUSEI_KANAZUKAI, kShapeValue, "ProofKanaUsage"},
    {276, ce::CECMD_KOUSEI_KISHUIZON, kShapeValue, "ProofVendorChars"},
    {278, ce::CECMD_SHIFT_ALPHA, kShapeValue, "ShiftAlpha"},
    {286, ce::CECMD_COMPLETION_ADD, kShapeValue, "AddShortcutCand"},
    {288, ce::CECMD_POSTCONV_ADD, kShapeValue, "AddPostConvCand"},
    {290, ce::CECMD_KANA_ALPHA_ADD, kShapeValue, "AddKanaAlphaCand"},
    {292, ce::CECMD_ADD_WIDTH_CANDS, kShapeIndexed, "AddWidthCand"},
    {294, ce::CECMD_SHIFT_SPACE_ZENKAKU, kShapeValue, "ShiftSpaceWidth"},
    {296, ce::CECMD_PREDICT_SHOW, kShapeValue, "PredictShow"},
    {298, ce::CECMD_KOUSEI_DOUONGO, kShapeValue, "ProofHomonym"},
    {313, ce::CECMD_CONV_MODE, kShapeValue, "KanjiConvMode"},
    {315, ce::CECMD_KANJI_INPUT_MODE, kShapeValue, "KanjiInputMode"},
    {317, ce::CECMD_CHAR_KIND, kShapeValue, "InputCharKind"},
    {700, ce::CECMD_URL_TRIGGER, kShapeValue, "UrlTrigger"},
    {702, ce::CECMD_USE_THREAD, kShapeValue, "AnalysisThread"},
    {704, ce::CECMD_PREDICT_FREQ, kShapeValue, "PredictFreq"},
};
constexpr size_t kLiveRowCount = sizeof kLiveRows / sizeof kLiveRows[0];

// The shape of a setter's row (the exports check their argument lists against it).
constexpr int LiveShapeOf(int setter) {
  for (const LIVEROW& r : kLiveRows) {
    if (r.setter == setter) return r.shape;
  }
  return -1;
}
// The row of a setter or getter ordinal and which of the two it is; null when none.
const LIVEROW* FindLiveRow(int ordinal, bool* getter);

// The arguments of one live call after the context; which ones count depends on the shape.
struct LIVEARGS {
  int index = 0;               // index, kind or set
  int item = 0;                // second index
  int value = 0;               // setters of value shapes
  void* text = nullptr;        // text to set, or the getter's buffer
  void* const* files = nullptr;  // six paths or buffers
};

// The module's private escape on one input context.
class EscapePort {
 public:
  virtual ~EscapePort() = default;
  // Whether the thread's keyboard layout runs our module (otherwise nothing is sent).
  virtual bool IsOurModule() = 0;
  // ImmEscape with the block; the escape's result (0 = not answered).
  virtual intptr_t Escape(uint32_t code, ce::CECMDPARAM* block) = 0;
};

// One live getter or setter by ordinal: the getter's answer, or the module's answer to the
// setter (callers do not use it). -1 without our module, for an unknown ordinal, for a value the
// command block cannot carry, and when the module did not answer.
intptr_t RunLive(EscapePort& port, int ordinal, const LIVEARGS& args);

// OVL_QueryProperty: for kQueryLiveVersion the module's major version (13), 0 without our
// module or for anything else asked.
intptr_t QueryProperty(EscapePort& port, uint32_t what);
// OVL_NotifyPropertyChange: the module reloads the settings file; 0 when it did, -1 otherwise.
intptr_t NotifyPropertyChange(EscapePort& port, uint32_t groups, int environment);
// OVL_ClearCommitHistory: 0 when the module cleared its committed-result history, -1 otherwise.
intptr_t ClearCommitHistory(EscapePort& port);
// The dictionary file queries: 0 when the module answered, -1 otherwise.
intptr_t GetDicFileInfo(EscapePort& port, const char* path, OVLDICFILEINFO* info);
intptr_t GetDicFileTitle(EscapePort& port, const char* path, char16_t* title);

}  // namespace ovra::ovl
