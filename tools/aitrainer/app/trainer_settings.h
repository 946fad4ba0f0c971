// The trainer's settings in the active settings file (the dictionary-set table it only reads,
// its own options it reads and writes), and the working copy of the user dictionary that a
// run registers into, with the backup made once per set per start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ovra::ai {

// One dictionary set as the settings dialogs store it (Shift-JIS, fixed fields, zero-filled).
struct DICSETINFO {
  char name[81];
  char userDic[261];
  char systemDic[261];
  char auxDic[4][261];
};
static_assert(sizeof(DICSETINFO) == 1647, "DICSETINFO is a fixed 1,647-byte record");

constexpr int kDicSetCount = 10;

// The learning options (the target folder and the log switch included); the selected set index
// is not stored and starts as the basic index.
struct TRAINEROPTIONS {
  bool alphabetic = false;
  bool katakana = true;
  bool compound = true;
  bool nameOrder = true;
  bool letterCase = true;
  int aiLearning = 1;  // 0 detailed, 1 simple, 2 off
  int width = 0;       // 0 none, 1 full-width, 2 half-width
  std::u16string targetFolder;
  bool log = false;
  int setIndex = 0;

  // The options of the detail dialog (everything but the folder, the log and the set).
  bool SameLearning(const TRAINEROPTIONS& o) const {
    return alphabetic == o.alphabetic && katakana == o.katakana && compound == o.compound &&
           nameOrder == o.nameOrder && letterCase == o.letterCase &&
           aiLearning == o.aiLearning && width == o.width;
  }
  // Nothing would be learnt: every word kind and the AI learning off.
  bool LearnsNothing() const {
    return !alphabetic && !katakana && !compound && !nameOrder && aiLearning == 2;
  }
};

// Section of set i: "辞書セット１" … "辞書セット９", "辞書セット０" for index 9.
std::u16string DicSetSection(int index);
// The basic set index from the stored number: low 16 bits 0 give 9, n in 1..9 gives n - 1.
int BasicSetIndex(int stored);

struct TrainerSettings {
  int basicIndex = 0;
  DICSETINFO sets[kDicSetCount] = {};
};

// Reads the basic index, the ten sets and the options (selected set = basic index).
void ReadTrainerSettings(const std::u16string& file, TrainerSettings* settings,
                         TRAINEROPTIONS* options);
// Writes the options back; an empty target folder leaves the stored one as it is.
bool WriteTrainerSettings(const std::u16string& file, const TRAINEROPTIONS& options);

// The backup name of a user dictionary's file name: the character after the last "." becomes
// "$" (a trailing "." gets "$" after it), a name without "." gets ".$".
std::u16string BackupFileName(const std::u16string& name);
// The file name part of a path (after the last "\" or "/").
std::u16string FileNamePart(const std::u16string& path);

// The working copy of one run and the once-per-start backups.
class CWorkCopy {
 public:
  // Backs the set's user dictionary up into the user data folder (once per set) and copies it
  // to the temporary folder as <name>.$$$. True when both exist.
  bool Prepare(int set, const std::u16string& userDic, const std::u16string& userDataFolder,
               const std::u16string& tempFolder);
  // Hands the working copy to commit (which brings the run's registrations into the live
  // dictionary); on success the copy is deleted, otherwise it is kept for the user.
  bool Commit(const std::function<bool(const std::u16string& workPath)>& commit);
  void Discard();
  const std::u16string& Path() const { return path_; }
  bool BackupMade(int set) const { return set >= 0 && set < kDicSetCount && backup_[set]; }

 private:
  bool backup_[kDicSetCount] = {};
  std::u16string path_;
};

}  // namespace ovra::ai
