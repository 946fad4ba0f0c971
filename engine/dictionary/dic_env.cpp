/*
 * Keeps an engine instance's settings and mirrors part of them in a memory block shared between
 * processes. Reset sets the defaults, maps the block under a name built from the two folders and
 * writes the defaults into it. The Publish methods copy local values out under the shared lock,
 * and do nothing without a mapping or the lock. In the other direction bTakeSharedSettings takes
 * over the settings and only compares the paths, leaving TakeSharedPaths to copy them as a second
 * step.
 */
#include "engine/dictionary/dic_env.h"

#include <cstring>

#include "engine/dictionary/dic_errors.h"

namespace ovra::dic {

namespace {

// Default learning options: registration for sub-kinds 1 and 7, cache-then-register for the
// rest.
constexpr int32_t kDefaultLearnOpt[kLearnOptCount] = {3, 1, 1, 1, 1, 1, 3};

// The tenth name ends in ０ instead of １０, which keeps the names at three characters plus the
// terminator.
const char16_t kDefaultNames[kSlotCount][4] = {
    u"辞書１", u"辞書２", u"辞書３", u"辞書４", u"辞書５",
    u"辞書６", u"辞書７", u"辞書８", u"辞書９", u"辞書０",
};

}  // namespace

size_t BoundedLen(const char* s, size_t max) {
  if (s == nullptr) return 0;
  size_t n = 0;
  while (n <= max && s[n] != '\0') ++n;
  return n;
}

size_t BoundedLen(const char16_t* s, size_t max) {
  if (s == nullptr) return 0;
  size_t n = 0;
  while (n <= max && s[n] != u'\0') ++n;
  return n;
}

// cap counts the terminator: with cap 4, "abcde" is stored as "abc". A null src empties dst.
void CopyWideBounded(char16_t* dst, size_t cap, const char16_t* src) {
  if (dst == nullptr || cap == 0) return;
  size_t n = 0;
  if (src != nullptr) {
    while (n + 1 < cap && src[n] != u'\0') {
      dst[n] = src[n];
      ++n;
    }
  }
  dst[n] = u'\0';
}

void CopyBytesBounded(char* dst, size_t cap, const char* src) {
  if (dst == nullptr || cap == 0) return;
  size_t n = 0;
  if (src != nullptr) {
    while (n + 1 < cap && src[n] != '\0') {
      dst[n] = src[n];
      ++n;
    }
  }
  dst[n] = '\0';
}

void SetDefaultOptions(DICSEARCHOPT* opt) {
  std::memset(opt, 0, sizeof(*opt));
  // Printable ASCII that is neither a digit nor a letter, without '<', '=' and '>'.
  size_t n = 0;
  // Of the 95 characters from 0x20 to 0x7E, 62 digits and letters and the three signs drop out,
  // which leaves 30, the space among them. No terminator is written here; the memset above has
  // zeroed the field.
  for (int c = 0x20; c <= 0x7E; ++c) {
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (digit || letter || c == 0x3C || c == 0x3D || c == 0x3E) continue;
    opt->szHalfSymbols[n++] = static_cast<char>(c);
  }
  opt->nKindMask = 1;
  opt->nPairFlags = 1;
}

// slot indexes the name table unchecked, so it must be from 0 to kSlotCount - 1.
void SetDefaultSlotDesc(int slot, DICSLOTDESC* desc) {
  std::memset(desc, 0, sizeof(*desc));
  desc->bOn = 1;
  for (int i = 0; i < kLearnOptCount; ++i) desc->nLearnOpt[i] = kDefaultLearnOpt[i];
  desc->nValue8 = 2;
  desc->nValue9 = 1;
  CopyWideBounded(desc->szName, kSetNameChars, kDefaultNames[slot]);
}

CDicEnv::CDicEnv() {
  SetDefaultOptions(&opt);
  for (int s = 0; s < kSlotCount; ++s) SetDefaultSlotDesc(s, &desc[s]);
}

CDicEnv::~CDicEnv() { UnmapSharedBlock(); }

// Both folders are cleared before the new ones are checked, so a refused call does not bring the
// old ones back. If the first is too long, the second is not looked at.
bool CDicEnv::bSetFolders(const char16_t* folder1, const char16_t* folder2) {
  szFolder1.clear();
  szFolder2.clear();
  const char16_t* in[2] = {folder1, folder2};
  std::u16string* out[2] = {&szFolder1, &szFolder2};
  for (int i = 0; i < 2; ++i) {
    const size_t n = BoundedLen(in[i], kMaxFolderChars);
    if (n == 0) continue;
    if (n > static_cast<size_t>(kMaxFolderChars)) {
      SetDicError(DICERR_BADARG);
      return false;
    }
    out[i]->assign(in[i], n);
  }
  return true;
}

void CDicEnv::Reset(const char16_t* folder1, const char16_t* folder2) {
  SetDefaultOptions(&opt);
  nCurSlot = 0;
  nPrevSlot = 0;
  bSharing = 0;
  bSetFolders(folder1, folder2);  // a refused folder leaves error 0 and the reset goes on
  // Must follow bSetFolders, since the mapping's name is built from the stored folders.
  bMapSharedBlock();
  for (int s = 0; s < kSlotCount; ++s) {
    for (auto& p : szPath[s]) p.clear();
    SetDefaultSlotDesc(s, &desc[s]);
  }
  bPrefDic = 0;
  nPrefDic = 0;
  if (!bHasSharedBlock()) return;
  CDicSharedLock lock;
  // Without the lock the local reset stands, but the block keeps its contents.
  if (!lock.owns()) return;
  DICSHAREDENV* b = Block();
  // Zeroing turns sharing off, selects slot 0 and empties the paths; the descriptors are then
  // written from the defaults set above.
  std::memset(b, 0, sizeof(*b));
  for (int s = 0; s < kSlotCount; ++s) WriteSlotDescLocked(s);
}

// The name is fixed at the time of the call, so a later folder change has no effect on the mapping
// until this runs again.
bool CDicEnv::bMapSharedBlock() {
  UnmapSharedBlock();
  return shared_.bMap(BuildSharedName(nullptr, szFolder1, szFolder2), sizeof(DICSHAREDENV));
}

void CDicEnv::UnmapSharedBlock() { shared_.Unmap(); }

// The caller must hold the shared lock, have a mapping and pass a valid slot; none of this is
// checked here.
void CDicEnv::WriteSlotDescLocked(int slot) {
  DICSHAREDSLOT& r = Block()->slot[slot];
  const DICSLOTDESC& d = desc[slot];
  r.bOn = d.bOn;
  for (int i = 0; i < kLearnOptCount; ++i) r.nLearnOpt[i] = d.nLearnOpt[i];
  r.nValue8 = d.nValue8;
  r.nValue9 = d.nValue9;
  CopyWideBounded(r.szName, kSetNameChars, d.szName);
  r.reserved = 0;
}

void CDicEnv::WriteSlotPathsLocked(int slot) {
  DICSHAREDSLOT& r = Block()->slot[slot];
  for (int i = 0; i < kDicsPerSet; ++i) {
    const std::string& p = szPath[slot][i];
    // Clears the whole field first: this removes the tail of a longer old path and supplies the
    // terminator that memcpy leaves out. A path of 259 bytes still fits, one of 260 leaves the
    // field empty.
    std::memset(r.szPath[i], 0, kSharedPathBytes);
    if (bFitsSharedField(p)) std::memcpy(r.szPath[i], p.data(), p.size());
  }
}

void CDicEnv::PublishSlotDesc(int slot) {
  if (!bHasSharedBlock() || slot < 0 || slot >= kSlotCount) return;
  CDicSharedLock lock;
  if (lock.owns()) WriteSlotDescLocked(slot);
}

void CDicEnv::PublishSlotPaths(int slot) {
  if (!bHasSharedBlock() || slot < 0 || slot >= kSlotCount) return;
  CDicSharedLock lock;
  if (lock.owns()) WriteSlotPathsLocked(slot);
}

void CDicEnv::PublishSharing() {
  if (!bHasSharedBlock()) return;
  CDicSharedLock lock;
  if (lock.owns()) Block()->bSharing = bSharing;
}

void CDicEnv::PublishSelectedSlot(int slot) {
  if (!bHasSharedBlock()) return;
  CDicSharedLock lock;
  if (lock.owns()) Block()->nSelSlot = slot;
}

// The slot must be valid here, because desc is indexed before PublishSlotDesc checks the range.
void CDicEnv::SetSlotOn(int slot, int32_t on) {
  desc[slot].bOn = on;
  PublishSlotDesc(slot);
}

// The block's selected slot goes to nPrevSlot, while nCurSlot stays as it is.
bool CDicEnv::bTakeSharedSettings(bool* paths_differ) {
  *paths_differ = false;
  if (!bHasSharedBlock()) return false;
  CDicSharedLock lock;
  if (!lock.owns()) return false;
  const DICSHAREDENV* b = Block();
  if (b->bSharing == 0) return false;
  bSharing = b->bSharing;
  // Another process wrote the block: a slot number outside 0-9 is not taken over.
  if (b->nSelSlot >= 0 && b->nSelSlot < kSlotCount) nPrevSlot = b->nSelSlot;
  for (int s = 0; s < kSlotCount; ++s) {
    const DICSHAREDSLOT& r = b->slot[s];
    DICSLOTDESC& d = desc[s];
    d.bOn = r.bOn;
    for (int i = 0; i < kLearnOptCount; ++i) d.nLearnOpt[i] = r.nLearnOpt[i];
    d.nValue8 = r.nValue8;
    d.nValue9 = r.nValue9;
    // The block may hold an unterminated name; the copy stops at the buffer's end.
    size_t n = 0;
    while (n + 1 < static_cast<size_t>(kSetNameChars) && r.szName[n] != u'\0') {
      d.szName[n] = r.szName[n];
      ++n;
    }
    d.szName[n] = u'\0';
    for (int i = 0; i < kDicsPerSet; ++i) {
      const size_t len = BoundedLen(r.szPath[i], kSharedPathBytes - 1);
      // A field without a terminator measures 260 and is cut to 259 bytes, so the read stays
      // inside the field.
      const std::string field(r.szPath[i], len < kSharedPathBytes ? len : kSharedPathBytes - 1);
      const std::string& mine = szPath[s][i];
      // Compares with what this instance would have published. A stored path of 300 bytes appears
      // in the block as an empty field, and that must not count as a difference.
      const std::string block_form = bFitsSharedField(mine) ? mine : std::string();
      if (field != block_form) *paths_differ = true;
    }
  }
  return true;
}

// Takes the lock anew, so the paths copied are those in the block now, which may differ from the
// ones bTakeSharedSettings compared.
void CDicEnv::TakeSharedPaths() {
  if (!bHasSharedBlock()) return;
  CDicSharedLock lock;
  if (!lock.owns()) return;
  const DICSHAREDENV* b = Block();
  for (int s = 0; s < kSlotCount; ++s) {
    for (int i = 0; i < kDicsPerSet; ++i) {
      const size_t len = BoundedLen(b->slot[s].szPath[i], kSharedPathBytes - 1);
      szPath[s][i].assign(b->slot[s].szPath[i], len < kSharedPathBytes ? len : kSharedPathBytes - 1);
    }
  }
}

}  // namespace ovra::dic
