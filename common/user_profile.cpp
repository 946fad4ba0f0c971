/*
 * Finds where the user's settings live by reading the registry, and repairs the version 13 profile
 * list on the way. Key names are built from MakerKey, whose override is shared state guarded by
 * g_key_guard. ProfileRoot picks the hive, and GetProfileInfo uses it to create or mend the list
 * before it returns a path; WriteProfileName and FindProfileIndex work on that same list. None of
 * these take CEnvFileLock themselves: whoever reads and rewrites a settings file holds it around
 * that work.
 */
#include "common/user_profile.h"

#include <mutex>
#include <string>

#include "common/settings_block.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/shared_memory.h"
#include "platform/system.h"

namespace ovra {

using platform::RegRoot;

const char16_t kDefaultEnvFileName[] = u"ovra13w.ini";
const char16_t kDefaultProfileName[] = u"標準設定";

namespace {

std::mutex g_key_guard;
std::u16string g_maker_key;  // empty: the real one

std::u16string Decimal(int v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// Narrow length of a text, as the system's ANSI calls would store it.
size_t NarrowLength(const std::u16string& text) {
  // A code page 932 character takes one or two bytes: 標準設定 is 4 units but 8 bytes. Callers refuse
  // a length equal to the limit because the terminator needs a byte too, so 259 bytes is the
  // longest path accepted.
  return platform::cp932::FromUtf16(text).size();
}

bool DwordIs(RegRoot root, const std::u16string& key, const char16_t* name, uint32_t want) {
  uint32_t v = 0;
  return platform::Ok(platform::RegGetDword(root, key, name, &v)) && v == want;
}

bool KeyExists(RegRoot root, const std::u16string& key) {
  std::vector<std::u16string> names;
  return platform::Ok(platform::RegEnumValueNames(root, key, &names));
}

// HKCU for the Common keys only when the machine asks for per-user customisation.
bool PerUserCommonKeys() {
  return DwordIs(RegRoot::kLocalMachine, MakerKey() + u"\\Common\\UserCstFlag", u"Flag", 1);
}

}  // namespace

void SetMakerKeyForTesting(const std::u16string& makerKey) {
  std::lock_guard<std::mutex> lock(g_key_guard);
  g_maker_key = makerKey;
}

std::u16string MakerKey() {
  std::lock_guard<std::mutex> lock(g_key_guard);
  // Returns a copy, so the lock ends with the call. One thread cannot lock a std::mutex twice, so
  // do not call this or the key functions built on it while holding g_key_guard.
  return g_maker_key.empty() ? std::u16string(u"Software\\Palindrova") : g_maker_key;
}

std::u16string ProductKey() { return MakerKey() + u"\\OVRA\\13.0"; }
std::u16string ProfileKey() { return ProductKey() + u"\\Profile"; }

int GetWindowsVersionWord() {
  platform::OsVersion v;
  if (!platform::GetOsVersion(&v)) return 0x400;
  // Version 4.10 gives 0x40A and 5.1 gives 0x501; each part is cut to 8 bits.
  return static_cast<int>(((v.major & 0xFF) << 8) | (v.minor & 0xFF));
}

uint32_t GetOsClass() {
  platform::OsVersion v;
  if (!platform::GetOsVersion(&v)) {
    // An unreadable version is taken as NT 4, which matches the 0x400 of GetWindowsVersionWord.
    v.nt_family = true;
    v.major = 4;
  }
  if (v.nt_family) return v.major == 3 ? kOsClassNt3 : kOsClassNt4;
  return (v.major > 4 || (v.major == 4 && v.minor > 9)) ? kOsClass98 : kOsClass95;
}

bool GetWorkstationUser(char16_t* user, int userCap, char16_t* domain, int domainCap) {
  // Both buffers are terminated first, so a failed query or a name that is too long leaves empty
  // text. A buffer with capacity 0 is not written to.
  if (userCap > 0) user[0] = 0;
  if (domainCap > 0) domain[0] = 0;
  std::u16string u, d;
  if (!platform::GetWorkstationUser(&u, &d)) return false;
  bool ok = false;
  if (static_cast<int>(u.size()) < userCap) {
    u.copy(user, u.size());
    user[u.size()] = 0;
    ok = true;
  }
  if (static_cast<int>(d.size()) < domainCap) {
    d.copy(domain, d.size());
    domain[d.size()] = 0;
  }
  return ok;
}

int GetInstallFolder(const std::u16string& valueName, std::u16string* folder) {
  folder->clear();
  const std::u16string key = MakerKey() + u"\\Common\\SETUP\\Folder";
  // The hive is settled by the key, not the value: if the HKCU key is chosen but lacks valueName,
  // the result is 0 and HKLM is not tried.
  const RegRoot root = PerUserCommonKeys() && KeyExists(RegRoot::kCurrentUser, key)
                           ? RegRoot::kCurrentUser
                           : RegRoot::kLocalMachine;
  std::u16string v;
  if (!platform::Ok(platform::RegGetString(root, key, valueName, &v))) return 0;
  if (NarrowLength(v) >= static_cast<size_t>(kMaxPathBytes)) return 0;
  *folder = v;
  // The length counts UTF-16 units although the limit above is in bytes. An empty value gives 0 as
  // well, the same as a failure.
  return static_cast<int>(v.size());
}

int ReadCommonKeyDefault(const std::u16string& keyName, const std::u16string& valueName,
                         std::u16string* value, int maxBytes) {
  value->clear();
  const std::u16string key = MakerKey() + u"\\Common\\" + keyName;
  std::u16string v;
  bool found = PerUserCommonKeys() &&
               platform::Ok(platform::RegGetString(RegRoot::kCurrentUser, key, valueName, &v));
  if (!found) found = platform::Ok(platform::RegGetString(RegRoot::kLocalMachine, key, valueName, &v));
  // A value found under HKCU that is too long ends here with 0; the HKLM fallback covers a failed
  // read.
  if (!found || NarrowLength(v) >= static_cast<size_t>(maxBytes)) return 0;
  *value = v;
  return static_cast<int>(v.size());
}

bool IsPerUserHiveUsable() {
  // The top bit is set in both NT classes and clear in both 9x ones.
  if ((GetOsClass() & 0x80000000u) != 0) return true;
  // 9x family: a roaming profile may hide the user's hive; the probe value must come back.
  if (platform::UserName().empty()) return false;
  const uint32_t probe = platform::TickCount();
  if (!platform::Ok(platform::RegSetDword(RegRoot::kCurrentUser, ProductKey(), u"ProbeValue",
                                          probe))) {
    return false;
  }
  // Starting from the complement means that a failed read which leaves the value alone cannot look
  // like a match.
  uint32_t back = ~probe;
  platform::RegGetDword(RegRoot::kCurrentUser, ProductKey(), u"ProbeValue", &back);
  platform::RegDeleteValue(RegRoot::kCurrentUser, ProductKey(), u"ProbeValue");
  return back == probe;
}

bool IsPrivateFolderUsed(std::u16string* folder) {
  if (folder != nullptr) folder->clear();
  if (!IsPerUserHiveUsable() || !KeyExists(RegRoot::kCurrentUser, ProductKey())) return false;
  if (folder != nullptr) {
    std::u16string v;
    if (platform::Ok(platform::RegGetString(RegRoot::kCurrentUser, ProductKey(), u"PrivateFolder",
                                            &v)) &&
        NarrowLength(v) < static_cast<size_t>(kMaxPathBytes)) {
      *folder = v;
    }
  }
  // UsePrivate is read after the folder, so *folder can hold a path even when this returns false.
  return DwordIs(RegRoot::kCurrentUser, ProductKey(), u"UsePrivate", 1);
}

bool GetDefaultEnvFilePath(std::u16string* path) {
  path->clear();
  const std::u16string windows = platform::WindowsFolder();
  if (windows.empty()) return false;
  std::u16string p = windows;
  if (p.back() != u'\\' && p.back() != u'/') p += platform::kPathSeparator;
  p += kDefaultEnvFileName;
  if (NarrowLength(p) >= static_cast<size_t>(kMaxPathBytes)) return false;
  *path = p;
  return true;
}

namespace {

// The hive of the profile list: HKCU for a user who keeps private settings.
RegRoot ProfileRoot() {
  // Read afresh on each call, so a change of UsePrivate moves later reads and writes of the list
  // to the other hive.
  return DwordIs(RegRoot::kCurrentUser, ProductKey(), u"UsePrivate", 1) ? RegRoot::kCurrentUser
                                                                         : RegRoot::kLocalMachine;
}

bool ProfileKeyUsable(RegRoot root) {
  if (KeyExists(root, ProfileKey())) return true;
  // Creating the key: a value written and taken away again leaves it there, empty.
  if (!platform::Ok(platform::RegSetDword(root, ProfileKey(), u"Number", 0))) return false;
  platform::RegDeleteValue(root, ProfileKey(), u"Number");
  return true;
}

}  // namespace

bool ProfileListIsPerUser() { return ProfileRoot() == RegRoot::kCurrentUser; }

bool GetProfileInfo(int* count, int* active, int index, std::u16string* path) {
  if (path != nullptr) path->clear();
  const RegRoot root = ProfileRoot();
  if (!ProfileKeyUsable(root)) {
    // This fallback fills in the path alone; *count and *active keep what the caller put there,
    // even when the result is true.
    if (path != nullptr && index == -1) return GetDefaultEnvFilePath(path);
    return false;
  }
  const std::u16string key = ProfileKey();
  uint32_t number = 0;
  if (!platform::Ok(platform::RegGetDword(root, key, u"Number", &number)) || number == 0) {
    number = 1;
    // Number and File0 must be stored before WriteProfileName runs: it reads Number and searches
    // the File entries for the path, and without them it would write no name.
    platform::RegSetDword(root, key, u"Number", 1);
    std::u16string first;
    GetDefaultEnvFilePath(&first);
    platform::RegSetString(root, key, u"File0", first);
    WriteProfileName(first, kDefaultProfileName);
  }
  uint32_t current = 0;
  // Active is an index from 0: with Number 2, an Active of 2 or more is set back to 0, in the
  // registry as well.
  if (!platform::Ok(platform::RegGetDword(root, key, u"Active", &current)) || current >= number) {
    current = 0;
    platform::RegSetDword(root, key, u"Active", 0);
  }
  // A DWORD above 0x7FFFFFFF does not fit an int, so the reported count is capped there.
  if (count != nullptr) *count = static_cast<int>(number > 0x7FFFFFFFu ? 0x7FFFFFFFu : number);
  if (active != nullptr) *active = static_cast<int>(current);
  if (path == nullptr) return true;

  // An explicit index is not compared with the count; whether its File value can be read decides,
  // so index 2 reads File2.
  const uint32_t n = index == -1 ? current : static_cast<uint32_t>(index);
  std::u16string v;
  if (!platform::Ok(platform::RegGetString(root, key, u"File" + Decimal(static_cast<int>(n)), &v))) {
    return false;
  }
  // The block keeps the path in 260 narrow bytes with its terminator: a path that does not fit
  // whole is refused, since a shortened one would name another file.
  if (platform::cp932::FromUtf16(v).size() >= static_cast<size_t>(kMaxPathBytes)) return false;
  *path = v;
  return true;
}

bool GetActiveEnvFilePath(std::u16string* path) { return GetProfileInfo(nullptr, nullptr, -1, path); }

bool GetActiveEnvFilePathOfVersion(int version, std::u16string* path) {
  if (version == 13) return GetActiveEnvFilePath(path);
  path->clear();
  if (version != 12) return false;
  const std::u16string product = MakerKey() + u"\\OVRA\\12.0";
  const std::u16string key = product + u"\\Profile";
  // Version 12 has its own UsePrivate, so ProfileRoot, which reads the version 13 key, cannot
  // choose the hive here.
  const RegRoot root = DwordIs(RegRoot::kCurrentUser, product, u"UsePrivate", 1)
                           ? RegRoot::kCurrentUser
                           : RegRoot::kLocalMachine;
  auto fallback = [path]() {
    const std::u16string windows = platform::WindowsFolder();
    if (windows.empty()) return false;
    std::u16string p = windows;
    if (p.back() != u'\\' && p.back() != u'/') p += platform::kPathSeparator;
    p += u"ovra12w.ini";
    if (NarrowLength(p) >= static_cast<size_t>(kMaxPathBytes)) return false;
    *path = p;
    return true;
  };
  if (!KeyExists(root, key)) {
    // Creating the key: a value written and taken away again leaves it there, empty.
    if (!platform::Ok(platform::RegSetDword(root, key, u"Number", 0))) return fallback();
    platform::RegDeleteValue(root, key, u"Number");
  }
  uint32_t number = 0;
  if (!platform::Ok(platform::RegGetDword(root, key, u"Number", &number)) || number == 0) {
    platform::RegSetDword(root, key, u"Number", 1);
    return fallback();
  }
  uint32_t current = 0;
  if (!platform::Ok(platform::RegGetDword(root, key, u"Active", &current)) || current >= number) {
    current = 0;  // an older version's list is read, not repaired
  }
  std::u16string v;
  if (!platform::Ok(platform::RegGetString(root, key, u"File" + Decimal(static_cast<int>(current)), &v)) ||
      NarrowLength(v) >= static_cast<size_t>(kMaxPathBytes)) {
    return false;
  }
  *path = v;
  return true;
}

bool WriteProfileName(const std::u16string& path, const std::u16string& name) {
  const RegRoot root = ProfileRoot();
  const std::u16string key = ProfileKey();
  uint32_t number = 0;
  if (!platform::Ok(platform::RegGetDword(root, key, u"Number", &number))) return false;
  // Of two entries with the same path, the lower index gets the name.
  const int n = FindProfileIndex(path);
  if (n < 0) return false;
  return platform::Ok(platform::RegSetString(root, key, u"Name" + Decimal(n), name));
}

int FindProfileIndex(const std::u16string& path) {
  const RegRoot root = ProfileRoot();
  const std::u16string key = ProfileKey();
  uint32_t number = 0;
  if (!platform::Ok(platform::RegGetDword(root, key, u"Number", &number))) return -1;
  if (number > 1000) number = 1000;  // a damaged count must not make this a long walk
  for (uint32_t i = 0; i < number; ++i) {
    std::u16string v;
    if (!platform::Ok(
            platform::RegGetString(root, key, u"File" + Decimal(static_cast<int>(i)), &v))) {
      // A gap in the File entries does not end the search; a later index can still match.
      continue;
    }
    if (SameProfilePath(v, path)) return static_cast<int>(i);
  }
  return -1;
}

bool SameProfilePath(const std::u16string& a, const std::u16string& b) {
  // The case folding below works unit by unit and does not change a length, so texts of different
  // lengths cannot match.
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    char16_t x = a[k], y = b[k];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 0x20);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 0x20);
    if (x != y) return false;
  }
  return true;
}

