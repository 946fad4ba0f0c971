// Creation, defaults, the open block and destruction of an engine instance.
#include "ime/ce/ce_instance.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/char_conv.h"
#include "common/str_routines.h"
#include "engine/dictionary/dic_engine_api.h"
#include "ime/ce/ce_keys.h"
#include "ime/core/bunsetsu_checker.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/hist_completion.h"
#include "ime/core/decision_cursor.h"
#include "ime/ce/ce_history.h"
#include "platform/thread.h"

namespace ovra::ce {

namespace {

// Whether threads can be created in this process; dropped for good when one cannot.
int g_threadsUsable = 1;

// Fields of the open block (little-endian; all ones = keep the default).
uint8_t Byte(const uint8_t* o, int off) { return o[off]; }
// Built from single bytes, so the field may sit at any address: bytes 0x2C 0x01 give 0x012C, which
// is 300.
uint16_t Word(const uint8_t* o, int off) { return uint16_t(o[off] | (o[off + 1] << 8)); }
uint32_t Dword(const uint8_t* o, int off) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return uint32_t(o[off]) | (uint32_t(o[off + 1]) << 8) | (uint32_t(o[off + 2]) << 16) |
         (uint32_t(o[off + 3]) << 24);
}
void* Pointer(const uint8_t* o, int off) { return OpenPointer(o, off); }

}  // namespace

int CeThreadsUsable() { return g_threadsUsable; }
// Instances copy the flag into fUseThread in SetDefaults, so a change here does not alter the copy
// of an instance already set up.
void SetThreadsUsable(int usable) { g_threadsUsable = usable ? 1 : 0; }

// With no engine the answer is 0. The link only borrows the engine object; the instance destroys
// it.
dic::DICBOOL CDicExportLink::bDicCommand(int32_t code, dic::DICPARAM* param) {
  return engine_ ? DicEngine_bDicCommand(engine_, code, param) : 0;
}
dic::DICBOOL CDicExportLink::bDicImeCommand(int32_t code, dic::DICPARAM* param) {
  return engine_ ? DicEngine_bDicImeCommand(engine_, code, param) : 0;
}

// Only the worker's objects are made here. The rest waits for bInit, which can stop halfway; the
// owning pointers start out null, so the deletes in the destructor cope with whatever was not
// reached.
CCeInstance::CCeInstance() { CeCreateWorkerObjects(); }

CCeInstance::~CCeInstance() {
  // A step still running on the worker ends before anything it uses goes (OVRAclose never frees
  // an instance whose step runs on; only a direct delete can get here with one).
  if (!CeCloseWorker()) {
    // CeCloseWorker left the thread and its objects in place because a step was still running.
    // This wait has no limit, and the second call then closes what the first one could not.
    hWorker->Join(platform::kWaitInfinite);
    CeCloseWorker();
  }
  // Teardown mirrors bInit: DicEngine_Destruct undoes DicEngine_Construct, and delete then frees
  // the storage.
  if (pDicEngine) {
    DicEngine_Destruct(pDicEngine);
    delete pDicEngine;
    pDicEngine = nullptr;
  }
  delete pEngine;  // the engine deletes the clause checker it created
  pEngine = nullptr;
  pChecker = nullptr;
  delete pContext;
  pContext = nullptr;
  delete pRomajiTable;
  pRomajiTable = nullptr;
  // Goes last, since the romaji table deleted above was bound to an image inside these tables.
  ReleaseSharedData(this);
}

// The owner side of the conversion core ----------------------------------------------------------

void CCeInstance::SetPendingError(int code) {
  // The first error is kept until something clears it: with -1 stored, code 5 is taken and a
  // following 7 is dropped.
  if (pendingError < 0) pendingError = int16_t(code);
}

void CCeInstance::ShowEngineMessage(int number) { ShowMessage(number); }

void CCeInstance::LoadClauseAsCurrent(CHenkanContext& ctx, int n) { core::LoadAccClauseSnapshot(ctx, n); }

// Creation --------------------------------------------------------------------------------------

