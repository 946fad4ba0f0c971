/*
 * Answers the private escape codes that programs send through ImeEscape. EntryImeEscape sorts
 * them: a first group works without any input context, and the rest run under a controller in
 * ContextEscape. There the data argument is either the value itself or a pointer, and one range of
 * codes carries a command block that SubFunction handles here or forwards to the conversion
 * context's bCommand. Options lie in the settings block, display states in the context's private
 * block, and names in the process's EntryState.
 */
#include "ime/imm/ime_escape.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/handle_word.h"
#include "common/imeesc.h"
#include "common/settings_block.h"
#include "common/suite_names.h"
#include "common/user_profile.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/companions.h"
#include "ime/imm/context.h"
#include "ime/imm/decision_history.h"
#include "ime/imm/entry_system.h"
#include "ime/imm/env_settings.h"
#include "ime/imm/handover.h"
#include "ime/imm/imc_layout.h"
#include "ime/imm/ime_entry.h"
#include "ime/imm/key_event.h"
#include "ime/imm/local_context.h"
#include "ime/imm/local_engine.h"
#include "ime/imm/module_state.h"
#include "ime/imm/reconversion.h"
#include "ime/imm/settings_block_access.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/text_handover.h"
#include "ime/imm/win_ui_ctrlr.h"
#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::imm {

using ce::CECMDPARAM;

