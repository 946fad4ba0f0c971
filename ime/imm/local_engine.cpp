#include "ime/imm/local_engine.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "common/settings_block.h"
#include "common/suite_names.h"
#include "common/user_profile.h"
#include "ime/ce/ce_commands.h"
#include "ime/ce/ce_types.h"
#include "ime/imm/companions.h"
#include "ime/imm/context.h"
#include "ime/imm/local_context.h"
#include "ime/imm/settings_host.h"
#include "platform/cp932.h"

namespace ovra::imm {

namespace {

CEngine* g_engine = nullptr;
bool g_textLibOn = true;

// The word styles, asked of the engine once per process.
std::vector<WORDSTYLE> g_styles;
bool g_stylesFilled = false;

// Command 387 hands one 16-byte record per part of speech: a value and a name of at most 12
// bytes, zero-terminated when shorter.
constexpr int kStyleRecord = 16;
constexpr int kStyleNameBytes = 12;
constexpr int kMaxStyles = 1024;

std::string BlockNarrow(const char* text, size_t capacity) {
  return std::string(text, strnlen(text, capacity));
}

// Registration and deletion: one command on a short-lived instance with the user's tables.
bool WordCommand(int code, CDualString& reading, CDualString& word, int style) {
  ce::CCeInstance* instance = OpenContextEngine();
  if (instance == nullptr) return false;
  LoadContextTables(instance);
  // An empty text goes to the engine as an empty string, never as a null pointer.
  std::string yomi = reading.GetNarrow();
  std::u16string hyoki = word.GetWide();
  ce::CECMDPARAM p = {};
  p.pBuf[0] = yomi.data();
  p.pBuf[1] = hyoki.data();
  p.nSub3 = int16_t(style);
  p.nValue = 0;
  const bool done = EngineCommand(code, instance, &p) && p.nValue == 0;
  CloseContextEngine(instance);
  return done;
}

}  // namespace

CLocalEngine::CLocalEngine(const CDualString& nameSuffix) : nameSuffix_(nameSuffix) {
  // The analysis client is loaded only when a conversion list first needs it; its files are
  // named now, while the settings block says where they are.
  std::string folder, userFolder;
  if (const SETTINGSBLOCK* sb = ProcessSettings().Block()) {
    folder = BlockNarrow(sb->installFolder, sizeof sb->installFolder);
    std::u16string priv;
    if (sb->perUser != 0 && IsPrivateFolderUsed(&priv)) userFolder = platform::cp932::FromUtf16(priv);
  }
  MorphSetNames(folder.c_str(), userFolder.c_str(), SuiteNameTable[kSnMorphLibrary],
                SuiteNameTable[kSnMorphLexicon], SuiteNameTable[kSnMorphUserLexicon]);
}

CLocalEngine::~CLocalEngine() {
  // Each context takes itself off the list as it is deleted, so the walk goes over a copy.
  const std::vector<CLocalContext*> remaining(contexts_.begin(), contexts_.end());
  for (CLocalContext* context : remaining) delete context;
  contexts_.clear();
}

CContext* CLocalEngine::pCreateContext() {
  try {
    return new CLocalContext(this);
  } catch (...) {
    return nullptr;
  }
}

bool CLocalEngine::bReloadTables() {
  ce::CCeInstance* instance = OpenContextEngine();
  if (instance == nullptr) return false;
  LoadContextTables(instance);
  return CloseContextEngine(instance);
}

bool CLocalEngine::bRegisterWord(CDualString& reading, CDualString& word, int style) {
  return WordCommand(ce::CECMD_REGISTER_WORD, reading, word, style);
}

bool CLocalEngine::bUnregisterWord(CDualString& reading, CDualString& word, int style) {
  return WordCommand(ce::CECMD_DELETE_WORD, reading, word, style);
}

std::vector<WORDSTYLE>& CLocalEngine::GetWordStyles(std::vector<WORDSTYLE>& styles) {
  if (!g_stylesFilled) {
    ce::CCeInstance* instance = OpenContextEngine();
    if (instance == nullptr) {
      // Asked again next time.
      styles.clear();
      return styles;
    }
    LoadContextTables(instance);
    ce::CECMDPARAM p = {};
    const int n = EngineCommand(ce::CECMD_GET_HINSHI_COUNT, instance, &p)
                      ? std::clamp<int>(p.nValue, 0, kMaxStyles)
                      : 0;
    g_styles.clear();
    if (n > 0) {
      std::unique_ptr<uint8_t[]> records(new (std::nothrow) uint8_t[size_t(kStyleRecord) * n]());
      if (records) {
        std::memset(&p, 0, sizeof p);
        p.pBuf[0] = records.get();
        p.nValue = 0;
        if (EngineCommand(ce::CECMD_GET_HINSHI_NAMES, instance, &p)) {
          for (int i = 0; i < n; ++i) {
            const uint8_t* r = records.get() + kStyleRecord * i;
            WORDSTYLE style;
            std::memcpy(&style.value, r, 4);
            const char* name = reinterpret_cast<const char*>(r + 4);
            style.name = CDualString(std::string(name, strnlen(name, kStyleNameBytes)));
            g_styles.push_back(style);
          }
        }
      }
    }
    CloseContextEngine(instance);
    g_stylesFilled = true;
  }
  styles = g_styles;
  return styles;
}

void ResetWordStyleCache() {
  g_styles.clear();
  g_stylesFilled = false;
}

void SetTextLibOff(int flag) { g_textLibOn = flag != 0; }
bool TextLibAllowed() { return g_textLibOn; }

ce::PFN_OVRACMMU CLocalEngine::SetCommandFn(ce::PFN_OVRACMMU fn) { return SetEngineCommandFn(fn); }

void CLocalEngine::AddContext(CLocalContext* context) { contexts_.push_back(context); }

void CLocalEngine::RemoveContext(CLocalContext* context) { contexts_.remove(context); }

CEngine* CreateEngine(const CDualString& nameSuffix) {
  try {
    return new CLocalEngine(nameSuffix);
  } catch (...) {
    return nullptr;
  }
}

CEngine* ProcessEngine() { return g_engine; }
void SetProcessEngine(CEngine* engine) { g_engine = engine; }

}  // namespace ovra::imm
