// Conversion of an older version's settings (versions 9 to 12) into a new environment of this
// version: the migration table of section "入力・変換", the rules of the half/full-width group,
// and the checks and the run of the conversion with its dialog's host behind an interface.
#pragma once

#include <string>
#include <vector>

#include "tools/settings/old_env.h"
#include "tools/settings/style_convert.h"

namespace ovra::settings {

// The version word of a settings file ("環境" "Version"): 5 this version, 4 version 12, 3
// version 11, 2 version 10, 1 version 9, 0 anything else.
int nMigrationVersionWord(const std::u16string& envFile);

// One row of the migration table. Columns: 0 this version, 1-4 versions 12, 11, 10, 9.
constexpr int kMigrationColumns = 5;
struct MigrationRow {
  const char16_t* key[kMigrationColumns];  // "NoEntry" where the version lacks the key
  std::u16string def[kMigrationColumns];
  // Value entries (each a value per column, or a type word in every column), ended by "end".
  std::vector<std::vector<std::u16string>> values;
};
// The 108 rows in their fixed order.
const std::vector<MigrationRow>& MigrationTable();

struct MigrationRecord {
  std::u16string source;
  std::u16string destination;
};

// Rewrites "入力・変換" of the destination from the source in one load and one save; 0 when the
// source's version word is 0 or the destination cannot be saved.
int bConvertInputSettings(const MigrationRecord& record);
// Every row's default into "入力・変換" of the destination, without the palettes' two keys.
int bWriteDefaultInputSettings(const MigrationRecord& record);
// "ローマ字シフトキー自動英字入力" of the new settings file from the old style, when the new style
// holds a romaji table.
int bCarryShiftAlpha(const std::u16string& newStyle, const std::u16string& newSettings,
                     const std::u16string& oldStyle);

// --- The property conversion ------------------------------------------------------------------

struct RegisteredEnv {
  std::u16string name;
  std::u16string file;
};

// What the conversion needs of the settings dialog.
class PropConvertHost : public ConvertPrompt {
 public:
  // The environments of this version, in list order.
  virtual std::vector<RegisteredEnv> Environments() = 0;
  // Whether the style list of the settings in force has this name.
  virtual bool bStyleNameExists(const std::u16string& name) = 0;
  // Writes the settings in force (style list included) into a new file.
  virtual bool bSaveCurrentAs(const std::u16string& file) = 0;
  virtual bool bAddProfile(const std::u16string& file) = 0;
  virtual bool bSetProfileName(const std::u16string& file, const std::u16string& name) = 0;
  // The new environment joins the dialog's list and becomes the settings file it edits.
  virtual void AddEnvironment(const std::u16string& file, const std::u16string& name) = 0;
};

struct PropConvertRequest {
  std::u16string source;       // 1003
  std::u16string destination;  // 1004
  std::u16string name;         // 1005
  bool input = true;           // 1512
  bool style = false;          // 1513 checked
  bool styleEnabled = false;   // 1513 enabled (a version-12 source)
  std::u16string styleName;    // 1009
  std::u16string styleFile;    // 1007
};

enum PropConvertField {
  kPropFieldNone = 0,
  kPropFieldSource = 1003,
  kPropFieldDestination = 1004,
  kPropFieldName = 1005,
  kPropFieldStyleFile = 1007,
  kPropFieldStyleName = 1009,
  kPropFieldInput = 1512,
  kPropFieldStyle = 1513,
};

// What the outside library and the system tell of installed input methods.
class ImeLayoutQuery {
 public:
  virtual ~ImeLayoutQuery() = default;
  // The IME file name of the installed layout of an older version (12, 11 or 10), empty when it
  // has none.
  virtual std::u16string ImeFileOfVersion(int version) = 0;
  // The IME file names of the system's keyboard layouts.
  virtual std::vector<std::u16string> KeyboardLayoutImeFiles() = 0;
};
// 12, 11 or 10 when that version's input method is installed (the highest wins), 9 when a
// keyboard layout uses version 9's, else 0.
int DetectOldVersion(ImeLayoutQuery& query);

// The fields the dialog opens with for a detected version (0 fills nothing): the source, the
// display name, the style name and, when the folder is known, free names for the new files.
// folder: the per-user folder in per-user mode, else the install folder.
void ProposePropertyConversion(int version, const COldEnvInfo& oldEnv,
                               const std::u16string& windowsFolder, const std::u16string& folder,
                               PropConvertRequest* request);

// What the dialog shows of a source file: its version ("OVRA9" ... "OVRA13", "(不明)"), its
// registered display name, and whether its style can be converted (version 12 only).
struct SourceDescription {
  std::u16string version;
  std::u16string displayName;
  bool styleEnabled = false;
};
SourceDescription DescribeSource(const std::u16string& source, const COldEnvInfo& oldEnv);

// The source menu's items for version 12's environments: the display name with an access
// character ("0"-"9", then "A"-"T"), its path and its command (32829 for the first, 32800 on
// for the following).
struct ProfileMenuItem {
  std::u16string text;
  std::u16string path;
  int command = 0;
};
std::vector<ProfileMenuItem> Version12ProfileMenu(const COldEnvInfo& oldEnv);

// 1 when the fields allow the run; 0 after a message or a No (*focus names the field).
int bValidatePropertyConversion(const PropConvertRequest& request, PropConvertHost& host,
                                const COldEnvInfo& oldEnv, int* focus);
// Creates and registers the new environment, migrates its input settings and, for a version-12
// source with the style chosen, converts the source's current style into it. True when the new
// environment was created and registered (the settings dialog then switches to it); false after
// the failure was reported, and the dialog keeps the environment it had.
bool bRunPropertyConversion(const PropConvertRequest& request, PropConvertHost& host,
                            const COldEnvInfo& oldEnv);

}  // namespace ovra::settings