namespace {

// The low byte is 'O', so the number is 0x4152564F and its bytes read OVRA in little-endian
// memory.
constexpr uint32_t kOvraIdentity = 'O' | ('V' << 8) | ('R' << 16) | (uint32_t('A') << 24);
constexpr int kFnCommitAll = 29;  // 全文確定
constexpr int kFnJapaneseOnOff = 89;
constexpr int16_t kQueryOnly = -1;  // the value word 0xFFFF

// Mouse messages of escapes 0x821-0x82A, in their order.
constexpr uint32_t kMouseMessages[10] = {0x0201, 0x0204, 0x0207, 0x0202, 0x0205,
                                         0x0208, 0x0203, 0x0206, 0x0209, 0x0200};

// Many codes carry their number in the pointer argument itself; the low 32 bits are kept.
uint32_t Value(void* data) { return uint32_t(reinterpret_cast<uintptr_t>(data)); }
std::u16string HistoryLock() { return ProcessSettings().Config().historyMutexName; }

void ClearBothRings(SETTINGSBLOCK* sb) {
  for (DECISIONHIST& ring : sb->history) ClearHistoryRing(&ring, HistoryLock());
}

// A narrow text into a 16-byte name (cut at a character boundary), cleared without a text.
void StoreName16(char (&field)[17], const char* text) {
  std::memset(field, 0, sizeof field);
  if (text == nullptr) return;
  // At most 64 bytes are looked at, so an unterminated text is not followed further. Of 20 bytes
  // whose 16th starts a double-byte character, 15 are stored; the 17th byte of the field stays
  // zero.
  const std::string s(text, strnlen(text, 64));
  std::memcpy(field, s.data(), SjisPrefix(s, 16));
}

// --- Context-free codes ------------------------------------------------------------------------

intptr_t ContextFreeEscape(uint32_t code, void* data) {
  // Codes that just leave something in the settings block answer 1 even without one, while codes
  // that read or fill data answer 0 when what they need is missing.
  SETTINGSBLOCK* sb = Block();
  CEntrySystem& sys = EntrySystem();
  switch (code) {
    case kEscQuerySupport:
      return data != nullptr && EscapeSupported(*static_cast<const uint32_t*>(data)) ? 1 : 0;
    case IMEESC_IDENTIFY:
      return intptr_t(kOvraIdentity);
    case IMEESC_REGISTERCLIENT:
      if (sb) sb->handover.paletteProcess = sys.CurrentProcessId();
      return 1;
    case IMEESC_SENDCHARW: {
      if (data == nullptr || sb == nullptr) return 0;
      const auto* r = static_cast<const ESCSENDCHARW*>(data);
      std::string face;
      if (r->face != nullptr) {
        // The face name is cut to 31 bytes at a character boundary, which leaves room for the zero
        // in a 32-byte Windows face name.
        const std::string full = platform::cp932::FromUtf16(r->face);
        face = full.substr(0, SjisPrefix(full, 31));
      }
      SendCharacter(sb, r->ch, nullptr, r->face ? face.c_str() : nullptr);
      return 1;
    }
    case IMEESC_SENDCHAR: {
      if (data == nullptr || sb == nullptr) return 0;
      const auto* r = static_cast<const ESCSENDCHAR*>(data);
      SendCharacter(sb, r->ch, r->narrow, r->face);
      return 1;
    }
    case IMEESC_GETHISTORYDESC: {
      if (data == nullptr || sb == nullptr) return 0;
      // The caller receives the address of the descriptor itself, not a copy, so its fields are
      // filled in before the pointer is handed out.
      sb->stringBox.process = sys.CurrentProcessId();
      // A 32-bit field: a 64-bit caller finds the ring from the descriptor's own address.
      sb->stringBox.ring1Address = uint32_t(reinterpret_cast<uintptr_t>(&sb->history[0]));
      *static_cast<void**>(data) = &sb->stringBox;
      return 1;
    }
    case IMEESC_SENDBOXTEXT:
      if (sb) SendPendingText(sb);
      return 1;
    case IMEESC_SETHISTORYMODE:
      if (sb) {
        sb->stringBox.recording = int32_t(Value(data));
        // Switching recording off also empties both rings, so earlier entries do not outlive it.
        if (Value(data) == 0) ClearBothRings(sb);
      }
      return 1;
    case IMEESC_GETOLIXNAMES: {
      if (data == nullptr || sb == nullptr) return 0;
      sb->escText.process = sys.CurrentProcessId();
      // data must have room for 440 bytes: ten names of 40 and the key at offset 400. Empty
      // entries are skipped, so the caller's bytes there stay as they were.
      auto* out = static_cast<char*>(data);
      for (int i = 0; i < 10; ++i) {
        if (sb->olixIds[i][0] != 0) std::memcpy(out + 40 * i, sb->olixIds[i], 40);
      }
      if (sb->olixKey[0] != 0) std::memcpy(out + 400, sb->olixKey, 40);
      return 1;
    }
    case IMEESC_SENDTEXT: {
      if (data == nullptr || sb == nullptr) return 0;
      const auto* r = static_cast<const ESCSENDTEXT*>(data);
      SendEscapeText(sb, r->text, r->face, HandleWord(r->target));
      return 1;
    }
    default:
      return 0;
  }
}

// --- Sub-functions -----------------------------------------------------------------------------

void ColorExchange(CWinUICtrlr& c, CECMDPARAM* p) {
  SETTINGSBLOCK* sb = c.Settings();
  // nSub2 is the buffer length in bytes and 8 bytes make one entry: 100 bytes cover 12 entries, a
  // negative length none. From 328 up the count stays at 40.
  const int bytes = std::max<int>(p->nSub2, 0);
  const int count = bytes < 328 ? bytes / 8 : 40;
  auto* entries = static_cast<COLORENTRY*>(p->pBuf[0]);
  if (entries != nullptr) {
    for (int i = 0; i < count; ++i) {
      DISPCOLOR& d = sb->colors[i];
      COLORENTRY& e = entries[i];
      // A nonzero nValue reads the colours out, zero writes them. A colour is packed with its
      // first byte lowest, so 0x332211 becomes 0x11, 0x22, 0x33.
      if (p->nValue != 0) {
        e = COLORENTRY{};
        for (int k = 0; k < 3; ++k) {
          e.fg[k] = uint8_t(d.fg >> (8 * k));
          e.bg[k] = uint8_t(d.bg >> (8 * k));
        }
        e.underline = uint8_t(d.underline);
      } else if (i <= 10 || (i >= 32 && i <= 35)) {
        // The entries the user edits; the others are the system's own.
        d.fg = e.fg[0] | (e.fg[1] << 8) | (uint32_t(e.fg[2]) << 16);
        d.bg = e.bg[0] | (e.bg[1] << 8) | (uint32_t(e.bg[2]) << 16);
        d.underline = e.underline;
      }
    }
    if (p->nValue == 0) sb->opt.color32Fg = sb->colors[32].fg;
  }
  // Answers the bytes covered, 96 for 12 entries. Entries skipped above as not editable are still
  // counted.
  p->nValue = int16_t(count * 8);
  p->fFilled = 0;
  p->wChange = 0;
}

// Value-word options of sub-functions 1361-1390: the old value answers, a new one is stored
// unless the request only asks.
template <typename T>
void Exchange(CECMDPARAM* p, T* field, int16_t queryMarker, bool asFlag, CWinUICtrlr& c,
              uint32_t notice) {
  // nValue is both request and answer, so the request is saved before the old value goes in. With
  // the field at 1, a request of 0 answers 1 and stores 0; a query answers 1 and stores nothing.
  const int16_t request = p->nValue;
  p->nValue = int16_t(*field);
  if (request == queryMarker) return;
  *field = asFlag ? T(request != 0) : T(request);
  if (notice) c.Raise(notice);
}

// Docking of one bar (1367: key-guide bar, 1368: tool bar).
void DockExchange(CECMDPARAM* p, IMCPRIVATE* priv, int32_t* enabled, int32_t* edge,
                  int32_t* remembered, CWinUICtrlr& c) {
  int32_t wantEnable = 1, wantEdge = p->nSub1;
  // 0x8000 asks for the placement kept in remembered. There -1 stands for undocked, so the bar is
  // undocked and its edge set to 3. nSub1 is signed, hence the cast before comparing.
  if (uint16_t(p->nSub1) == 0x8000) {
    wantEdge = *remembered;
    if (wantEdge < 0) {
      wantEnable = 0;
      wantEdge = 3;
    }
  }
  const bool disabling = wantEnable == 0 || p->nValue == 0;
  // With taskbarAvailable at 0 only an undocking gets through; a request to dock answers -1 and
  // changes nothing.
  if (priv->taskbarAvailable == 0 && !disabling) {
    p->nValue = -1;
    return;
  }
  const int16_t request = p->nValue;
  p->nValue = int16_t(*enabled);
  p->nSub1 = int16_t(*edge);
  // A change first saves the old placement in remembered, edge or -1, and then applies the new one
  // with the edge held to 0-3. Undocking from edge 1 saves 1, and a later 0x8000 request with a
  // nonzero nValue docks there again.
  if (request == kQueryOnly) return;
  *remembered = *enabled ? *edge : -1;
  *enabled = request != 0 && wantEnable != 0 ? 1 : 0;
  *edge = std::clamp<int32_t>(wantEdge, 0, 3);
  c.Raise(chg::kBars);
}

void FunctionKeyLabels(CWinUICtrlr& c, CECMDPARAM* p) {
  IMCPRIVATE* priv = c.Private();
  auto* out = static_cast<FKEYLABEL*>(p->pBuf[0]);
  const int state = p->nValue;
  // -1 reports a missing private block or buffer. A missing table or a state outside 0-12 is no
  // error: every key then gets its code without a label.
  if (priv == nullptr || out == nullptr) {
    p->nValue = -1;
    return;
  }
  constexpr int kWords = kFkeyLabelGroups * kFkeyLabelKeys;
  uint16_t words[kWords];
  const uint16_t* table = priv->guideTable;
  for (int w = 0; w < kWords; ++w) {
    words[w] = 0xFFFF;
    if (table == nullptr || state < 0 || state > 12) continue;
    if (state >= 2 && state <= 6) {
      // States 2-6 share one list: a word all five agree on.
      const uint16_t first = table[2 * kWords + w];
      // If one of the five states holds a different word for the key, the key is left without a
      // label.
      bool same = true;
      for (int s = 3; s <= 6; ++s) same = same && table[s * kWords + w] == first;
      words[w] = same ? first : 0xFFFF;
    } else {
      words[w] = table[state * kWords + w];
    }
  }
  static constexpr uint32_t kGroupBits[kFkeyLabelGroups] = {0, 0x400, 0x1000, 0x1400};
  for (int g = 0; g < kFkeyLabelGroups; ++g) {
    for (int j = 0; j < kFkeyLabelKeys; ++j) {
      FKEYLABEL& e = out[g * kFkeyLabelKeys + j];
      e = FKEYLABEL{};
      // The key's number is joined with its group's bits: the second key of the fourth group is
      // 0x122 | 0x1400, or 0x1522.
      e.keyCode = (0x121 + j) | kGroupBits[g];
      const uint16_t word = words[g * kFkeyLabelKeys + j];
      if (word == 0xFFFF) continue;
      std::u16string name = EntrySystem().KeyFunctionName(word);
      if (name.empty()) continue;
      // The top bit tells the caller that a label is filled in. At most 15 units are copied into
      // the cleared record.
      e.keyCode |= 0x80000000u;
      const size_t n = std::min<size_t>(name.size(), 15);
      std::memcpy(e.label, name.data(), 2 * n);
    }
  }
  p->nValue = 0;
}

void ReloadSettings(CWinUICtrlr& c, CECMDPARAM* p) {
  SETTINGSBLOCK* sb = c.Settings();
  {
    // Every process reads the block's settings: they change under the block mutex (and the
    // rings under their own).
    CSettingsBlockLock lock(ProcessSettings());
    // The old value is kept for comparison: leaving the per-user setting, 1 to 0, empties the
    // rings, while other transitions keep them.
    const int32_t before = sb->perUser;
    sb->perUser = IsPrivateFolderUsed(nullptr) ? 1 : 0;
    if (before == 1 && sb->perUser == 0) ClearBothRings(sb);
    std::u16string path;
    // The path goes into the block before the settings are loaded; the engine then reloads its
    // tables, and the counter rises last, when the new values are in place.
    if (GetActiveEnvFilePath(&path)) SetBlockText(sb->envFile, sizeof sb->envFile, path);
    LoadEnvSettings(sb, ProcessSettings().Config().load);
    if (CEngine* engine = ProcessEngine()) engine->bReloadTables();
    ++sb->changeCounter;
  }
  if (IMCPRIVATE* priv = c.Private()) priv->perUser = sb->perUser;
  if (CContext* context = c.ConvContext()) {
    uint32_t mKeyboard;
    // Copied bytewise because the value is found by its byte offset in the block, not as a typed
    // member.
    std::memcpy(&mKeyboard, BlockBytes(sb) + kEoMKeyboard, 4);
    context->bSetKanjiInputLock(mKeyboard != 0, &c, true);
  }
  c.Raise(chg::kPrivate);
  // Runs after the counter has risen, so this context notes the change at once instead of at its
  // next activation.
  ReportSettingsChange(c);
  p->nValue = 0;
}

// n is the code less kEscSubFunction. A return value of 1 says the request was taken; its outcome
// lies in p->nValue, where -1 may report a refusal. Requests not settled here, and some after a
// first step here, go to the conversion context through forward, which answers 0 without one.
intptr_t SubFunction(CWinUICtrlr& c, int n, CECMDPARAM* p) {
  SETTINGSBLOCK* sb = c.Settings();
  IMCPRIVATE* priv = c.Private();
  CContext* context = c.ConvContext();
  auto forward = [&]() -> intptr_t {
    return context != nullptr && context->bCommand(n, p, &c, true) ? 1 : 0;
  };
  switch (n) {
    case 178:
      if (p->nSub1 != 5) return forward();
      ColorExchange(c, p);
      return 1;
    case 1281:
    case 1282:
      priv->escFlag = n == 1281 ? 1 : 0;
      return forward();
    case 1283:
      // Hands out the table inside the settings block, not a copy; writing through the pointer
      // changes the settings directly.
      p->pBuf[0] = sb->colors;
      p->nValue = 0;
      return 1;
    case 1284:
      p->nValue = int16_t(sb->moduleVersion);
      return 1;
    case 1285: {
      uint8_t* scratch = ProcessEntryState().escapeScratch;
      auto* buffer = static_cast<uint8_t*>(p->pBuf[0]);
      if (buffer == nullptr) {
        p->nValue = -1;
        return 1;
      }
      // A nonzero nValue copies the 92 bytes out, zero copies them in. Incoming data is refused
      // when byte 23 is not zero, and the scratch bytes then keep their old contents.
      if (p->nValue != 0) {
        std::memcpy(buffer, scratch, 92);
        p->nValue = 0;
      } else if (buffer[23] != 0) {
        p->nValue = -1;
      } else {
        std::memcpy(scratch, buffer, 92);
        p->nValue = 0;
      }
      return 1;
    }
    case 1286: {
      bool& trait = ProcessHostTraits().wordPad;
      const int16_t request = p->nValue;
      if (request != 0 && request != 1 && request != kQueryOnly) {
        p->nValue = -1;
        return 1;
      }
      p->nValue = trait ? 1 : 0;
      if (request != kQueryOnly) trait = request == 1;
      return 1;
    }
    case 1296:
      ReloadSettings(c, p);
      return 1;
    case 1297:
      sb->opt.reloadRequest = 1;
      return forward();
    case 1344: {
      const auto* word = static_cast<const char16_t*>(p->pBuf[1]);
      const auto* reading = static_cast<const char*>(p->pBuf[0]);
      QuickRegister(p->pBuf[2], c.Handle(), word, reading);
      return 1;
    }
    case 1347:
      // installFolder may fill its field with no closing zero, so the length is bounded by the
      // field's size.
      c.Port().RunProgram(std::string(sb->installFolder, strnlen(sb->installFolder,
                                                                 sizeof sb->installFolder)),
                          "OVDICUTW.EXE");
      if (sb->opt.startControl != 0) c.Port().BringWindowToFront(SuiteNameTable[kSnDicUtilityTitle]);
      p->nValue = 0;
      return 1;
    case 1360: {
      const int16_t request = p->nValue;
      p->nValue = context != nullptr && context->bGetDocFeed() ? 1 : 0;
      if (request != -1 && context != nullptr) context->bSetDocFeed(request != 0);
      return 1;
    }
    // The flag argument picks what is stored: 1361 and 1362 keep the number as sent, 1363 and 1364
    // reduce it to 0 or 1.
    case 1361:
      Exchange(p, &sb->opt.caretModeShow, kQueryOnly, false, c, chg::kToolBar);
      return 1;
    case 1362:
      Exchange(p, &priv->indicatorBits, kQueryOnly, false, c, chg::kToolBar);
      return 1;
    case 1363:
      Exchange(p, &sb->opt.showWhenOff, -1, true, c, chg::kBars);
      return 1;
    case 1364:
      Exchange(p, &priv->trayState, -1, true, c, chg::kBars);
      return 1;
    case 1365: {
      const int16_t request = p->nValue;
      // A bar not marked for this context answers 0 even if guideBarOpen is set. Opening sets the
      // mark; closing leaves it in place.
      p->nValue = int16_t(priv->guideBarForContext ? priv->guideBarOpen : 0);
      if (request == -1) return 1;
      priv->guideBarOpen = request != 0;
      if (priv->guideBarOpen) priv->guideBarForContext = 1;
      c.Raise(chg::kBars);
      return 1;
    }
    case 1366: {
      const int16_t request = p->nValue;
      p->nValue = int16_t(priv->clickPaletteOpen);
      if (request == -1) return 1;
      priv->clickPaletteOpen = request != 0;
      // 1383 below differs here: it keeps the request as the sheet number, while this one resets
      // the sheet to -1.
      priv->clickSheet = -1;
      c.Raise(chg::kBars);
      return 1;
    }
    case 1367:
      DockExchange(p, priv, &priv->guideBarDocked, &priv->guideBarEdge, &priv->prevBar2Pos, c);
      return 1;
    case 1368:
      DockExchange(p, priv, &priv->toolBarDocked, &priv->toolBarEdge, &priv->prevBarPos, c);
      return 1;
    case 1369: {
      const int16_t request = p->nValue;
      p->nValue = int16_t(priv->taskbarAvailable);
      if (request != -1) {
        priv->taskbarAvailable = request != 0;
        // Both bars are undocked whatever the new value is, and the notice follows just when one
        // had been docked. A query changes nothing here, yet it too is forwarded.
        const bool wasDocked = priv->toolBarDocked != 0 || priv->guideBarDocked != 0;
        priv->toolBarDocked = priv->guideBarDocked = 0;
        if (wasDocked) c.Raise(chg::kBars);
      }
      return forward();
    }
    case 1376: {
      auto* r = static_cast<IMCRECONVERTSTRING*>(p->pBuf[0]);
      // No length comes with this request, so 0 is passed for it. An nValue of 1 sets the
      // reconversion text, other values query it.
      if (context == nullptr || !ReconvertStringFits(r, 0)) return 0;
      return (p->nValue == 1 ? context->bSetReconvert(r, &c, true)
                             : context->bQueryReconvert(r, &c, true))
                 ? 1
                 : 0;
    }
    case 1377:
      // The casts keep words above 0x7FFF from being sign-extended: 0x8000 stays 32768. nValue
      // carries the flags in and the result out.
      p->nValue = int16_t(EntrySystem().GetImeMenuItems(
          c.Handle(), priv, uint16_t(p->nValue), uint16_t(p->nSub1), p->pBuf[0], p->pBuf[1],
          uint16_t(p->nSub2), true));
      return 1;
    case 1378:
      HandMenuCommand(c, uint16_t(p->nValue));
      p->nValue = 1;
      return 1;
    case 1379:
      if (auto* out = static_cast<char16_t*>(p->pBuf[0])) {
        // The buffer needs 260 units, since HelpFilePath cuts at 259 and the zero is copied too.
        const std::u16string path = HelpFilePath();
        std::memcpy(out, path.c_str(), 2 * (path.size() + 1));
      }
      p->nValue = 1;
      return 1;
    case 1380:
      FunctionKeyLabels(c, p);
      return 1;
    case 1382:
      Exchange(p, &sb->makeDefaultConfirm, -1, true, c, 0);
      return 1;
    case 1383: {
      const int16_t request = p->nValue;
      p->nValue = int16_t(priv->clickPaletteOpen);
      if (request == kQueryOnly) return 1;
      priv->clickPaletteOpen = request != 0;
      priv->clickSheet = request;
      c.Raise(chg::kBars);
      return 1;
    }
    case 1384:
      Exchange(p, &sb->opt.paletteBackground, kQueryOnly, false, c, chg::kBars);
      return forward();
    case 1385:
      Exchange(p, &sb->opt.greyDisabled, -1, true, c, chg::kBars);
      return 1;
    case 1387:
      Exchange(p, &sb->opt.caretModeDetail, -1, true, c, chg::kBars);
      return 1;
    case 1388:
      ClearBothRings(sb);
      sb->stringBox.historyChanged = 1;
      return 1;
    case 1389: {
      const int16_t request = p->nValue;
      // 0 means closed, 1 open and 2 open full screen. Closing leaves handwritingFullScreen as it
      // was, but the closed state hides it from the answer.
      p->nValue = int16_t(priv->handwritingOpen == 0 ? 0 : priv->handwritingFullScreen ? 2 : 1);
      if (request == -1) return 1;
      priv->handwritingOpen = request != 0;
      if (request != 0) priv->handwritingFullScreen = request == 2;
      c.Raise(chg::kBars);
      return 1;
    }
    case 1390:
      Exchange(p, &priv->tipPlacement, kQueryOnly, false, c, 0);
      return 1;
    case 1391: {
      IMCCONTEXT* imc = c.Context();
      imc->ptStatusWndPos.x = p->nSub1;
      imc->ptStatusWndPos.y = p->nSub2;
      sb->toolbar.palettePos[0] = p->nSub1;
      sb->toolbar.palettePos[1] = p->nSub2;
      EntrySystem().MoveToolBar(p->nSub1, p->nSub2);
      return 1;
    }
    default:
      return forward();
  }
}

// --- Codes on a context ------------------------------------------------------------------------

// The committed result of the composition block (UTF-16 header), empty when none.
std::u16string ResultOf(CWinUICtrlr& c) {
  const uint8_t* h = c.CompBlock() + kCompWideHeaderAt;
  const auto* cs = reinterpret_cast<const IMCCOMPSTR*>(h);
  // The offset is tested first, so the subtraction cannot wrap, and a header pointing outside the
  // block yields an empty text. The length is in bytes: 12 give 6 units.
  if (cs->dwResultStrOffset > kCompWideSize ||
      cs->dwResultStrLen > kCompWideSize - cs->dwResultStrOffset) {
    return std::u16string();
  }
  return std::u16string(reinterpret_cast<const char16_t*>(h + cs->dwResultStrOffset),
                        cs->dwResultStrLen / 2);
}

bool PutString(CWinUICtrlr& c, const char16_t* text) {
  if (text == nullptr || c.CompBlock() == nullptr) return false;
  CContext* context = c.ConvContext();
  std::u16string all;
  const auto* main = reinterpret_cast<const IMCCOMPSTR*>(c.CompBlock());
  // A pending composition is committed first and its result read before the flush. It is then
  // joined with the new text, so a result AB and a text C go out as one result, ABC.
  if (main->dwCompStrLen != 0 && context != nullptr) {
    CWinKeyEvent commit(uint16_t(kKeyFunction + kFnCommitAll));
    context->bProcessKey(commit, &c, true);
    all = ResultOf(c);
  }
  if (context != nullptr) context->bFlush();
  all += text;
  return PutResultText(c, all.c_str(), nullptr, nullptr);
}

intptr_t ContextEscape(CWinUICtrlr& c, uint32_t code, void* data) {
  CContext* context = c.ConvContext();
  const uint32_t v = Value(data);
  if (code >= kEscSubFunction && code <= kEscSubFunction + 0x5FF) {
    auto* p = static_cast<CECMDPARAM*>(data);
    if (p == nullptr) return 0;
    return SubFunction(c, int(code - kEscSubFunction), p);
  }
  // Handled ahead of the context test below, so it works without a conversion context.
  if (code == kEscGetHelpFileName) {
    if (data == nullptr) return 0;
    const std::u16string path = HelpFilePath();
    if (c.Wide()) {
      std::memcpy(data, path.c_str(), 2 * (path.size() + 1));
    } else {
      const std::string narrow = platform::cp932::FromUtf16(path);
      std::memcpy(data, narrow.c_str(), narrow.size() + 1);
    }
    return 1;
  }
  // From here on a conversion context is required, even for codes that just store a process-wide
  // name.
  if (context == nullptr) return 0;
  switch (code) {
    case IMEESC_SETINPUTMODE:
    case IMEESC_SETINPUTMODE2:
      context->bSetInputMode(int(v), &c, true);
      return 1;
    case IMEESC_SETCHARTYPE:
      // The three codes share one numbering: 1-5 as sent, fixed types shifted to 6-10, and
      // alphanumeric 3 and 5 as 11 and 12. Other values are ignored, yet answer 1.
      if (v >= 1 && v <= 5) context->bSetCharKind(int(v), &c, true);
      return 1;
    case IMEESC_SETFIXEDCHARTYPE:
      if (v >= 1 && v <= 5) context->bSetCharKind(int(v) + 5, &c, true);
      return 1;
    case IMEESC_SETALPHATYPE:
      if (v == 3 || v == 5) context->bSetCharKind(v == 3 ? 11 : 12, &c, true);
      return 1;
    case IMEESC_SETROMAJI:
      context->bSetKanaInput(v == 0, &c, true);
      return 1;
    case IMEESC_SETBASEDICSET:
      context->bSetBaseDicSetEnable(v != 0, &c, true);
      return 1;
    case IMEESC_SETKANJICONVMODE:
      context->bSetConvMode(int(v), &c, true);
      return 1;
    case IMEESC_SETHALFINPUT:
      context->bSetHalfWidthKind(int(v), &c, true);
      return 1;
    case IMEESC_SETPUNCTSTYLE:
      context->bSetPunctMode(v != 0, &c, true);
      return 1;
    case IMEESC_SETOKURIGANA:
      context->bSetOkurigana(int(v), &c, true);
      return 1;
    case IMEESC_SETCODESYSTEM:
      context->bSetCodeSystem(int(v), &c, true);
      return 1;
    case IMEESC_SETCOLLOQUIAL:
      context->bSetColloquial(v != 0, &c, true);
      return 1;
    case IMEESC_SELECTCANDINPAGE:
      // The caller counts candidates on the page from 0, the context from 1.
      context->bSelectCandInPage(int(v) + 1, &c, true);
      return 1;
    case IMEESC_EXECFUNCTION:
      if (v == uint32_t(kFnJapaneseOnOff)) {
        // The UI window toggles the open status itself.
        c.Raise(chg::kKeyRoad);
      } else {
        CWinKeyEvent event(uint16_t(v | kKeyFunction));
        context->bProcessKey(event, &c, true);
      }
      return 1;
    case IMEESC_SETCODELISTPOS:
      context->bSetValue816(int(v & 0xFFFF), &c, true);
      return 1;
    case IMEESC_PUTCHAR:
      context->bPutRequest(int(v), &c, true);
      return 1;
    case IMEESC_SETVERTICAL:
      // The context gets a yes or no, with 1 alone meaning vertical; the private block keeps the
      // number as sent.
      context->bSetVertical(v == 1);
      c.Private()->vertical = int32_t(v);
      return 1;
    case IMEESC_SETCOMPOUNDDETAIL:
      context->bSetCompoundDetail(int(v), &c, true);
      return 1;
    case IMEESC_OPENSETTINGS85:
      if (v != 85) return 0;
      c.RequestUI16();
      return 1;
    case IMEESC_PUTSTRING:
      return PutString(c, static_cast<const char16_t*>(data)) ? 1 : 0;
    case IMEESC_RECONVTEXT:
      context->bSelectStringItem(int(v), &c, true);
      return 1;
    case IMEESC_GETCTRLSTATE:
      if (data == nullptr) return 0;
      *static_cast<int32_t*>(data) = c.bGetCandWindowFlag() ? 1 : 0;
      return 1;
    case IMEESC_SETCTRLSTATE:
      c.SetCandWindowFlag(v != 0);
      return 1;
    case IMEESC_SHOWMESSAGE:
      context->bShowMessage(int(v), &c, true);
      return 1;
    case IMEESC_KEYREFRESH:
      context->bPutRequestRefresh(int(v), &c, true);
      return 1;
    case IMEESC_CONVERTTEXT:
      return ConvertTextRequest(static_cast<CONVERTTEXTREQ*>(data)) ? 1 : 0;
    case IMEESC_SETCANDTITLE:
      StoreName16(ProcessEntryState().candTitle, static_cast<const char*>(data));
      return 1;
    case IMEESC_SETHOSTIMENAME:
      StoreName16(ProcessEntryState().hostImeName, static_cast<const char*>(data));
      return 1;
    default:
      break;
  }
  if (code >= IMEESC_MOUSEEVENT && code <= IMEESC_MOUSEEVENT_LAST) {
    // The code picks the message by its distance from the first one. The value is split up:
    // 0x02010005 gives 2 from the top byte, 5 from the low word and 1 from bits 16-23.
    const CWinMouseEvent event(kMouseMessages[code - IMEESC_MOUSEEVENT], uint16_t(v >> 24),
                               int32_t(v & 0xFFFF), uint8_t(v >> 16));
    context->bProcessMouse(event, &c, true);
    return 1;
  }
  return 0;
}

}  // namespace

