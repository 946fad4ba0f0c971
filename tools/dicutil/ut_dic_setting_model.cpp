#include "tools/dicutil/ut_dic_setting_model.h"

namespace ovra::dicutil {

const char* UtGenerationListName(int32_t generation) {
  switch (generation) {
    case kUtGen268: return "OVRA\xCC\xDA\xB1\x8E\xAB\x8F\x91\xBE\xAF\xC4";  // OVRAﾌﾚｱ辞書ｾｯﾄ
    case kUtGen12: return "OVRA12\x8E\xAB\x8F\x91\xBE\xAF\xC4";            // OVRA12辞書ｾｯﾄ
    case kUtGen11: return "OVRA11\x8E\xAB\x8F\x91\xBE\xAF\xC4";
    case kUtGen10: return "OVRA10\x8E\xAB\x8F\x91\xBE\xAF\xC4";
    default: return "OVRA13\x8E\xAB\x8F\x91\xBE\xAF\xC4";
  }
}

CUtDicSettingModel::CUtDicSettingModel(CUtDicSession* session) : session_(session) {
  static const int32_t kOrder[kUtGenerations] = {kUtGen13, kUtGen268, kUtGen12, kUtGen11,
                                                 kUtGen10};
  for (int i = 0; i < kUtGenerations; ++i) {
    const int32_t gen = kOrder[i];
    genList[i] = {i == 0 ? 1 : (session_->nAvailable(gen) == 1 ? 1 : 0), gen};
    nRemembered[UtGenerationIndex(gen)] = session_->Table(gen).nCurrentSet;
  }
  target.nCustom = 0;
  target.nGeneration = kUtGen13;
  target.nSetNo = session_->Table(kUtGen13).nCurrentSet;
}

bool CUtDicSettingModel::bAnyOlderAvailable() const {
  for (int i = 1; i < kUtGenerations; ++i) {
    if (genList[i].available == 1) return true;
  }
  return false;
}

std::vector<int32_t> CUtDicSettingModel::ListedGenerations() const {
  std::vector<int32_t> out{kUtGen13};
  if (nOlderChoice == 0) return out;
  for (int i = 1; i < kUtGenerations; ++i) {
    if (genList[i].available == 1) out.push_back(genList[i].generation);
  }
  return out;
}

int32_t CUtDicSettingModel::nGenerationOfIndex(int index) const {
  const std::vector<int32_t> listed = ListedGenerations();
  if (index < 0 || size_t(index) >= listed.size()) return kUtGen13;
  return listed[size_t(index)];
}

int CUtDicSettingModel::nIndexOfGeneration(int32_t generation) const {
  const std::vector<int32_t> listed = ListedGenerations();
  for (size_t i = 0; i < listed.size(); ++i) {
    if (listed[i] == generation) return int(i);
  }
  return 0;
}

int CUtDicSettingModel::Open(ut::UtFileSystem& fs) {
  // Without the older-generation choice, or with nothing older to choose, only 13 is shown.
  if (nOlderChoice == 0 || !bAnyOlderAvailable()) target.nGeneration = kUtGen13;
  const int index = nIndexOfGeneration(target.nGeneration);
  // The set the target names is the one the first switch keeps; a file target has none.
  const int32_t chosen = target.nCustom == 0 && target.nSetNo >= 0 && target.nSetNo <= 9
                             ? target.nSetNo
                             : nRemembered[UtGenerationIndex(target.nGeneration)];
  nShownGeneration = target.nGeneration;
  SwitchGeneration(nGenerationOfIndex(index), chosen);
  if (target.nCustom == 1) {
    // Walking up always ends at the drive, so only the path's own folder keeps file mode.
    CUtFilePath probe(fs);
    probe.Path() = CDualString(target.customPath);
    const std::string path = probe.Narrow();
    const int slash = nUtFindLastBackslash(path.c_str());
    const std::string own = slash >= 0 ? path.substr(0, size_t(slash + 1)) : std::string();
    if (!probe.bToExistingFolder() || bUtStrEqualI(probe.Narrow().c_str(), own.c_str()) != 1) {
      target.nCustom = 0;
      target.nSetNo = session_->Table(target.nGeneration).nCurrentSet;
    }
  }
  nShownGeneration = target.nGeneration;
  return index;
}

void CUtDicSettingModel::SwitchGeneration(int32_t generation, int32_t chosenSet) {
  if (chosenSet >= 0 && chosenSet <= 9) nRemembered[UtGenerationIndex(nShownGeneration)] = chosenSet;
  nShownGeneration = generation;
  target.nGeneration = generation;
  target.nSetNo = nRemembered[UtGenerationIndex(generation)];
}

void CUtDicSettingModel::ChooseSetIndex(int index) {
  if (index < 0 || index > 9) return;
  target.nSetNo = nSetOfIndex(index);
}

std::vector<std::string> CUtDicSettingModel::SetNames(int32_t generation) const {
  std::vector<std::string> names;
  const CUtDicSetTable& table = session_->Table(generation);
  for (int i = 0; i < kUtSetCount; ++i) {
    const UTSETENTRY* e = table.pEntry(nSetOfIndex(i));
    names.emplace_back(e ? e->szName : "");
  }
  return names;
}

const UTSETENTRY* CUtDicSettingModel::CurrentEntry() const {
  return session_->Table(target.nGeneration).pEntry(target.nSetNo);
}

}  // namespace ovra::dicutil
