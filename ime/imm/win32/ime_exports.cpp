// The module's entry: process attach and detach, the functions the Input Method Manager calls
// and the two further exports of the entry layer. Each is a thin wrapper around its portable
// body that catches everything: no exception leaves the module into the host program.
#include <windows.h>
#include <imm.h>

#include <cstring>
#include <string>

#include "common/settings_block.h"
#include "ime/ce/ce_api.h"
#include "ime/imm/companions.h"
#include "ime/imm/ime_entry.h"
#include "ime/imm/ime_escape.h"
#include "ime/imm/module_state.h"
#include "ime/imm/settings_host.h"
#include "ime/imm/win32/module_win32.h"
#include "ime/ui/win32/ui_parts.h"
#include "platform/cp932.h"

using namespace ovra::imm;

namespace {

bool Wide() {
  const ovra::SETTINGSBLOCK* sb = ProcessSettings().Block();
  return sb != nullptr && sb->widePlatform != 0;
}

int Configure(HWND owner, DWORD mode, void* data) {
  HIMC himc = owner != nullptr ? ImmGetContext(owner) : nullptr;
  int result = 0;
  const ovra::SETTINGSBLOCK* sb = ProcessSettings().Block();
  const int perUser = sb != nullptr ? sb->perUser : 0;
  switch (mode) {
    case IME_CONFIG_GENERAL:
    case IME_CONFIG_SELECTDICTIONARY:
      result = OpenSettingsLibrary(owner, int(mode), himc, perUser, nullptr);
      break;
    case IME_CONFIG_REGISTERWORD:
      if (data == nullptr) {
        result = QuickRegister(owner, himc, nullptr, nullptr);
      } else if (Wide()) {
        const auto* r = static_cast<const REGISTERWORDW*>(data);
        const std::string reading =
            r->lpReading ? platform::cp932::FromUtf16(
                               reinterpret_cast<const char16_t*>(r->lpReading))
                         : std::string();
        result = QuickRegister(owner, himc, reinterpret_cast<const char16_t*>(r->lpWord),
                               r->lpReading ? reading.c_str() : nullptr);
      } else {
        const auto* r = static_cast<const REGISTERWORDA*>(data);
        const size_t n = r->lpWord ? std::strlen(r->lpWord) : 0;
        if (r->lpWord != nullptr && !IsValidSjisText(r->lpWord, n)) {
          result = QuickRegister(owner, himc, nullptr, nullptr);
        } else {
          const std::u16string word =
              r->lpWord ? platform::cp932::ToUtf16(std::string(r->lpWord, n))
                        : std::u16string();
          result = QuickRegister(owner, himc, r->lpWord ? word.c_str() : nullptr, r->lpReading);
        }
      }
      break;
    default:
      break;
  }
  if (himc != nullptr) ImmReleaseContext(owner, himc);
  return result;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  try {
    if (reason == DLL_PROCESS_ATTACH) return ModuleAttach(instance) ? TRUE : FALSE;
    if (reason == DLL_PROCESS_DETACH) ModuleDetach();
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI ImeInquire(void* info, void* className, DWORD systemInfoFlags) {
  try {
    const BOOL done = EntryImeInquire(static_cast<IMCIMEINFO*>(info), className, systemInfoFlags);
    SetUiHostFlags(ProcessHostTraits());
    return done;
  } catch (...) {
    return FALSE;
  }
}

BOOL WINAPI ImeSelect(HIMC himc, BOOL select) {
  try {
    // What the UI kept about a context of this handle belongs to an earlier context.
    ovra::ui::ForgetDefaultCandForm(himc);
    return EntryImeSelect(himc, select != FALSE);
  } catch (...) {
    return FALSE;
  }
}

BOOL WINAPI ImeSetActiveContext(HIMC himc, BOOL active) {
  try {
    return EntryImeSetActiveContext(himc, active != FALSE);
  } catch (...) {
    return FALSE;
  }
}

BOOL WINAPI NotifyIME(HIMC himc, DWORD action, DWORD index, DWORD value) {
  try {
    return EntryNotifyIME(himc, action, index, value);
  } catch (...) {
    return FALSE;
  }
}

LRESULT WINAPI ImeEscape(HIMC himc, UINT code, LPVOID data) {
  try {
    return EntryImeEscape(himc, code, data);
  } catch (...) {
    return 0;
  }
}

BOOL WINAPI ImeDestroy(UINT reserved) {
  try {
    return EntryImeDestroy(reserved);
  } catch (...) {
    return FALSE;
  }
}

BOOL WINAPI ImeProcessKey(HIMC himc, UINT vk, LPARAM keyData, const BYTE* state) {
  if (state == nullptr) return FALSE;
  try {
    WORD ch = 0;
    const UINT scan = UINT(keyData >> 16) & 0xFF;
    const uint8_t typed =
        ToAscii(vk, scan, const_cast<BYTE*>(state), &ch, 0) == 1 ? uint8_t(ch & 0xFF) : 0;
    return EntryImeProcessKey(himc, vk, typed, uint32_t(keyData), state);
  } catch (...) {
    return FALSE;
  }
}

UINT WINAPI ImeToAsciiEx(UINT vkey, UINT scanCode, const BYTE* state, void* list, UINT flags,
                         HIMC himc) {
#if defined(_WIN64)
  // A 64-bit system's list has its first message at byte 8, where the message's alignment puts
  // it; Wine's 64-bit manager reads it at byte 4 and would deliver every message mangled. The
  // context's own buffer, handed over with ImmGenerateMessage, is read alike by both.
  list = nullptr;
#endif
  try {
    return EntryImeToAsciiEx(vkey, scanCode, state, static_cast<IMCTRANSMSGLIST*>(list), flags,
                             himc);
  } catch (...) {
    return 0;
  }
}

BOOL WINAPI ImeConfigure(HKL, HWND owner, DWORD mode, LPVOID data) {
  try {
    return Configure(owner, mode, data);
  } catch (...) {
    return FALSE;
  }
}

DWORD WINAPI ImeConversionList(HIMC himc, const void* source, void* list, DWORD size, UINT flag) {
  try {
    return EntryImeConversionList(himc, source, list, size, flag);
  } catch (...) {
    return 0;
  }
}

BOOL WINAPI ImeSetCompositionString(HIMC himc, DWORD index, const void* comp, DWORD compLen,
                                    const void* read, DWORD readLen) {
  try {
    return EntryImeSetCompositionString(himc, index, comp, compLen, read, readLen);
  } catch (...) {
    return FALSE;
  }
}

BOOL WINAPI ImeRegisterWord(const void* reading, DWORD style, const void* word) {
  try {
    return EntryImeRegisterWord(reading, style, word, false);
  } catch (...) {
    return FALSE;
  }
}

BOOL WINAPI ImeUnregisterWord(const void* reading, DWORD style, const void* word) {
  try {
    return EntryImeRegisterWord(reading, style, word, true);
  } catch (...) {
    return FALSE;
  }
}

UINT WINAPI ImeGetRegisterWordStyle(UINT count, void* buffer) {
  try {
    return EntryImeGetRegisterWordStyle(count, buffer);
  } catch (...) {
    return 0;
  }
}

UINT WINAPI ImeEnumRegisterWord(void*, const void*, DWORD, const void*, void*) { return 0; }

DWORD WINAPI ImeGetImeMenuItems(HIMC himc, DWORD flags, DWORD type, void* parent, void* items,
                                DWORD size) {
  try {
    return EntryImeGetImeMenuItems(himc, flags, type, parent, items, size);
  } catch (...) {
    return 0;
  }
}

ovra::ce::PFN_OVRACMMU WINAPI ReplaceOVRAcmmu(ovra::ce::PFN_OVRACMMU fn, const char* callerName) {
  try {
    return EntryReplaceOVRAcmmu(fn, callerName);
  } catch (...) {
    return nullptr;
  }
}

UINT WINAPI OVRACtxUpdate(HIMC himc, const ovra::ce::CECMDPARAM* block, void* list) {
  try {
    return EntryOVRACtxUpdate(himc, block, static_cast<IMCTRANSMSGLIST*>(list));
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