bool EscapeSupported(uint32_t code) {
  // Serves the support query and the gate in EntryImeEscape alike, so a context code outside these
  // ranges is refused before ContextEscape sees it.
  return (code >= 0x800 && code <= 0x808) || (code >= 0x810 && code <= 0x838) ||
         (code >= 0x900 && code <= 0xEFF) || code == kEscGetHelpFileName;
}

std::u16string HelpFilePath() {
  std::u16string path = MakeInstallPath(SuiteNameTable[kSnHelpFile]);
  // Without an install path the bare file name is used. The cut below leaves 259 units, 260 with
  // the zero, which bounds what callers copy into a plain buffer.
  if (path.empty()) path = platform::cp932::ToUtf16(SuiteNameTable[kSnHelpFile]);
  if (path.size() > 259) path.resize(259);
  return path;
}

intptr_t EntryImeEscape(ImcHandle himc, uint32_t code, void* data) {
  if (ProcessEntryState().shutdown != 0) return 0;
  // Nothing thrown here may reach the caller, which is the host program.
  try {
    // These codes are settled before a controller is opened, so himc plays no part in them and may
    // be null.
    if (code == kEscQuerySupport || (code >= IMEESC_IDENTIFY && code <= IMEESC_SENDTEXT)) {
      return ContextFreeEscape(code, data);
    }
    if (!EscapeSupported(code)) return 0;
    CWinUICtrlr c(himc, true, false);
    if (!c.IsConstructed()) return 0;
    return ContextEscape(c, code, data);
  } catch (CWinUICError* e) {
    delete e;
  } catch (...) {
  }
  return 0;
}

}  // namespace ovra::imm