bool IsOvraEnvFile(const std::u16string& path) {
  if (path.empty()) return false;
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(path))) return false;
  std::u16string id;
  // The size test must come before the loop, which reads units 0 to 3. Text after them is ignored,
  // so "ovra13" passes.
  if (!doc.GetString(u"環境", u"IDCode", &id) || id.size() < 4) return false;
  static const char16_t kWord[] = u"OVRA";
  for (int i = 0; i < 4; ++i) {
    char16_t c = id[static_cast<size_t>(i)];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
    if (c != kWord[i]) return false;
  }
  return true;
}

std::u16string GetHostFileName() {
  const std::u16string exe = platform::ExecutablePath();
  const size_t slash = exe.find_last_of(u"\\/");
  return slash == std::u16string::npos ? exe : exe.substr(slash + 1);
}

std::u16string EnvFileLockName() {
  // Per user: the files and their lock belong to one user's sessions.
  return platform::DecorateSharedName(u"VxMtxOvra13wEnvFile", 1);
}

CEnvFileLock::CEnvFileLock(uint32_t waitMs) {
  auto* m = new platform::NamedMutex;
  mutex_ = m;
  // If opening fails, the object still exists with held_ false, and the destructor deletes it
  // without unlocking.
  if (!platform::Ok(m->Open(EnvFileLockName()))) return;
  const platform::NamedMutex::Wait w = m->Lock(waitMs);
  // An abandoned mutex belongs to the waiter just like an acquired one, so it has to count as held
  // and be unlocked.
  held_ = w == platform::NamedMutex::Wait::kAcquired || w == platform::NamedMutex::Wait::kAbandoned;
}

CEnvFileLock::~CEnvFileLock() {
  // Deleting through a void* would not run the mutex's destructor, so its type is restored first.
  auto* m = static_cast<platform::NamedMutex*>(mutex_);
  if (held_) m->Unlock();
  delete m;
}

}  // namespace ovra
