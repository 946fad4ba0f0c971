// What the dictionary settings dialog decides, apart from its window: which generations its
// list offers, which set each generation shows when the user switches to it, and whether a
// target opens in set mode or file mode. The dialog (win32/ut_dic_setting_dlg.cpp) shows what
// this model says and hands it the user's choices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/dicutil/ut_dic_session.h"
#include "tools/dicutil/ut_file_path.h"

namespace ovra::dicutil {

// Shift-JIS names of the generation list, by generation.
const char* UtGenerationListName(int32_t generation);

class CUtDicSettingModel {
 public:
  // The target starts as a generation-13 set target on that table's current set; every
  // generation remembers its table's current set.
  explicit CUtDicSettingModel(CUtDicSession* session);

  // The generations the list offers, in list order: 13 and then (with the older-generation
  // choice) 268, 12, 11, 10 where available.
  std::vector<int32_t> ListedGenerations() const;
  bool bAnyOlderAvailable() const;
  // The generation of a list index, counting only listed entries; 13 for none.
  int32_t nGenerationOfIndex(int index) const;
  // The list index of a generation; 0 (the first entry) when it is not listed.
  int nIndexOfGeneration(int32_t generation) const;

  // Opening: the generation list's choice, then the target's generation and set. A file
  // target whose folder no longer exists (or whose path is not usable) becomes a set target
  // on its generation's current set. Returns the list index to select.
  int Open(ut::UtFileSystem& fs = ut::UtDefaultFileSystem());
  // A generation chosen in the list: the generation shown so far remembers chosenSet, the
  // target takes the new generation and its remembered set.
  void SwitchGeneration(int32_t generation, int32_t chosenSet);
  // A set chosen in the list (index i = set i + 1, index 9 = set 0).
  void ChooseSetIndex(int index);
  static int nSetOfIndex(int index) { return index == 9 ? 0 : index + 1; }
  static int nIndexOfSet(int set) { return set == 0 ? 9 : set - 1; }
  // The ten names of a generation's table in list order (sets 1…9, 0), Shift-JIS.
  std::vector<std::string> SetNames(int32_t generation) const;
  // The six paths of the target's set: user, system, auxiliary 1-4.
  const UTSETENTRY* CurrentEntry() const;

  CUtTargetDic target;
  int32_t nOlderChoice = 0;     // set by the caller: offer the older generations
  int32_t nShownGeneration = kUtGen13;
  int32_t nRemembered[kUtGenerations] = {};  // by UtGenerationIndex
  struct GenEntry {
    int32_t available;
    int32_t generation;
  } genList[kUtGenerations];

 private:
  CUtDicSession* session_;
};

}  // namespace ovra::dicutil
