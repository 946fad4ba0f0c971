/*
 * Reads the conversion settings once at start and swaps input-method state as edit fields gain and
 * lose the focus. Init fills the shared options, asking the library for the okurigana mode first
 * and the settings file where it gives no answer. Enter and Leave are a pair: each sets one side's
 * values and keeps what the library returns as the other side's, so the two sets change places at
 * a focus change. The library pointer must be set before Init; without it the focus routines do
 * nothing.
 */
#include "tools/dicutil/ut_ime_state.h"

#include <atomic>
#include <cstring>
#include <string>

#include "platform/cp932.h"
#include "tools/dicutil/ut_settings.h"
#include "tools/dicutil/ut_settings_section.h"

namespace ovra::dicutil {
namespace {

std::atomic<IUtImeLib*> g_lib{nullptr};
UTIMEOPTIONS g_options;
// One value serves all pages, so brackets must not nest: an inner phase 1 would remember the outer
// one's 0.
int32_t g_pageFieldOption = 0;

const char16_t kSecConv[] = u"入力・変換";
const char16_t kDefaultFace[] = u"ＭＳ Ｐゴシック";

void ResetOptions(UTIMEOPTIONS* o) {
  std::memset(o, 0, sizeof(*o));
  o->bNewJis = 1;
}

// The context of a window, released when the scope ends.
class ScopedContext {
 public:
  ScopedContext(IUtImeLib* lib, void* window)
      : lib_(lib), window_(window), context_(lib->GetContext(window)) {}
  ~ScopedContext() { lib_->ReleaseContext(window_, context_); }
  // A copy would release the same context twice.
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;
  void* get() const { return context_; }