bool CCeInstance::bInit(const uint8_t* open) {
  // 1. The key and input tables.
  const auto* suffix = static_cast<const char16_t*>(Pointer(open, openp::kNameSuffix));
  // The share field is tested against zero only, so an all-ones field asks for sharing too. On
  // this and every later failure the objects made so far stay in their members for the destructor.
  if (!bAttachSharedData(suffix, Dword(open, openp::kShareFlag) != 0)) return false;
  // 2. The romaji table over the shared image; the first instance that finds it empty fills
  // it with the built-in table.
  pRomajiTable = new (std::nothrow) CRomajiCollectTable;
  if (!pRomajiTable || !pRomajiTable->Bind(&pShared->romaji)) return false;
  // A table that already has entries is left alone, so opening another instance does not wipe what
  // the sharing instances use. The fill flag is set in the image before Clear and the second Bind
  // work on it.
  if (pRomajiTable->GetCount() == 0) {
    pShared->romaji.flags |= kRomajiFillBuiltin;
    pRomajiTable->Clear();
    if (!pRomajiTable->Bind(&pShared->romaji)) return false;
  }
  // 3. The dictionary-engine object.
  pDicEngine = new (std::nothrow) dic::DICENGINE{};
  if (!pDicEngine) return false;
  DicEngine_Construct(pDicEngine);
  // Made before the conversion engine, which receives the bare pointer below; pDicLink keeps the
  // ownership.
  pDicLink.reset(new (std::nothrow) CDicExportLink(pDicEngine));
  if (!pDicLink) return false;
  // 4. The conversion context with the open settings image, copied into the shared tables.
  pContext = new (std::nothrow) CHenkanContext(this);
  if (!pContext || !pContext->bOk()) return false;
  pContext->CopyCtxSettings(Pointer(open, openp::kCtxSettings));
  // The length is that of the shared field, so the context's image must be at least as long. The
  // copy is unconditional: each instance opened on the same tables replaces the settings stored
  // there.
  std::memcpy(pShared->ctxSettings, pContext->GetCtxSettings(), sizeof(pShared->ctxSettings));
  // 5. The conversion engine and its clause checker.
  pEngine = new (std::nothrow) CHenkanEngine(pContext, this, pDicLink.get(), &pChecker);
  // pChecker is filled in by the engine's constructor through the address passed to it, so a null
  // here means the engine came up without its checker.
  if (!pEngine || !pChecker) return false;
  // 6. The dictionary engine's own instance. A name given as -1 ("none") goes over as empty:
  // the engine reads whatever the pointer points at.
  static const char16_t kEmpty[] = u"";
  const auto* name1 = static_cast<const char16_t*>(Pointer(open, openp::kNameSuffix));
  const auto* name2 = static_cast<const char16_t*>(Pointer(open, openp::kSecondName));
  dic::DICPARAM init = {};
  init.pBuf = const_cast<char16_t*>(name1 ? name1 : kEmpty);
  init.pBuf2 = const_cast<char16_t*>(name2 ? name2 : kEmpty);
  pDicLink->bDicCommand(dic::DICCMD_INIT, &init);
  // 7. Defaults, the engine's reset, the open block and the key tops.
  SetDefaults();
  pEngine->ResetState();
  // Must follow SetDefaults: the block overwrites only the fields it gives, and the others keep
  // the values just set.
  ApplyOpenOptions(open);
  SetKeytopTable(Word(open, openp::kKeyboardType));
  // Nothing of the set-up is for the host to report.
  changeFlags = 0;
  nModeTextLen = nGuideReport = 0;
  nChangePos = -1;
  beepRequest = kanaLockRequest = slotKeyRequest = fLiteralChar = 0;
  return true;
}

