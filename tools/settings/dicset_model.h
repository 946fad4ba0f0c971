// The dictionary-set model of the settings library: the ten dictionary sets with their files
// and learning options, read from and written to the settings file (sections "辞書・学習" and
// "辞書セットN") and exchanged live with the running input method.
#pragma once

#include <cstdint>
#include <string>

#include "common/ovralib_defs.h"

namespace ovra::settings {

constexpr int kDicSets = 10;
constexpr int kAutoRegItems = 7;

struct DICSETITEM {
  char name[129];
  char systemDic[261];
  char userDic[261];
  char auxDic[4][261];
  int16_t learning;                 // 0 learn, 1 do not
  int16_t autoReg[kAutoRegItems];   // 英字複合語 … 文節区切り: 0 しない 1 一時 2 する(弱) 3 する(強)
  int16_t caseSense;
  int16_t aiLearning;
  int32_t validated;
};

struct DICSETCONFIG {
  int32_t basicSet;
  DICSETITEM sets[kDicSets];
  int32_t liveFilesStatus;
};

// The live getters and setters of the outside library on the dialog's input context; set
// indexes 0-9, values in the live numbering. The next issue binds the real library.
class DicSetLive {
 public:
  virtual ~DicSetLive() = default;
  virtual int GetBaseDicSet() = 0;
  virtual void SetBaseDicSet(int index) = 0;
  // files: user, system, auxiliary 1-4, each 261 bytes; returns the status (negative: failed).
  virtual int GetDicSetFiles(int n, char* const files[6]) = 0;
  virtual void SetDicSetFiles(int n, const char* const files[6]) = 0;
  // 0 on success.
  virtual int GetDicSetName(int n, std::u16string* name) = 0;
  virtual void SetDicSetName(int n, const std::u16string& name) = 0;
  virtual int GetDicSetLearning(int n) = 0;
  virtual void SetDicSetLearning(int n, int value) = 0;
  virtual int GetDicSetAutoReg(int n, int item) = 0;
  virtual void SetDicSetAutoReg(int n, int item, int value) = 0;
  virtual int GetDicSetCaseSense(int n) = 0;
  virtual void SetDicSetCaseSense(int n, int value) = 0;
  virtual int GetDicSetAiLearn(int n) = 0;
  virtual void SetDicSetAiLearn(int n, int value) = 0;
  // What the running input method finds at a dictionary path (code page 932); 0 when it
  // answered, -1 when the query failed (no module, no answer).
  virtual int GetDicFileInfo(const char* /*path*/, ovl::OVLDICFILEINFO* /*info*/) { return -1; }
  // The heading of the dictionary at a path; 0 when it answered.
  virtual int GetDicFileTitle(const char* /*path*/, std::u16string* /*title*/) { return -1; }
};

void ResetDicSetItem(DICSETCONFIG* config, int n);
void ResetDicSetConfig(DICSETCONFIG* config);
void ApplyDefaultDicSetNames(DICSETCONFIG* config);
// 0 (nothing read) when the file is not a settings file of the suite.
int ReadDicSetConfigFile(DICSETCONFIG* config, const std::u16string& envFile);
// All keys in one load and one save; 0 when the save fails.
int WriteDicSetConfigFile(const DICSETCONFIG& config, const std::u16string& envFile);
void GetLiveDicSetConfig(DicSetLive& live, DICSETCONFIG* config);
void SetLiveDicSetConfig(DicSetLive& live, const DICSETCONFIG& config);
// The page's load: reset, live or file, the file again for every set when the live files
// query of the last set failed, then the default names.
void LoadDicSetConfig(DICSETCONFIG* config, DicSetLive* live, const std::u16string& envFile);

}  // namespace ovra::settings
