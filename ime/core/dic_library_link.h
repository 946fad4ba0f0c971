// The core's dictionary link over the dictionary engine library (OVRA13DE) bound by ordinal, the
// way the input-method module holds its engine object: the caller's storage, driven through the
// library's entries. Header-only, so that the core library does not depend on the engine.
#pragma once

#include <cstdint>
#include <string>

#include "engine/dictionary/dic_engine_api.h"
#include "ime/core/dic_link.h"
#include "platform/cp932.h"

namespace ovra::core {

// Refusals of bOpen that the link finds before the engine is asked, each with a value of its
// own: the engine answers every overlong path with its bad-argument error (0), which says nothing
// of the cause.
constexpr int kLinkErrNoSjis = -1;        // a path has characters code page 932 cannot hold
constexpr int kLinkErrNotOpen = -2;       // the engine took the paths, but the set is not open
constexpr int kLinkErrSysPathLong = -3;   // the system path is over dic::kMaxPathBytes bytes
constexpr int kLinkErrUserPathLong = -4;  // the user path is over dic::kMaxUserPathBytes bytes

// What one of the link's own refusals says to a user (empty for an engine error).
inline std::string LinkRefusalText(int error) {
  switch (error) {
    case kLinkErrNoSjis: return "the path has characters that Shift-JIS (code page 932) cannot hold";
    case kLinkErrSysPathLong:
      return "the path is longer than " + std::to_string(dic::kMaxPathBytes) +
             " bytes in Shift-JIS, more than a dictionary path can be";
    case kLinkErrUserPathLong:
      return "the path is longer than " + std::to_string(dic::kMaxUserPathBytes) +
             " bytes in Shift-JIS, more than a user dictionary's path can be";
    case kLinkErrNotOpen: return "the set was not opened (refused without an error)";
    default: return std::string();
  }
}

class CDicLibraryLink : public IDicLink {
 public:
  // lib must be loaded and stay loaded for the link's life.
  explicit CDicLibraryLink(const dic::CDicEngineLibrary& lib) : lib_(lib) { lib_.pConstruct(&obj_); }
  ~CDicLibraryLink() override { lib_.pDestruct(&obj_); }
  CDicLibraryLink(const CDicLibraryLink&) = delete;
  CDicLibraryLink& operator=(const CDicLibraryLink&) = delete;

  DICBOOL bDicCommand(int32_t code, DICPARAM* p) override { return lib_.pCommand(&obj_, code, p); }
  DICBOOL bDicImeCommand(int32_t code, DICPARAM* p) override {
    return lib_.pImeCommand(&obj_, code, p);
  }

  // The Shift-JIS forms of a set's system and user paths, as the engine takes them: 0, or the
  // link's refusal when a path has no such form or is longer than the engine's limit, with
  // *ofUser telling whether the refusal is the user path's.
  static int nSjisPaths(const std::u16string& systemPath, const std::u16string& userPath,
                        std::string* sys, std::string* user, bool* ofUser = nullptr) {
    bool lossy = false;
    if (ofUser) *ofUser = false;
    *sys = platform::cp932::FromUtf16(systemPath, &lossy);
    if (lossy) return kLinkErrNoSjis;
    if (sys->size() > static_cast<size_t>(dic::kMaxPathBytes)) return kLinkErrSysPathLong;
    if (ofUser) *ofUser = true;
    *user = platform::cp932::FromUtf16(userPath, &lossy);
    if (lossy) return kLinkErrNoSjis;
    if (user->size() > static_cast<size_t>(dic::kMaxUserPathBytes)) return kLinkErrUserPathLong;
    return 0;
  }

  // Starts the engine instance and opens set slot 0 with a system dictionary and a user
  // dictionary (an empty user path gives the set a dictionary in memory). False with the
  // engine's error in *error, or one of the link's own refusals above.
  bool bOpen(const std::u16string& systemPath, const std::u16string& userPath, int* error) {
    *error = 0;
    DICPARAM init = {};
    if (!bDicCommand(dic::DICCMD_INIT, &init)) {
      *error = init.nResult;
      return false;
    }
    if ((*error = nSjisPaths(systemPath, userPath, &sys_, &user_)) != 0) return false;
    dic::DICSETPATHS paths = {};
    paths.nSlot = 0;
    paths.pszPath[0] = const_cast<char*>(user_.c_str());
    paths.pszPath[1] = const_cast<char*>(sys_.c_str());
    for (int i = 2; i < 6; ++i) paths.pszPath[i] = const_cast<char*>("");
    DICPARAM open = {};
    open.pRec2 = &paths;
    if (!bDicCommand(dic::DICCMD_OPENSET, &open)) {
      *error = open.nResult;
      return false;
    }
    int32_t slot[7] = {0, 0, 0, 0, 0, 0, 0};
    DICPARAM check = {};
    check.pRec2 = slot;
    if (!bDicCommand(dic::DICCMD_ISSETOPEN, &check) || check.nFlag != 1) {
      *error = check.nResult ? check.nResult : kLinkErrNotOpen;
      return false;
    }
    DICPARAM cur = {};
    cur.nValue = 0;
    bDicCommand(dic::DICCMD_SETCURSET, &cur);
    return true;
  }

 private:
  const dic::CDicEngineLibrary& lib_;
  dic::DICENGINE obj_{};
  std::string sys_, user_;
};

}  // namespace ovra::core
