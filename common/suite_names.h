// SuiteNameTable: the names the input-method module gives its files, window classes, shared
// objects and settings words (the module's variant of the suite's table; other deliverables
// carry their own). Texts are narrow (Shift-JIS), as the system calls that take them expect.
#pragma once

#include <string>

namespace ovra {

enum SuiteName {
  kSnModuleFile = 0,
  kSnUiClass = 1,
  kSnCompStrClass = 2,
  kSnCandClass = 3,
  kSnGuideClass = 4,
  kSnFuncClass = 5,
  kSnScrollClass = 6,
  kSnToolTipClass = 7,
  kSnCommentClass = 8,
  kSnWordDelClass = 9,
  kSnWordDelMenuClass = 10,
  kSnSoftkeyClass = 11,
  kSnWordDelTitle = 12,
  kSnComplDelTitle = 13,
  kSnProductName = 14,
  kSnBlockMapping = 15,
  kSnBlockMutex = 16,
  kSnStringBoxMutex = 17,
  kSnHistoryMutex = 18,
  kSnHelpFile = 19,
  kSnSettingsLibrary = 20,
  kSnQuickRegLibrary = 21,
  kSnMorphLibrary = 22,
  kSnMorphLexicon = 23,
  kSnMorphUserLexicon = 24,
  kSnClickPalette = 25,
  kSnTrayManager = 26,
  kSnDicUtility = 27,
  kSnDicUtilityTitle = 28,
  kSnStringBox = 29,
  kSnStringBoxTitle = 30,
  kSnCharPalette = 31,
  kSnCharPaletteTitle = 32,
  kSnAiTrainer = 33,
  kSnAiTrainerTitle = 34,
  kSnDefaultEnvFile = 35,
  kSnEnvIdCode = 36,
  kSnEnvVersion = 37,
  kSnEnvRevision = 38,
  kSnInstallValue = 39,
  kSnProfileKey = 40,
  kSnHomePageQuery = 41,
  kSuiteNameCount = 42,
};

extern const char* const SuiteNameTable[kSuiteNameCount];

// A name as UTF-16 (for the platform layer, which takes UTF-16 names and paths).
std::u16string SuiteNameW(SuiteName index);

}  // namespace ovra