// Needs the context, the shared tables and the romaji table in place, as it writes to all three.
void CCeInstance::SetDefaults() {
  fModeKeys = 1;
  fHankakuEnabled = 1;
  postKeyWord = 264;
  optVerticalKeys = 1;
  optSpaceKey = 15;
  optSpaceZenkaku = 7;
  optShiftSpaceZenkaku = 24;
  optFixedInputCommit = 0;
  optRomajiRecover = 2;
  optLookahead = optAutoCommit = optCandEndNotice = optErrorMessage = optErrorBeep = 1;
  optAutoKanaLock = 1;
  optHankakuKanaLock = 1;
  specialRequest = kNoRequest;
  toolEnableBits = 1;
  optInputChars = maxInputChars = 100;
  codeSystem = 1;
  optCandListAfter = 2;
  optAutoReplace = 15;
  optKutoutenConvKind = 13;
  fUseThread = uint32_t(g_threadsUsable);
  for (int i = 0; i < 4; ++i) awSlotA[i] = awSlotB[i] = -1;
  // Sets all 32 * 8 = 256 bits, so functions start enabled; a kanji lock in the open block
  // switches two of them off later.
  std::memset(abFuncEnabled, 0xFF, sizeof(abFuncEnabled));
  // The marks are the UTF-16 units U+226A, U+226B and U+203B. One unit each, hence the three
  // lengths of 1 below.
  wCommentOpen[0] = 0x226A;
  wCommentClose[0] = 0x226B;
  wCommentMark[0] = 0x203B;
  nCommentOpen = nCommentClose = nCommentMark = 1;
  hostPrefA = 0;
  hostPrefB = 8;
  hostPrefC = 3;
  guideBlankWidth = 80;
  guideBlankWidth2 = 72;
  nPageWidth = 56;
  nPageItems = 9;
  msgColumn = 16;
  codeGuideLayout[0] = 0;
  codeGuideLayout[1] = 12;
  codeGuideLayout[2] = 1;
  codeGuideLayout[3] = 2;
  symRowSize = 10;
  // 0x8140 is the first double-byte code of Shift-JIS, in keeping with codeSystem 1 above.
  symCode = 0x8140;
  savedRequest = kNoRequest;
  lastKeyStateIndex = 0xFFFF;
  // Sets bits 0 to 39. The 64-bit cast is needed because shifting a 32-bit int by 40 is undefined.
  mouseEnableMask = (uint64_t(1) << 40) - 1;

  CHenkanContext& c = *pContext;
  // Comes first, so that the assignments below override the context's own defaults and are not
  // overwritten by them.
  c.SetDefaultOptions();
  c.optRomajiAuto = 1;
  c.optInputCharKind = 1;
  c.optInputAssist = 1;
  c.optRomajiRepair = 7;
  c.optKanaRepair = 7;
  c.widthPairs = 1;
  c.widthSettingBits = 0x40404;
  c.widthSel = 0x20102;
  c.optCompletionAdd = 1;
  c.optPredictShow = 1;
  c.optPredictFreq = 0;
  CeWireContext();
  CeClearMarksFrom(0);
  if (pChecker) pChecker->ClearResults();

  // Punctuation follows the style; style 15 keeps every punctuation entry.
  kutoutenMode = 1;
  // The style is kept in the shared tables and also applied to the romaji table; both must get the
  // same value.
  pShared->kutoutenStyle = 15;
  pRomajiTable->SetPunctuation(15);
}

// Runs a command on the instance's own block and returns the value the command leaves in it.
// Buffers are not parameters: the caller puts them into selfCmd.pBuf beforehand, and they stay
// there for the next call until replaced.
int CCeInstance::SelfCommand(int code, int16_t value, int16_t sub1, int16_t sub2) {
  // A command sent from inside another must not end the outer one: the outer start state comes
  // back afterwards, and what the inner command changed is left for the outer one to report.
  const auto outerStart = start_;
  const int16_t outerValue = inValue_;
  const int outerCode = lastCode_;
  CECMDPARAM& b = selfCmd;
  void* bufs[6];
  // The six buffer pointers are saved around the clearing, which removes whatever the previous
  // command left in the block.
  std::memcpy(bufs, b.pBuf, sizeof(bufs));
  std::memset(&b, 0, sizeof(b));
  std::memcpy(b.pBuf, bufs, sizeof(bufs));
  b.nValue = value;
  b.nSub1 = sub1;
  b.nSub2 = sub2;
  // A counter and not a flag, so that a command which sends another one does not end the nesting
  // too early.
  ++selfDepth_;
  CeCommand(code, &b);
  --selfDepth_;
  start_ = outerStart;
  inValue_ = outerValue;
  lastCode_ = outerCode;
  return b.nValue;
}

