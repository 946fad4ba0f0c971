#include "tools/settings/dicset_check.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"
#include "tools/settings/settings_strings.h"
#include "tools/settings/settings_text.h"

namespace ovra::settings {
namespace {

// The dictionary files' header as the engine writes it: the magic "DIC" (a zero-terminated
// text), the product id "OVRAnn" at 8, bytes 18-19 the format (0, then 7 or 8), and in the
// extended header at 256 the user-dictionary flag as the big-endian word at 44.
constexpr uint32_t kHeadBytes = 128;
constexpr uint32_t kProductId = 8;
constexpr uint32_t kFormatHi = 18;
constexpr uint32_t kFormatLo = 19;
constexpr uint32_t kTitle = 64;
constexpr uint32_t kUserFlag = 256 + 44;
constexpr uint32_t kReadBytes = kUserFlag + 2;

std::u16string S(int id) { return SettingsString(id); }

std::u16string SlotName(int slot) {
  switch (slot) {
    case kSlotSystem: return S(kStrSystemDic);
    case kSlotUser: return S(kStrUserDic);
    default: return S(kStrAuxDic1 + (slot - kSlotAux1));
  }
}

std::u16string ReasonText(int slot, int reason) {
  switch (reason) {
    case kReasonEmpty: return S(kStrNotSet);
    case kReasonBadName: return S(kStrDicNameBad);
    case kReasonMissing: return S(kStrDicNotFound);
    case kReasonNotDic: return S(kStrNotADic);
    case kReasonVersion: return S(kStrDicVersionDiffers);
    default: return S(slot == kSlotUser ? kStrNoSystemDicHere : kStrNoUserDicHere);
  }
}

// "…\nこの設定では[name]の辞書セットは\n無効です。よろしいですか？" after the reason lines.
std::u16string InvalidSetQuestion(const std::u16string& lines, const DICSETITEM& set) {
  return lines + u"\n" + S(kStrInThisSetting) + u"[" + U(set.name) + u"]" + S(kStrSetOf) + u"\n" +
         S(kStrInvalid) + S(kStrAreYouSure);
}

// The index of the next character of Shift-JIS text.
size_t NextChar(const std::string& s, size_t i) {
  return i + ((platform::cp932::IsLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size()) ? 2 : 1);
}

char UpperAsciiChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Groups of equal texts among items (empty ones skipped): each group lists its members in order.
std::vector<std::vector<int>> EqualGroups(const std::vector<std::string>& items) {
  std::vector<std::vector<int>> groups;
  std::vector<bool> used(items.size(), false);
  for (size_t i = 0; i < items.size(); ++i) {
    if (used[i] || items[i].empty()) continue;
    std::vector<int> group = {static_cast<int>(i)};
    for (size_t j = i + 1; j < items.size(); ++j) {
      if (!used[j] && bSameIgnoringCase(items[i], items[j])) {
        used[j] = true;
        group.push_back(static_cast<int>(j));
      }
    }
    if (group.size() > 1) groups.push_back(group);
  }
  return groups;
}

}  // namespace

const char* DicSlotPath(const DICSETITEM& set, int slot) {
  switch (slot) {
    case kSlotSystem: return set.systemDic;
    case kSlotUser: return set.userDic;
    default: return set.auxDic[slot - kSlotAux1];
  }
}

char* DicSlotPath(DICSETITEM& set, int slot) {
  return const_cast<char*>(DicSlotPath(static_cast<const DICSETITEM&>(set), slot));
}

bool bAllDicSlotsEmpty(const DICSETITEM& set) {
  for (int slot = 0; slot < kDicSlots; ++slot) {
    if (DicSlotPath(set, slot)[0] != 0) return false;
  }
  return true;
}

int nInspectDicFile(const std::string& path, ovl::OVLDICFILEINFO* info) {
  *info = {};
  if (path.empty() || !platform::FileExists(U(path))) return 0;
  info->bExists = 1;
  int error = 0;
  const intptr_t file = ut::nUtOpenFile(path, 1, &error);
  if (file == ut::kUtInvalidHandle) {
    // In use by another program (the running input method keeps its dictionaries open): the
    // library cannot tell what it is.
    if (error == 3) return -1;
    return 0;
  }
  uint8_t head[kReadBytes] = {};
  uint32_t size = kReadBytes;
  const int read = ut::nUtReadFile(file, head, &size);
  ut::nUtCloseFile(file);
  if (read < static_cast<int>(kHeadBytes)) return 0;
  if (std::strcmp(reinterpret_cast<const char*>(head), "DIC") != 0) return 0;
  info->bRecognised = 1;
  // The format the engine opens; another leaves the kind 0 (a version of its own).
  if (head[kFormatHi] != 0 || (head[kFormatLo] != 7 && head[kFormatLo] != 8)) return 0;
  const uint8_t* id = head + kProductId;
  if (std::memcmp(id, "OVRA", 4) == 0 && id[4] >= '0' && id[4] <= '9' && id[5] >= '0' &&
      id[5] <= '9' && id[6] == 0) {
    info->nKind = (id[4] - '0') * 10 + (id[5] - '0');
  }
  // A header cut before the extended header is no dictionary the engine can open.
  if (read < static_cast<int>(kReadBytes)) {
    info->bRecognised = 0;
    return 0;
  }
  info->bUserDic = ((head[kUserFlag] << 8) | head[kUserFlag + 1]) != 0 ? 1 : 0;
  return 0;
}

bool bReadDicFileTitle(const std::string& path, std::string* title) {
  title->clear();
  int error = 0;
  const intptr_t file = ut::nUtOpenFile(path, 1, &error);
  if (file == ut::kUtInvalidHandle) return false;
  uint8_t head[kHeadBytes] = {};
  uint32_t size = kHeadBytes;
  const int read = ut::nUtReadFile(file, head, &size);
  ut::nUtCloseFile(file);
  if (read != static_cast<int>(kHeadBytes) || std::strcmp(reinterpret_cast<const char*>(head), "DIC") != 0) {
    return false;
  }
  // The title field is 64 bytes; a missing terminator ends it at 63, never in a character.
  char field[kHeadBytes - kTitle + 1] = {};
  std::memcpy(field, head + kTitle, kHeadBytes - kTitle);
  char text[kHeadBytes - kTitle + 1] = {};
  ut::UtMbsNCpy(text, field, 63);
  *title = text;
  return true;
}

int nDicReasonOfInfo(int slot, const ovl::OVLDICFILEINFO& info) {
  if (!info.bExists) return kReasonMissing;
  if (!info.bRecognised) return kReasonNotDic;
  if (info.nKind != 12 && info.nKind != 13) return kReasonVersion;
  const bool wantUser = slot == kSlotUser;
  if ((info.bUserDic != 0) != wantUser) return kReasonWrongKind;
  return kReasonNone;
}

int nDicSlotReason(int slot, const std::string& path, DicSetLive* live, ut::UtFileSystem& fs) {
  if (path.empty()) return kReasonEmpty;
  if (ut::bUtIsBadFileName(path, fs)) return kReasonBadName;
  ovl::OVLDICFILEINFO info = {};
  if (live == nullptr || live->GetDicFileInfo(path.c_str(), &info) != 0) {
    // The running input method did not answer: what the library can see itself. A file it
    // cannot read because it is in use passes.
    if (nInspectDicFile(path, &info) != 0) return kReasonNone;
  }
  return nDicReasonOfInfo(slot, info);
}

int nSjisCharCount(const std::string& text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); i = NextChar(text, i)) ++n;
  return n;
}

