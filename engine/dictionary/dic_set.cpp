// CDicSet: building a set from its paths, opening, writing back, closing and checking its
// dictionary files.
#include "engine/dictionary/dic_set.h"

#include <cstring>
#include <new>

#include "engine/dictionary/dic_enum_state.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_set_user_dic.h"
#include "engine/dictionary/sys_dic_file.h"
#include "engine/dictionary/user_dic_file.h"
#include "engine/dictionary/user_dic_mem.h"
#include "platform/cp932.h"

namespace ovra::dic {

namespace {

std::u16string PathToWide(const std::string& path) { return platform::cp932::ToUtf16(path); }

// Gives null when memory runs out, which callers turn into DICERR_NOMEMORY. An empty path leaves
// the object without a name, as the memory-only user dictionary needs, and access starts as
// read-only.
template <typename T>
std::unique_ptr<CSysDicFile> MakeFile(const std::string& path) {
  std::unique_ptr<CSysDicFile> f(new (std::nothrow) T());
  if (f == nullptr) return f;
  if (!path.empty()) f->bSetName(PathToWide(path));
  f->bSetAccess(kDicAccessRead);
  return f;
}

}  // namespace

CDicSet::CDicSet() = default;
CDicSet::~CDicSet() = default;

// The cast has no run-time check; it relies on bSetUserDic putting only user-dictionary kinds into
// this slot. An empty slot gives null.
CUserDicFile* CDicSet::pUser() const { return static_cast<CUserDicFile*>(dic_[kSetUser].get()); }

bool CDicSet::bSetUserDic(const std::string& path) {
  dic_[kSetUser].reset();
  // The merged list refers to words held by the dictionaries, so it must not outlive the one just
  // destroyed.
  cand_.Clear();
  if (path.size() > kMaxUserPathBytes) {
    // Not a user dictionary kept in memory instead: every registration would be lost.
    SetDicError(DICERR_BADARG);
    return false;
  }
  bNoUserFile_ = path.empty();
  dic_[kSetUser] = bNoUserFile_ ? MakeFile<CUserDicMem>(std::string())
                                : MakeFile<CSetUserDicFile>(path);
  if (dic_[kSetUser] == nullptr) {
    SetDicError(DICERR_NOMEMORY);
    return false;
  }
  return true;
}

bool CDicSet::bSetSysDic(const std::string& path) {
  dic_[kSetSys].reset();
  cand_.Clear();
  if (path.empty() || path.size() > static_cast<size_t>(kMaxPathBytes)) {
    SetDicError(DICERR_NOSYSDIC);
    return false;
  }
  dic_[kSetSys] = MakeFile<CSysDicFile>(path);
  if (dic_[kSetSys] == nullptr) {
    SetDicError(DICERR_NOMEMORY);
    return false;
  }
  return true;
}

// paths must point to four strings. String i fills index 1 + i, an empty one leaves that index
// without a dictionary, and a failed allocation does not stop the remaining ones from being built.
bool CDicSet::bSetAuxDics(const std::string* paths) {
  cand_.Clear();
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    dic_[1 + i].reset();
    if (paths[i].empty()) continue;
    dic_[1 + i] = MakeFile<CSysDicFile>(paths[i]);
    if (dic_[1 + i] == nullptr) {
      SetDicError(DICERR_NOMEMORY);
      ok = false;
    }
  }
  return ok;
}

// The previous cache is destroyed first and the new one is stored only once attached, so after a
// failure the set has no cache and the other cache methods do nothing.
bool CDicSet::bAttachRegCache(bool sharing, int slot, const std::u16string& name) {
  cache_.reset();
  std::unique_ptr<CRegWordCache> c(sharing ? new (std::nothrow) CSharedRegWordCache()
                                           : new (std::nothrow) CRegWordCache());
  if (c == nullptr || !c->bAttach(slot, name)) return false;
  cache_ = std::move(c);
  return true;
}

void CDicSet::DetachRegCache() {
  if (cache_ != nullptr) cache_->bDetach();
}

void CDicSet::ClearRegCache() {
  if (cache_ != nullptr) cache_->Clear();
}

bool CDicSet::bSetAccess(uint32_t mode) {
  bool ok = true;
  for (int d = 0; d < kDicsPerSet; ++d) {
    if (dic_[d] == nullptr) continue;
    // Only the user dictionary takes the requested mode; the other five are put back to read
    // access whatever the caller asks for.
    const uint32_t want = d == kSetUser ? mode : kDicAccessRead;
    if (!dic_[d]->bSetAccess(want)) ok = false;
  }
  return ok;
}

// Stops at the first dictionary that fails to open and leaves those opened before it open; Close
// releases them.
bool CDicSet::bOpenAll() {
  static const int kOrder[kDicsPerSet] = {kSetUser, kSetSys, 1, 2, 3, 4};
  for (int d : kOrder) {
    if (dic_[d] == nullptr) continue;
    // The count is taken before opening and compared before the result is tested, so a reload
    // empties the merged list even when the open then fails.
    const uint32_t loads = dic_[d]->nLoadCount();
    const bool ok = dic_[d]->bOpenDic();
    // A dictionary read afresh (another process wrote it) leaves the merged list pointing at
    // words of its old lists.
    if (dic_[d]->nLoadCount() != loads) cand_.Clear();
    if (!ok) return false;
  }
  return true;
}

