// User folder, profiles and the settings-file path: the registry and system queries every
// deliverable of the suite links. The install folder, the per-user switch, the list of
// registered settings files (profiles) and the active one, and the platform facts the
// settings block records.
//
// Registry layout ("Software\Palindrova" is the maker's key):
//   HKLM Software\Palindrova\Common\UserCstFlag         Flag (DWORD 1: prefer HKCU Common keys)
//   HKCU|HKLM Software\Palindrova\Common\SETUP\Folder   "OVRA13" = install folder
//   HKCU|HKLM Software\Palindrova\Common\<name>         (default) = a Common value
//   HKCU Software\Palindrova\OVRA\13.0                  UsePrivate, PrivateFolder, ProbeValue
//   HKCU (UsePrivate = 1) or HKLM ...\13.0\Profile      Number, Active, File<n>, Name<n>
//
// Paths and texts that the settings block stores are narrow (code page 932) with a 260-byte
// limit; these functions hand them out as UTF-16 but keep to that limit, so that what they
// give always fits the block.
#pragma once

#include <cstdint>
#include <string>

namespace ovra {

constexpr int kMaxPathBytes = 260;  // narrow paths, terminator included

// The name of the default settings file and of profile 0.
extern const char16_t kDefaultEnvFileName[];  // "ovra13w.ini"
extern const char16_t kDefaultProfileName[];  // "標準設定"

// major * 256 + minor of the system version; 0x400 when it cannot be read.
int GetWindowsVersionWord();
// NT family: 0x80010000 for version 3, else 0x80020000; 9x family: 2 for 4.10 and later,
// else 1.
uint32_t GetOsClass();

// The workstation user and logon domain into buffers of the given capacities (units, with
// the terminator): each is copied only when shorter than its buffer (else left empty). True
// when the user name was copied.
bool GetWorkstationUser(char16_t* user, int userCap, char16_t* domain, int domainCap);

// A value of Software\Palindrova\Common\SETUP\Folder (REG_SZ) from HKCU when the per-user
// customisation flag is 1 and the HKCU key exists, else from HKLM. Returns its length, 0 on
// any failure (also when it does not fit a narrow path).
int GetInstallFolder(const std::u16string& valueName, std::u16string* folder);
// The same choice of hive for Software\Palindrova\Common\<keyName>; the default value when
// valueName is empty; HKLM is also the fallback when HKCU has nothing. maxBytes limits the
// narrow length (terminator included). Returns the length, 0 on failure.
int ReadCommonKeyDefault(const std::u16string& keyName, const std::u16string& valueName,
                         std::u16string* value, int maxBytes);

// Whether this user's registry hive can hold private settings (always on the NT family; on
// the 9x family a probe value must come back).
bool IsPerUserHiveUsable();
// Whether the user keeps private settings (UsePrivate = 1); *folder (may be null) receives
// PrivateFolder, empty when missing.
bool IsPrivateFolderUsed(std::u16string* folder);

// The Windows folder and "ovra13w.ini"; false when it does not fit a narrow path.
bool GetDefaultEnvFilePath(std::u16string* path);

// GetProfileInfo: count and active index of the registered settings files (either may be
// null), and the path of profile `index` (-1 = the active one) when path is not null. Writes
// the first profile when the list is missing or empty, and corrects an Active that is not
// below the count. False when the profile key cannot be used (except that the active path then
// falls back to the default settings file) or the path value cannot be read.
bool GetProfileInfo(int* count, int* active, int index, std::u16string* path);
// The path of the active settings file.
bool GetActiveEnvFilePath(std::u16string* path);
// The dictionary utility's form, for the settings of version 13 or 12 (each version keeps its
// own profile list, Software\Palindrova\OVRA\<version>.0\Profile, under HKCU when that
// version's UsePrivate is 1). Version 13 is GetActiveEnvFilePath. Version 12 falls back to the
// Windows folder's "ovra12w.ini" when its profile key cannot be used or its list is empty
// (then "Number" = 1 is written, no entry). False for other versions and when the path cannot
// be read or does not fit a narrow path.
bool GetActiveEnvFilePathOfVersion(int version, std::u16string* path);

// The profile-list routines of the settings library, used here when the first profile is made:
// WriteProfileName names the profile whose File<n> equals path (false when none does);
// FindProfileIndex gives the index of the profile with that path, -1 when it is not listed.
bool WriteProfileName(const std::u16string& path, const std::u16string& name);
int FindProfileIndex(const std::u16string& path);
// Whether two profile paths name the same file: ASCII letters compare without case, as the file
// system does.
bool SameProfilePath(const std::u16string& a, const std::u16string& b);
// Whether the profile list lives under HKCU (the user keeps private settings) or HKLM; the
// settings library's list editing writes where the module reads.
bool ProfileListIsPerUser();

// Whether the file's section "環境" key "IDCode" begins with "OVRA" (any case).
bool IsOvraEnvFile(const std::u16string& path);

// The file name (no folder) of the running program.
std::u16string GetHostFileName();

// The lock of the settings files: one named mutex per user, held around every read-modify-write
// of a settings file by the module and by every companion, so that a writer never loses the
// keys another one wrote between its read and its write. Waits at most waitMs for another
// holder (a holder that died leaves the lock to the next one).
class CEnvFileLock {
 public:
  static constexpr uint32_t kDefaultWaitMs = 10000;
  explicit CEnvFileLock(uint32_t waitMs = kDefaultWaitMs);
  ~CEnvFileLock();
  CEnvFileLock(const CEnvFileLock&) = delete;
  CEnvFileLock& operator=(const CEnvFileLock&) = delete;

  // False when the lock could not be taken: the file is then left as it is.
  bool Held() const { return held_; }

 private:
  void* mutex_ = nullptr;  // platform::NamedMutex
  bool held_ = false;
};

// The lock's name: "VxMtxOvra13wEnvFile", "_" and the user name.
std::u16string EnvFileLockName();

// Tests move every key of the maker ("Software\Palindrova") under another key so that they
// never touch a real installation's settings; an empty prefix restores the real one.
void SetMakerKeyForTesting(const std::u16string& makerKey);
// The keys as they are used now.
std::u16string MakerKey();
std::u16string ProductKey();   // MakerKey + "\OVRA\13.0"
std::u16string ProfileKey();   // ProductKey + "\Profile"

}  // namespace ovra