bool bSameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    const size_t next = NextChar(a, i);
    if (next - i == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (UpperAsciiChar(a[i]) != UpperAsciiChar(b[i])) {
      return false;
    }
    i = next;
  }
  return true;
}

int nCheckDicSet(DICSETCONFIG* config, int n, DicCheckMode mode, DicSetCheckHost& host) {
  DICSETITEM& set = config->sets[n];
  const bool leave = mode == DicCheckMode::kLeave;
  if (leave && (set.validated == 1 || bAllDicSlotsEmpty(set))) return kCheckFine;

  if (set.name[0] == 0) {
    if (leave) {
      host.Warn(S(kStrDicSetName) + S(kStrNotSet));
      host.EditName(n);
    }
    return kCheckStay;
  }

  // The system dictionary, then the user dictionary: each ends the check on a problem.
  const int system = host.nSlotReason(kSlotSystem, set.systemDic);
  if (system != kReasonNone) {
    if (!leave) return kCheckStay;
    if (host.Ask(InvalidSetQuestion(SlotName(kSlotSystem) + ReasonText(kSlotSystem, system) + u"\n", set))) {
      return kCheckAccepted;
    }
    host.FocusSlot(kSlotSystem);
    return kCheckStay;
  }
  if (set.userDic[0] == 0) {
    if (leave) {
      const std::u16string text = S(kStrUserDic) + S(kStrNotSet) + u"\n" + S(kStrUserDicEmpty) +
                                  u"\n" + S(kStrAreYouSure);
      if (host.Ask(text)) {
        host.SetLearningOff();
        return kCheckAccepted;
      }
      host.FocusSlot(kSlotUser);
      return kCheckStay;
    }
  } else {
    const int user = host.nSlotReason(kSlotUser, set.userDic);
    if (user != kReasonNone) {
      if (!leave) return kCheckStay;
      if (host.Ask(InvalidSetQuestion(SlotName(kSlotUser) + ReasonText(kSlotUser, user) + u"\n", set))) {
        return kCheckAccepted;
      }
      host.FocusSlot(kSlotUser);
      return kCheckStay;
    }
  }
  if (!leave) return kCheckFine;

  int result = kCheckFine;
  // The auxiliary dictionaries: every failing one in one question.
  std::u16string lines;
  int firstFailing = -1;
  for (int slot = kSlotAux1; slot < kDicSlots; ++slot) {
    const char* path = DicSlotPath(set, slot);
    if (path[0] == 0) continue;
    const int reason = host.nSlotReason(slot, path);
    if (reason == kReasonNone) continue;
    if (firstFailing < 0) firstFailing = slot;
    lines += SlotName(slot) + ReasonText(slot, reason) + u"\n";
  }
  if (firstFailing >= 0) {
    if (!host.Ask(InvalidSetQuestion(lines, set))) {
      host.FocusSlot(firstFailing);
      return kCheckStay;
    }
    result = kCheckAccepted;
  }

  // The same file twice among the system and auxiliary dictionaries.
  const int slots[] = {kSlotSystem, kSlotAux1, kSlotAux1 + 1, kSlotAux1 + 2, kSlotAux1 + 3};
  std::vector<std::string> paths;
  for (int slot : slots) paths.push_back(DicSlotPath(set, slot));
  const std::vector<std::vector<int>> groups = EqualGroups(paths);
  if (!groups.empty()) {
    std::u16string text;
    for (const std::vector<int>& group : groups) {
      for (int member : group) text += SlotName(slots[member]) + u"\n";
      text += S(kStrSameFileInSet) + u"\n\n";
    }
    text += S(kStrAreYouSure);
    if (!host.Ask(text)) {
      host.FocusSlot(slots[groups.front().front()]);
      return kCheckStay;
    }
    result = kCheckAccepted;
  }
  return result;
}

