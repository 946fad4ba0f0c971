// One engine object held the way a client of OVRA13DE holds it: the caller's storage, driven
// only through the library's five entries bound by ordinal.
#pragma once

#include <cstdint>
#include <string>

#include "engine/dictionary/dic_engine_api.h"
#include "engine/dictionary/dic_param.h"

namespace ovra::mkdic {

class CDicClient {
 public:
  // lib must stay loaded for the object's life.
  explicit CDicClient(const dic::CDicEngineLibrary& lib) : lib_(lib) { lib_.pConstruct(&obj_); }
  ~CDicClient() { lib_.pDestruct(&obj_); }
  CDicClient(const CDicClient&) = delete;
  CDicClient& operator=(const CDicClient&) = delete;

  dic::DICBOOL Cmd(int32_t code, dic::DICPARAM* p) { return lib_.pCommand(&obj_, code, p); }
  dic::DICBOOL Ime(int32_t code, dic::DICPARAM* p) { return lib_.pImeCommand(&obj_, code, p); }
  dic::DICBOOL Ut(int32_t code, dic::DICUTPARAM* p) { return lib_.pUtCommand(&obj_, code, p); }

  // DICCMD_INIT with the two folder paths (either may be empty).
  bool bInit(const std::u16string& folder1, const std::u16string& folder2) {
    dic::DICPARAM p{};
    p.pBuf = folder1.empty() ? nullptr : const_cast<char16_t*>(folder1.c_str());
    p.pBuf2 = folder2.empty() ? nullptr : const_cast<char16_t*>(folder2.c_str());
    return Cmd(dic::DICCMD_INIT, &p) != 0;
  }

 private:
  const dic::CDicEngineLibrary& lib_;
  dic::DICENGINE obj_{};
};

// A readable name of an engine error code, for messages.
const char* DicErrorName(int32_t code);

// A command-line argument as text: UTF-8 (POSIX), or the Windows C runtime's ANSI code page
// 932 when the bytes are not UTF-8 (half-width katakana and kanji never are).
std::u16string ArgText(const char* arg);

// A path as the engine takes it (Shift-JIS); false when the path has characters that code page
// 932 cannot hold or it is longer than the engine accepts (maxBytes: kMaxUserPathBytes for a
// user dictionary of a set).
bool bEnginePath(const std::u16string& path, std::string* out,
                 int maxBytes = dic::kMaxPathBytes);

}  // namespace ovra::mkdic