// The flag is set only after both steps succeed, so a failed attempt is repeated by the next call,
// while later calls in the same pass return at once.
bool CDicSet::bOpenForWriting() {
  if (bOpenForWrite) return true;
  if (!bSetAccess(kDicAccessReadWrite) || !bOpenAll()) return false;
  bOpenForWrite = true;
  return true;
}

bool CDicSet::bFlush() {
  for (int d = 0; d < kSetUser; ++d) {
    if (dic_[d] != nullptr) dic_[d]->bWriteBack();
  }
  bool ok = true;
  if (dic_[kSetUser] != nullptr) {
    // The learning state must reach the user dictionary's block and be marked dirty before
    // bWriteBack below, or this flush would miss it. If the state is not expanded or the block has
    // not been read, state_dirty_ stays set for a later flush.
    if (state_dirty_ && !bNoUserFile_ && state_.bIsExpanded() && user_state_ != nullptr) {
      state_.StoreRing(user_state_, kStateBlockBytes);
      pUser()->MarkStateDirty();
      state_dirty_ = false;
    }
    ok = dic_[kSetUser]->bWriteBack();
  }
  cand_.Clear();
  return ok;
}

void CDicSet::Close() {
  for (auto& d : dic_) {
    if (d != nullptr) d->bCloseDic();
  }
  cand_.Clear();
}

// Returns false at the first dictionary that no longer matches its file, after unloading it; those
// later in the order are not examined until the next call. The memory-only user dictionary is
// skipped, having no file to compare.
bool CDicSet::bCheckFiles() {
  static const int kOrder[kDicsPerSet] = {kSetSys, 1, 2, 3, 4, kSetUser};
  for (int d : kOrder) {
    if (dic_[d] == nullptr || (d == kSetUser && bNoUserFile_)) continue;
    DICFILEINFO previous;
    const bool fresh = dic_[d]->bGetFileInfo(&previous);
    // The header comparison runs only for a loaded dictionary whose file information already
    // agrees, to notice a change that the information alone does not show.
    if (!fresh || previous.valid == 0 || !previous.SameAs(dic_[d]->RecordedInfo()) ||
        (dic_[d]->IsLoaded() && !dic_[d]->bSameHeaderOnDisk())) {
      dic_[d]->bUnload();
      cand_.Clear();
      return false;
    }
  }
  return true;
}

void CDicSet::ForgetLoaded() {
  for (auto& d : dic_) {
    if (d != nullptr) d->bUnload();
  }
  cand_.Clear();
}

// Unlike bCheckFiles, this leaves the merged list alone and also asks a memory-only user
// dictionary.
bool CDicSet::bVerify() {
  static const int kOrder[kDicsPerSet] = {kSetSys, 1, 2, 3, 4, kSetUser};
  for (int d : kOrder) {
    if (dic_[d] != nullptr && !dic_[d]->bCheckUnchanged()) return false;
  }
  return true;
}

int CDicSet::nUserBlockCount() {
  return dic_[kSetUser] != nullptr ? static_cast<int>(dic_[kSetUser]->nGetBlockCount()) : 0;
}

bool CDicSet::bGetTitles(char16_t* const titles[6]) {
  // DICSETPATHS order: user, system, auxiliary 1-4.
  static const int kDic[kDicsPerSet] = {kSetUser, kSetSys, 1, 2, 3, 4};
  for (int k = 0; k < kDicsPerSet; ++k) {
    const int d = kDic[k];
    // Emptied before the dictionary is looked at, so a missing one yields an empty title rather
    // than old text.
    if (titles[k] != nullptr) titles[k][0] = 0;
    if (dic_[d] == nullptr || (d == kSetUser && bNoUserFile_)) continue;
    uint8_t raw[65] = {};
    // Read even when the caller passed no buffer for this title, so an unreadable title fails the
    // whole call either way.
    if (!dic_[d]->bGetTitle(raw)) return false;
    // Guarantees that strlen below stops within the 65 bytes, even for a title filling all 64.
    raw[64] = 0;
    if (titles[k] == nullptr) continue;
    const size_t n = std::strlen(reinterpret_cast<const char*>(raw));
    const std::u16string wide = platform::cp932::ToUtf16(
        std::string_view(reinterpret_cast<const char*>(raw), n));
    // The limit counts UTF-16 units after conversion and keeps one for the terminator, so each
    // non-null buffer must hold kTitleChars units.
    const size_t m = wide.size() < static_cast<size_t>(kTitleChars - 1) ? wide.size()
                                                                         : kTitleChars - 1;
    std::memcpy(titles[k], wide.data(), m * sizeof(char16_t));
    titles[k][m] = 0;
  }
  return true;
}

}  // namespace ovra::dic