bool bValidateDicSets(DICSETCONFIG* config, int current, DicSetCheckHost& host) {
  for (int n = 0; n < kDicSets; ++n) {
    if (nSjisCharCount(config->sets[n].name) > 64) {
      host.Warn(S(kStrDicSetNameTooLong));
      host.EditName(n);
      return false;
    }
  }
  if (nCheckDicSet(config, current, DicCheckMode::kLeave, host) == kCheckStay) return false;
  // An accepted problem marks the set checked, as leaving it does.
  config->sets[current].validated = 1;
  if (nCheckDicSet(config, config->basicSet, DicCheckMode::kBasic, host) != kCheckFine) {
    host.SelectSet(config->basicSet);
    host.Warn(S(kStrBasicSetInvalid));
    return false;
  }

  std::vector<std::string> names;
  std::vector<std::string> users;
  for (const DICSETITEM& set : config->sets) {
    names.push_back(set.name);
    users.push_back(set.userDic);
  }
  const std::vector<std::vector<int>> sameNames = EqualGroups(names);
  if (!sameNames.empty()) {
    std::u16string text;
    for (const std::vector<int>& group : sameNames) {
      text += u"[" + U(names[group.front()]) + u"]" + S(kStrSameSetName) + u"\n";
    }
    text += u"\n" + S(kStrAreYouSure);
    if (!host.Ask(text)) return false;
  }
  const std::vector<std::vector<int>> sameUsers = EqualGroups(users);
  if (!sameUsers.empty()) {
    std::u16string text;
    for (const std::vector<int>& group : sameUsers) {
      for (int member : group) text += u"[" + U(names[member]) + u"]\n";
      text += S(kStrSameUserDic) + u"\n\n";
    }
    text += S(kStrAreYouSure);
    if (!host.Ask(text)) return false;
  }
  for (DICSETITEM& set : config->sets) set.validated = 1;
  return true;
}

}  // namespace ovra::settings
