// Conversion of older versions' styles (versions 8 to 12) into a style file of this version:
// the three table converters (keys, romaji, colours), which the style conversion and the
// conversion of an older version's settings share, and the checks and the run of the style
// conversion with its dialog's host behind an interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/util_block.h"
#include "tools/settings/key_model.h"

namespace ovra::settings {

// The buffer the converters read the key and colour tables with.
constexpr size_t kConvertBufferSize = 8192;

// Each converter reads one table from section "カスタマイズ" of the source (whatever its
// version), rebuilds it in this version's layout and writes it into the destination, whose
// identity must have been written: 1 converted and written; 0 the source table is missing or
// unusable (nothing of it written); -1 the destination is not writable or the write failed.
int nConvertKeyTable(size_t bufferSize, const std::u16string& source,
                     const std::u16string& destination, int version);
int nConvertRomajiTable(const std::u16string& source, const std::u16string& destination,
                        int version);
int nConvertColourTables(size_t bufferSize, const std::u16string& source,
                         const std::u16string& destination, int version);

// The steps of the key converter, open for the tests.
// Key words of 256 functions, four each (0xFFFF empty), as versions 10 and 11 keep them.
struct OldFunctionKeys {
  uint16_t keys[256][4];
};
// Versions 8 and 9: 1,280 or 1,792 digits of 2-key slots remapped into functions; false for any
// other length.
bool RemapOldKeySlots(const std::string& value, OldFunctionKeys* out);
// Versions 10 and 11: 256 groups of 16 digits; fields that do not read are empty.
void ReadOldFunctionKeys(const std::string& value, OldFunctionKeys* out);
// Every function's keys added to the sets whose ranges admit it after renumbering.
void AddOldFunctionKeys(const OldFunctionKeys& keys, CKeyAssignList* list);
// The old function number as set s carries it (255: not carried).
int RenumberOldKeyFunction(int func, int set);
// The keys every converted table gets.
void ApplyKeyFixUps(CKeyAssignList* list);

// The colour tables of the older layouts in this version's, "表示色" and "ユーザ定義色".
struct ConvertedColours {
  std::string display;
  std::string user;
};
// Version 8: the 64-digit table of one-byte entries; false when shorter or unreadable.
bool ConvertColoursV8(const std::string& oldDisplay, ConvertedColours* out);
// Versions 9-11 ("表示色" and the 8 user colours as read).
void ConvertColoursV9to11(int version, const std::string& oldDisplay, const std::string& oldUser,
                          ConvertedColours* out);

// --- The style conversion ---------------------------------------------------------------------

// Where the dialog's questions and messages go: a message box after a beep.
class ConvertPrompt {
 public:
  virtual ~ConvertPrompt() = default;
  virtual void Show(const std::u16string& caption, const std::u16string& text, bool warning) = 0;
  // Yes/No with No as the default; true for Yes.
  virtual bool AskYesNo(const std::u16string& caption, const std::u16string& text) = 0;
};

// What the style conversion needs of the style page.
class StyleConvertHost : public ConvertPrompt {
 public:
  // Whether a style of the list has this name (byte for byte).
  virtual bool bStyleNameExists(const std::u16string& name) = 0;
  virtual int nStyleCount() = 0;
};

// The fields of the style conversion; the checks trim and upper-case the two paths in place.
struct StyleConvertRequest {
  std::u16string name;         // 2302
  std::u16string destination;  // 2303
  std::u16string source;       // 2305
  bool keys = true;            // 1007
  bool romaji = true;          // 1008
  bool colours = true;         // 1009
};

// Control ids the checks send the focus to.
enum StyleConvertField {
  kStyleFieldNone = 0,
  kStyleFieldKinds = 1007,
  kStyleFieldRun = 1116,
  kStyleFieldName = 2302,
  kStyleFieldDestination = 2303,
  kStyleFieldSource = 2305,
};

// The version of the source (8-12), or 0 after a message (*focus names the field).
int nValidateConversion(StyleConvertRequest* request, StyleConvertHost& host, int* focus);

enum StyleConvertMissing { kMissingKeys = 1, kMissingRomaji = 2, kMissingColours = 4 };
// 1 when the style was written (possibly after a warning about missing tables), 0 after an
// error message. *listed says whether the style list has room for it (else a message said that
// only the file was made).
int bRunConversion(const StyleConvertRequest& request, int version, StyleConvertHost& host,
                   bool* listed);

// The proposals the style conversion opens with: the first older style found, a new style name
// and a new style file.
struct StyleConvertPlaces {
  std::u16string windowsFolder;
  std::u16string currentFolder;
  std::u16string installFolder;  // empty when none is recorded
  bool perUser = false;
  std::u16string userName;       // empty when not known
};
void GuessConversionSource(const StyleConvertPlaces& places, StyleConvertRequest* request,
                           ut::UtFileSystem& fs = ut::UtDefaultFileSystem());

// The message of the missing kinds (1-7) for a version-8 or a later source.
std::u16string MissingTablesMessage(int missing, bool version8);

}  // namespace ovra::settings
