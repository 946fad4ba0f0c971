/*
 * Holds the settings library's shared state in one object and fills it in two independent steps.
 * PropLoadFolders sets the install folder and help paths, and PropStartup sets the user, the
 * private folder and the file to edit. Neither step writes the other's fields. The live-link
 * pointers stay null until SetPropLive binds them.
 */
#include "tools/settings/prop_globals.h"

#include "common/user_profile.h"
#include "platform/system.h"

namespace ovra::settings {

const char16_t kBareEnvFileName[] = u"OVRA13W.INI";

namespace {

void AddBackslashTo(std::u16string* path) {
  if (!path->empty() && path->back() != u'\\') *path += u'\\';
}

WideOptionsLive* g_liveOptions = nullptr;
DicSetLive* g_liveDicSets = nullptr;

}  // namespace

WideOptionsLive* PropLiveOptions() { return g_liveOptions; }
DicSetLive* PropLiveDicSets() { return g_liveDicSets; }
void SetPropLive(WideOptionsLive* options, DicSetLive* dicSets) {
  g_liveOptions = options;
  g_liveDicSets = dicSets;
}

PROPGLOBALS& PropGlobals() {
  static PROPGLOBALS globals;
  return globals;
}

void PropLoadFolders(PROPGLOBALS* g) {
  g->installFolder.clear();
  if (GetInstallFolder(u"Ovra13", &g->installFolder) > 0) AddBackslashTo(&g->installFolder);
  g->helpPath = u"OVRA13PR.HLP";
  // The folder's backslash is already counted: with the 12-character help name, a folder of up to
  // 246 characters fits, and a longer one leaves the bare name.
  if (!g->installFolder.empty() && g->installFolder.size() + g->helpPath.size() < 259) {
    g->helpPath = g->installFolder + g->helpPath;
  }
  g->appHelpPath = g->helpPath + u">PROC1";
}

void PropStartup(PROPGLOBALS* g) {
  g->perUserTest = IsPerUserHiveUsable() ? 1 : 0;
  g->userName = g->perUserTest ? platform::UserName() : std::u16string();
  if (g->userName.size() >= 261) g->userName.clear();
  std::u16string folder;
  // An empty folder counts as no private settings, so libPerUser is 1 only with a non-empty
  // privateFolder.
  if (IsPrivateFolderUsed(&folder) && !folder.empty()) {
    AddBackslashTo(&folder);
    g->privateFolder = folder;
    g->privateDefaultFile = folder + kBareEnvFileName;
    g->libPerUser = 1;
    g->currentFile = g->privateDefaultFile;
  } else {
    g->privateFolder.clear();
    g->privateDefaultFile.clear();
    g->libPerUser = 0;
    g->currentFile = kBareEnvFileName;
  }
  g->nt3 = GetOsClass() == 0x80010000u ? 1 : 0;
}

}  // namespace ovra::settings