// Fields holding all ones, and most values out of range, leave the current setting untouched.
// Settings handled by commands go through SelfCommand, the others are stored directly; all the
// objects made by bInit must exist.
void CCeInstance::ApplyOpenOptions(const uint8_t* o) {
  CHenkanContext& c = *pContext;
  auto setBufs = [&](std::initializer_list<void*> list) {
    int i = 0;
    // The slots are cleared before filling, so a shorter list leaves no old pointer behind and an
    // empty list just clears. A list may hold at most six entries, the number SelfCommand
    // preserves.
    std::memset(selfCmd.pBuf, 0, sizeof(selfCmd.pBuf));
    for (void* v : list) selfCmd.pBuf[i++] = v;
  };

  // First half: the dictionary sets and the width settings, through the commands.
  if (Word(o, openp::kDicSharing) != 0xFFFF) SelfCommand(CECMD_DIC_SHARING, int16_t(Word(o, openp::kDicSharing)));
  for (int i = 0; i < 10; ++i) {
    // Six arrays of 4-byte fields lie 64 bytes apart, room for 16 sets of which ten are read. For
    // set 3 the third path is at 128 + 12 = 140 from the start.
    setBufs({Pointer(o, openp::kSetPaths + 4 * i), Pointer(o, openp::kSetPaths + 64 + 4 * i),
             Pointer(o, openp::kSetPaths + 128 + 4 * i), Pointer(o, openp::kSetPaths + 192 + 4 * i),
             Pointer(o, openp::kSetPaths + 256 + 4 * i), Pointer(o, openp::kSetPaths + 320 + 4 * i)});
    SelfCommand(CECMD_DICSET_PATHS, 0, int16_t(i));
    // The raw field is tested, not the pointer: all ones skips the command, while a zero field
    // still sends it.
    if (Dword(o, openp::kSetName + 4 * i) != 0xFFFFFFFFu) {
      setBufs({Pointer(o, openp::kSetName + 4 * i)});
      SelfCommand(CECMD_DICSET_NAME, 0, int16_t(i));
    }
    // Drops the name pointer, which SelfCommand would otherwise carry into the commands that
    // follow.
    setBufs({});
    if (Byte(o, openp::kSetOn + i) != 0xFF) SelfCommand(CECMD_DICSET_ENABLE, Byte(o, openp::kSetOn + i), int16_t(i));
    if (Byte(o, openp::kSetValue9 + i) != 0xFF) SelfCommand(CECMD_DICSET_VALUE9, Byte(o, openp::kSetValue9 + i), int16_t(i));
    if (Byte(o, openp::kSetValue8 + i) != 0xFF) SelfCommand(CECMD_DICSET_VALUE8, Byte(o, openp::kSetValue8 + i), int16_t(i));
    for (int k = 0; k < 7; ++k) {
      // Seven rows of 16 bytes, one row per option and one column per set: option 2 of set 3 is at
      // 32 + 3 = 35.
      const uint8_t v = Byte(o, openp::kLearnOpt + 16 * k + i);
      if (v != 0xFF) SelfCommand(CECMD_DICSET_LEARNOPT, v, int16_t(i), int16_t(k));
    }
  }
  setBufs({});
  if (Word(o, openp::kOkuriMode) != 0xFFFF) SelfCommand(CECMD_OKURI_MODE, int16_t(Word(o, openp::kOkuriMode)));
  // The one comparison rejects both the all-ones value and set numbers past the last.
  if (Word(o, openp::kBaseSet) < 10) SelfCommand(CECMD_BASE_DICSET, int16_t(Word(o, openp::kBaseSet)));
  if (Word(o, openp::kWidthConv) != 0xFFFF) SelfCommand(CECMD_WIDTH_CONV, int16_t(Word(o, openp::kWidthConv)));
  for (int k = 0; k < 3; ++k) {
    const uint16_t v = Word(o, openp::kWidthKind + 2 * k);
    if (v != 0xFFFF) SelfCommand(CECMD_WIDTH_KIND, int16_t(v), int16_t(k));
  }
  // Symbol lists: only symbols, at most 40 read.
  struct ListField {
    int offset;
    int kind;
    uint8_t* dest;
  } lists[] = {{openp::kFullSymbols, 1, c.abFullSymbols},
               {openp::kHalfSymbols, 0, c.abHalfSymbols},
               {openp::kLearnSymbols, 2, c.abLearnSymbols}};
  for (const ListField& l : lists) {
    const auto* src = static_cast<const char16_t*>(Pointer(o, l.offset));
    // No pointer keeps the current list; a pointer to an empty string replaces it with an empty
    // one.
    if (!src) continue;
    int n = 0;
    for (int i = 0; i < 40 && src[i]; ++i) {
      const uint32_t cls = core::GetCharClass(src[i], uint16_t(c.widthPairs));
      // The low byte of the class is what gets stored. Skipped characters still count towards the
      // 40 read, so n never passes 40 and the destination needs 41 bytes with the terminator.
      if (cls & 0x80000) l.dest[n++] = uint8_t(cls & 0xFF);
    }
    l.dest[n] = 0;
    setBufs({l.dest});
    SelfCommand(CECMD_WIDTH_CHARS, 0, int16_t(l.kind));
  }
  setBufs({});
  for (int k = 0; k < 3; ++k) {
    const uint16_t v = Word(o, openp::kWidthApply + 2 * k);
    if (v != 0xFFFF) SelfCommand(CECMD_WIDTH_APPLY, int16_t(v), int16_t(k));
  }
  const int16_t t = int16_t(Word(o, openp::kPairTilde)), g = int16_t(Word(o, openp::kPairGrave)),
                a = int16_t(Word(o, openp::kPairAsterisk));
  if (t != -1 || g != -1 || a != -1) {
    // A missing tilde field counts as on, while the other two need an explicit 1. With tilde -1,
    // grave 1 and asterisk -1 the value is 1 | 2 = 3. When all three are missing nothing is sent.
    SelfCommand(CECMD_WIDTH_PAIRS, int16_t((t != 0 ? 1 : 0) | (g == 1 ? 2 : 0) | (a == 1 ? 4 : 0)));
  }

  // Second half: fields copied straight in, each within its bounds.
  auto byteOpt = [&](int off, int max, uint8_t& field) {
    const uint8_t v = Byte(o, off);
    // A value above the maximum is ignored, not clamped: with a maximum of 7, a 9 leaves the field
    // as it was.
    if (v != 0xFF && v <= max) field = v;
  };
  auto wordOpt16 = [&](int off, int max, auto& field) {
    const uint16_t v = Word(o, off);
    // The target fields differ in width and sign, so the value is cast to the type of the field
    // passed in.
    if (v != 0xFFFF && v <= max) field = static_cast<std::remove_reference_t<decltype(field)>>(v);
  };
  byteOpt(openp::kKanjiInputMode, 1, c.optKanjiInputMode);
  byteOpt(openp::kCharKind, 15, c.optInputCharKind);
  if (Byte(o, openp::kCodeSystem) < 3) {
    const uint8_t v = Byte(o, openp::kCodeSystem);
    // The block numbers the code systems differently from the member: 0 becomes 1 (Shift-JIS), 1
    // becomes 0 (JIS), 2 stays kuten.
    codeSystem = v == 0 ? 1 : v == 1 ? 0 : 2;
  }
  if (Byte(o, openp::kKutoutenStyle) <= 15) SelfCommand(CECMD_KUTOUTEN_STYLE, Byte(o, openp::kKutoutenStyle));
  if (Byte(o, openp::kConvMode) < 3) c.convMode = Byte(o, openp::kConvMode);
  if (Byte(o, openp::kRomajiRecover) <= 2) {
    optRomajiRecover = Byte(o, openp::kRomajiRecover);
    // The context's automatic flag follows this option and is on only for 2, the same pairing
    // SetDefaults sets up.
    c.optRomajiAuto = optRomajiRecover == 2 ? 1 : 0;
  }
  byteOpt(openp::kErrorMessage, 1, optErrorMessage);
  byteOpt(openp::kErrorBeep, 1, optErrorBeep);
  byteOpt(openp::kCandEndNotice, 1, optCandEndNotice);
  byteOpt(openp::kAutoCommit, 1, optAutoCommit);
  byteOpt(openp::kInputAssist, 1, c.optInputAssist);
  byteOpt(openp::kRomajiRepair, 7, c.optRomajiRepair);
  byteOpt(openp::kKanaRepair, 7, c.optKanaRepair);
  byteOpt(openp::kAutoKanaLock, 1, optAutoKanaLock);
  byteOpt(openp::kSpaceKey, 31, optSpaceKey);
  byteOpt(openp::kLookahead, 1, optLookahead);
  {
    const uint16_t v = Word(o, openp::kInputChars);
    // This field has a lower bound as well, so the helpers above do not fit: 29 and 101 both keep
    // the old limit, and so does all ones.
    if (v >= 30 && v <= 100) optInputChars = int16_t(v);
  }
  wordOpt16(openp::kCandListAfter, 255, optCandListAfter);
  wordOpt16(openp::kAutoReplace, 15, optAutoReplace);
  wordOpt16(openp::kKutoutenConv, 1, optKutoutenConv);
  wordOpt16(openp::kKutoutenConvKind, 15, optKutoutenConvKind);
  wordOpt16(openp::kCommentPos, 1, optCommentPos);
  wordOpt16(openp::kTenkeyHankaku, 1, optTenkeyHankaku);
  wordOpt16(openp::kVerticalKeys, 1, optVerticalKeys);
  byteOpt(openp::kFixedInputCommit, 31, optFixedInputCommit);
  byteOpt(openp::kSpaceZenkaku, 31, optSpaceZenkaku);
  wordOpt16(openp::kShiftSpaceZenkaku, 31, optShiftSpaceZenkaku);
  byteOpt(openp::kKanaLockKanaKey, 1, optKanaLockKanaKey);
  byteOpt(openp::kHankakuKanaLock, 1, optHankakuKanaLock);
  wordOpt16(openp::kShiftAlpha, 1, optShiftAlpha);
  wordOpt16(openp::kEisuuTarget, 1, optEisuuTarget);
  // The context options of the same names.
  wordOpt16(openp::kAnaphora, 1, c.optAnaphora);
  wordOpt16(openp::kCompoundDetail, 2, c.optCompoundDetail);
  wordOpt16(openp::kKougo, 1, c.optKougo);
  wordOpt16(openp::kKousei, 1, c.optKousei);
  wordOpt16(openp::kKouseiJoshi, 15, c.optKouseiJoshi);
  wordOpt16(openp::kKouseiRanuki, 2, c.optKouseiRanuki);
  wordOpt16(openp::kKouseiBuntai, 7, c.optKouseiBuntai);
  wordOpt16(openp::kKouseiShuushoku, 1, c.optKouseiShuushoku);
  wordOpt16(openp::kKouseiUkemi, 1, c.optKouseiUkemi);
  wordOpt16(openp::kDeepAnalysis, 1, c.optDeepAnalysis);
  wordOpt16(openp::kJoshiRecover, 1, c.optJoshiRecover);
  wordOpt16(openp::kContextAnalysis, 1, c.optContextAnalysis);
  wordOpt16(openp::kKakkoConv, 1, c.optKakkoConv);
  wordOpt16(openp::kKouseiHitei, 1, c.optKouseiHitei);
  wordOpt16(openp::kWordComment, 1, c.optWordComment);
  wordOpt16(openp::kCommentLearnClause, 1, c.optCommentLearnClause);
  wordOpt16(openp::kCommentLearnCompound, 1, c.optCommentLearnCompound);
  wordOpt16(openp::kCommentLearnAlpha, 1, c.optCommentLearnAlpha);
  wordOpt16(openp::kCompletionAdd, 1, c.optCompletionAdd);
  wordOpt16(openp::kPostConvAdd, 31, c.optPostConvAdd);
  wordOpt16(openp::kKanaAlphaAdd, 3, c.optKanaAlphaAdd);
  // Stored even when the field was missing, so the candidate option always matches
  // optKanaAlphaAdd.
  c.candConvOpt[1] = uint16_t(c.optKanaAlphaAdd);
  wordOpt16(openp::kKouseiGoyou, 1, c.optKouseiGoyou);
  wordOpt16(openp::kKouseiShouhyou, 1, c.optKouseiShouhyou);
  wordOpt16(openp::kKouseiKanazukai, 1, c.optKouseiKanazukai);
  wordOpt16(openp::kKouseiKishuizon, 7, c.optKouseiKishuizon);
  wordOpt16(openp::kKouseiDouongo, 1, c.optKouseiDouongo);
  wordOpt16(openp::kPredictShow, 1, c.optPredictShow);
  wordOpt16(openp::kPredictFreq, 2, c.optPredictFreq);
  // Comment marks.
  setBufs({Pointer(o, openp::kCommentOpen)});
  // Without a string no command goes out and the mark from SetDefaults stays. The last argument
  // selects the bracket: 0 opening, 1 closing.
  if (selfCmd.pBuf[0]) SelfCommand(CECMD_COMMENT_BRACKETS, 0, 0);
  setBufs({Pointer(o, openp::kCommentClose)});
  if (selfCmd.pBuf[0]) SelfCommand(CECMD_COMMENT_BRACKETS, 0, 1);
  setBufs({Pointer(o, openp::kCommentMark)});
  if (selfCmd.pBuf[0]) SelfCommand(CECMD_COMMENT_MARK, 0);
  setBufs({});
  // Replaces the default taken from g_threadsUsable; any nonzero value becomes 1.
  if (Word(o, openp::kUseThread) != 0xFFFF) fUseThread = Word(o, openp::kUseThread) != 0 ? 1 : 0;
  for (int k = 0; k < 4; ++k) {
    const uint16_t v = Word(o, openp::kAddWidthCands + 2 * k);
    if (v != 0xFFFF) SelfCommand(CECMD_ADD_WIDTH_CANDS, int16_t(v), int16_t(k));
  }
  for (int i = 0; i < 10; ++i) {
    const uint8_t v = Byte(o, openp::kToolEnable + i);
    // Tools are numbered from 1, so byte 0 of the field belongs to tool 1 and byte 9 to tool 10.
    if (v != 0xFF) SelfCommand(CECMD_TOOL_ENABLE, v, int16_t(i + 1));
  }
  // Tool 11 has no byte among the ten read above and is switched on regardless of the block.
  SelfCommand(CECMD_TOOL_ENABLE, 1, 11);
  const uint32_t lock = Dword(o, openp::kKanjiLock);
  if (lock != 0xFFFFFFFFu) {
    pShared->kanjiLock = lock;
    // Has to come after the kanji input mode was read from the block, or that value would undo the
    // reset to 0. A lock of 0 is stored but enables nothing again.
    if (lock) {
      CeDisableFunction(81);
      CeDisableFunction(68);
      c.optKanjiInputMode = 0;
    }
  }
  const int16_t http = int16_t(Word(o, openp::kUrlHttp)), mailto = int16_t(Word(o, openp::kUrlMailto));
  if (http != -1 || mailto != -1) {
    // Here a missing field counts as on: http 0 with mailto missing gives 0 | 2 = 2.
    SelfCommand(CECMD_URL_TRIGGER, int16_t((http != 0 ? 1 : 0) | (mailto != 0 ? 2 : 0)));
  }
  // Comes last, once the input length and the other options hold their final values.
  CeRefreshInputLimit();
}

}  // namespace ovra::ce