 private:
  IUtImeLib* lib_;
  void* window_;
  void* context_;
};

}  // namespace

void UtSetImeLib(IUtImeLib* lib) { g_lib = lib; }
IUtImeLib* UtGetImeLib() { return g_lib; }
UTIMEOPTIONS& UtImeOptions() { return g_options; }

CUtImeState::CUtImeState()
    : m_reading{1, 1, -1, 0, 0, 1, 0}, m_word{0, 1, -1, 0, 0, 1, 0} {}

void CUtImeState::Init(void* mainWindow) {
  UTIMEOPTIONS& o = g_options;
  ResetOptions(&o);
  IUtImeLib* lib = g_lib;
  void* context = lib != nullptr ? lib->GetContext(mainWindow) : nullptr;
  m_hContext = context;
  if (lib != nullptr) {
    lib->SetEditOptions(context, mainWindow, 1, kUtEditOptions);
    if (lib->IsOvraActive() == 1) {
      const int link = lib->GetImeLink();
      // Zero when the library cannot be queried or answers no positive link; okurigana then comes
      // from the settings file.
      o.nLive = lib->CanQuerySettings() == 1 && link > 0 ? link : 0;
    }
  }
  int live = -1;
  if (o.nLive != 0 && lib != nullptr) live = lib->GetOkuriganaMode(context);
  if (live >= 0) {
    // Only the two modes the engines know survive; "3" and anything unknown mean neither.
    o.nOkurigana = live == 1 || live == 2 ? live : 0;
  } else {
    const std::u16string v = UtReadEnvString(kSecConv, u"送り仮名", u"", 6);
    o.nOkurigana = v == u"省く" ? 1 : v == u"送る" ? 2 : 0;
  }
  // Only しない turns this off, so a missing entry leaves it on.
  o.bNewJis = UtReadEnvString(kSecConv, u"新ＪＩＳ対応", u"", 8) == u"しない" ? 0 : 1;
  const std::u16string face = UtReadEnvString(kSecUtil, u"表示フォント", kDefaultFace, 32);
  if (!face.empty()) {
    // At most 31 units, leaving room for the terminator in the 32-unit field.
    const size_t n = face.size() < 31 ? face.size() : 31;
    std::memcpy(o.szFontFace, face.data(), n * sizeof(char16_t));
    o.szFontFace[n] = 0;
  }
  o.bRegistAsSystem = UtReadEnvString(kSecUtil, u"システム単語で登録", u"しない", 15) == u"する";
  o.bCandidateLimit = UtReadEnvString(kSecUtil, u"候補の制限", u"しない", 15) == u"する";
  if (lib != nullptr) {
    m_reading.nSavedFieldOption = m_word.nSavedFieldOption = lib->GetFieldOption(context);
    lib->ReleaseContext(mainWindow, context);
  }
}

void CUtImeState::Term(void* mainWindow) {
  IUtImeLib* lib = g_lib;
  if (lib == nullptr) return;
  ScopedContext c(lib, mainWindow);
  lib->ResetEditOptions(c.get(), mainWindow, 1);
}

int CUtImeState::Enter(FieldState* s, void* field, int defaultSubMode) {
  IUtImeLib* lib = g_lib;
  if (lib == nullptr) return 0;
  ScopedContext c(lib, field);
  m_hContext = c.get();
  // A negative value means not chosen yet, so the first focus adopts the field's current mode.
  if (s->nConvModeToSet < 0) s->nConvModeToSet = lib->GetConvMode(c.get());
  if (s->nSubModeToSet < 0) s->nSubModeToSet = defaultSubMode;
  s->nSavedOpen = s->nOpenToSet == 0 ? lib->CloseIme(c.get()) : lib->OpenIme(c.get());
  s->nSavedConvMode = lib->SetConvMode(c.get(), s->nConvModeToSet);
  s->nSavedFieldOption = lib->SetFieldOption(c.get(), 0);
  s->nSavedSubMode = lib->SetSubMode(c.get(), s->nSubModeToSet);
  return s->nSavedSubMode;
}

// Needs an earlier Enter with the same state, whose saved values it puts back. If Enter replaced
// conversion mode 3 by 1 and the user chose 2, SetConvMode sets 3 and returns 2, which the next
// Enter sets.
int CUtImeState::Leave(FieldState* s, void* field) {
  IUtImeLib* lib = g_lib;
  if (lib == nullptr) return 0;
  ScopedContext c(lib, field);
  m_hContext = c.get();
  s->nConvModeToSet = lib->SetConvMode(c.get(), s->nSavedConvMode);
  s->nSubModeToSet = lib->SetSubMode(c.get(), s->nSavedSubMode);
  s->nOpenToSet = s->nSavedOpen != 0 ? lib->OpenIme(c.get()) : lib->CloseIme(c.get());
  if (s->nSavedFieldOption >= 0) lib->SetFieldOption(c.get(), s->nSavedFieldOption);
  return s->nSubModeToSet;
}

// All reading fields share one state, so one field must be left before the next is entered, or its
// saved values are overwritten.
int CUtImeState::UtImeOnSetFocus(void* field) { return Enter(&m_reading, field, 1); }
int CUtImeState::UtImeOnKillFocus(void* field) { return Leave(&m_reading, field); }
int CUtImeState::UtImeOnSetFocus2(void* field) { return Enter(&m_word, field, 0); }
int CUtImeState::UtImeOnKillFocus2(void* field) { return Leave(&m_word, field); }

int nUtGetImeOpen(void* window) {
  IUtImeLib* lib = g_lib;
  if (lib == nullptr) return 0;
  ScopedContext c(lib, window);
  return lib->GetOpenValue(c.get());
}

int nUtGetFieldOption(void* window) {
  IUtImeLib* lib = g_lib;
  if (lib == nullptr) return 0;
  ScopedContext c(lib, window);
  return lib->GetFieldOption(c.get());
}

int nUtSetFieldOption(void* window, int value) {
  IUtImeLib* lib = g_lib;
  if (lib == nullptr) return 0;
  ScopedContext c(lib, window);
  return lib->SetFieldOption(c.get(), value);
}

int nUtSetImeOpenOnFocus(void* page, int phase) {
  if (phase == 1 || phase == 2) {
    nUtGetImeOpen(page);
    // Read before the next line sets it to 0, or there would be nothing to put back.
    g_pageFieldOption = nUtGetFieldOption(page);
    return nUtSetFieldOption(page, 0);
  }
  return nUtSetFieldOption(page, g_pageFieldOption);
}

}  // namespace ovra::dicutil
