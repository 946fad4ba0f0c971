// The settings library's process-wide state: which settings file the dialogs edit, whether the
// calling input context and the library run on per-user settings, the folders, and whether the
// running input method can be driven live. Filled at every entry of the library; every dialog
// of the library reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/settings/conv_options2.h"
#include "tools/settings/dicset_model.h"

namespace ovra::settings {

constexpr int kMaxEnvironments = 30;
constexpr int kEnvNameBytes = 31;  // display names: 30 bytes and the terminator
// The bare settings-file name the private-profile functions resolve in the Windows folder.
extern const char16_t kBareEnvFileName[];  // "OVRA13W.INI"

struct PROPGLOBALS {
  // The settings file every page reads and writes (a path, or the bare name).
  std::u16string currentFile;
  int modulePerUser = 0;  // the caller's per-user flag
  int libPerUser = 0;     // the per-user test passed and the user keeps private settings
  int perUserTest = 0;
  std::u16string userName;
  std::u16string privateFolder;       // with a trailing backslash, or empty
  std::u16string privateDefaultFile;  // private folder + "OVRA13W.INI"
  std::u16string installFolder;       // with a trailing backslash, or empty
  std::u16string helpPath;            // "OVRA13PR.HLP", in the install folder when it fits
  std::u16string appHelpPath;         // help path + ">PROC1"
  int nt3 = 0;
  uintptr_t callerContext = 0;  // the input context the caller handed in (0: the dialog's own)
  uintptr_t ownContext = 0;
  int liveLink = 0;  // the running module answers the version query with 13
  std::vector<std::u16string> envNames;  // registry order, at most 30
  std::vector<std::u16string> envPaths;

  // The default folder of new files and browse dialogs.
  const std::u16string& dataFolder() const { return libPerUser ? privateFolder : installFolder; }
  // Whether pages write the settings file on OK.
  bool writesFile() const { return modulePerUser == libPerUser; }
};

PROPGLOBALS& PropGlobals();

// At library load: the install folder and the help paths.
void PropLoadFolders(PROPGLOBALS* g);
// At the start of every call: the per-user test, user name, private folder and the settings
// file to edit by default.
void PropStartup(PROPGLOBALS* g);

// The running module's live settings as the pages reach them: bound by the settings DLL to the
// outside library on the caller's input context; tests install a recorder. Null means no live
// exchange at all.
WideOptionsLive* PropLiveOptions();
DicSetLive* PropLiveDicSets();
void SetPropLive(WideOptionsLive* options, DicSetLive* dicSets);

}  // namespace ovra::settings
