#include "tools/aitrainer/app/trainer_settings.h"

#include <cstring>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"

namespace ovra::ai {
namespace {

const std::u16string kOptionSection = u"ＡＩ辞書トレーナー";
const std::u16string kOn = u"する", kOff = u"しない";

// Stores text into a fixed Shift-JIS field, cut at a character boundary to cap bytes.
void CopyField(const std::u16string& text, char* field, size_t cap) {
  const std::string bytes = platform::cp932::FromUtf16(text);
  size_t n = 0;
  while (n < bytes.size()) {
    const size_t len = (platform::cp932::IsLeadByte(static_cast<uint8_t>(bytes[n])) ? 2 : 1);
    if (n + len > cap) break;
    n += len;
  }
  std::memset(field, 0, cap + 1);
  std::memcpy(field, bytes.data(), n);
}

}  // namespace

std::u16string DicSetSection(int index) {
  static const char16_t kDigits[] = u"１２３４５６７８９０";
  return std::u16string(u"辞書セット") + kDigits[index];
}

int BasicSetIndex(int stored) {
  if ((stored & 0xFFFF) == 0) return 9;
  // Only 1..9 name a set; anything else would index past the table, so it reads as the default.
  if (stored >= 1 && stored <= 9) return stored - 1;
  return 0;
}

void ReadTrainerSettings(const std::u16string& file, TrainerSettings* settings,
                         TRAINEROPTIONS* o) {
  platform::ProfileDocument doc;
  doc.Load(file);  // a missing file reads as defaults
  settings->basicIndex = BasicSetIndex(doc.GetInt(u"辞書・学習", u"基本辞書セットNo", 1));
  static const char16_t kDigits[] = u"１２３４５６７８９０";
  for (int i = 0; i < kDicSetCount; ++i) {
    DICSETINFO& set = settings->sets[i];
    const std::u16string section = DicSetSection(i);
    auto get = [&](const std::u16string& key, const std::u16string& def) {
      std::u16string v;
      return doc.GetString(section, key, &v) ? v : def;
    };
    CopyField(get(u"辞書セット名称", std::u16string(u"辞書") + kDigits[i]), set.name, 80);
    CopyField(get(u"ユーザー辞書", u""), set.userDic, 260);
    CopyField(get(u"システム辞書", u""), set.systemDic, 260);
    static const char16_t* const kAux[] = {u"補助辞書１", u"補助辞書２", u"補助辞書３",
                                           u"補助辞書４"};
    for (int a = 0; a < 4; ++a) CopyField(get(kAux[a], u""), set.auxDic[a], 260);
  }
  auto value = [&](const char16_t* key, const std::u16string& def) {
    std::u16string v;
    return doc.GetString(kOptionSection, key, &v) ? v : def;
  };
  o->alphabetic = value(u"英字未登録語", kOff) == kOn;
  o->katakana = value(u"カタカナ未登録語", kOn) != kOff;
  o->compound = value(u"複合語（接辞付き漢字）", kOn) != kOff;
  o->nameOrder = value(u"固有人名の語順学習", kOn) != kOff;
  o->letterCase = value(u"英字大小文字区別", kOn) != kOff;
  const std::u16string ai = value(u"ＡＩ学習", u"する(簡易)");
  o->aiLearning = ai == u"する(詳細)" ? 0 : ai == kOff ? 2 : 1;
  const std::u16string width = value(u"全角／半角の統一", kOff);
  o->width = width == u"全角" ? 1 : width == u"半角" ? 2 : 0;
  const std::u16string folder = value(u"対象フォルダ", u"");
  if (!folder.empty()) o->targetFolder = folder;
  o->log = value(u"学習ログファイル出力", kOff) == kOn;
  o->setIndex = settings->basicIndex;
}

bool WriteTrainerSettings(const std::u16string& file, const TRAINEROPTIONS& o) {
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(file))) return false;
  auto onOff = [](bool v) { return v ? kOn : kOff; };
  bool ok = doc.SetString(kOptionSection, u"英字未登録語", onOff(o.alphabetic));
  ok = doc.SetString(kOptionSection, u"カタカナ未登録語", onOff(o.katakana)) && ok;
  ok = doc.SetString(kOptionSection, u"複合語（接辞付き漢字）", onOff(o.compound)) && ok;
  ok = doc.SetString(kOptionSection, u"固有人名の語順学習", onOff(o.nameOrder)) && ok;
  ok = doc.SetString(kOptionSection, u"英字大小文字区別", onOff(o.letterCase)) && ok;
  ok = doc.SetString(kOptionSection, u"ＡＩ学習",
                     o.aiLearning == 0 ? u"する(詳細)" : o.aiLearning == 2 ? kOff : u"する(簡易)") &&
       ok;
  ok = doc.SetString(kOptionSection, u"全角／半角の統一",
                     o.width == 1 ? u"全角" : o.width == 2 ? u"半角" : kOff) &&
       ok;
  if (!o.targetFolder.empty()) {
    ok = doc.SetString(kOptionSection, u"対象フォルダ", o.targetFolder) && ok;
  }
  ok = doc.SetString(kOptionSection, u"学習ログファイル出力", onOff(o.log)) && ok;
  return platform::Ok(doc.Save(file)) && ok;
}

std::u16string FileNamePart(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string BackupFileName(const std::u16string& name) {
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return name + u".$";
  std::u16string out = name;
  if (dot + 1 == out.size()) {
    out += u'$';
  } else {
    out[dot + 1] = u'$';
  }
  return out;
}

bool CWorkCopy::Prepare(int set, const std::u16string& userDic,
                        const std::u16string& userDataFolder, const std::u16string& tempFolder) {
  if (set < 0 || set >= kDicSetCount || userDic.empty()) return false;
  const std::u16string name = FileNamePart(userDic);
  if (!backup_[set]) {
    const std::u16string backup = platform::JoinPath(userDataFolder, BackupFileName(name));
    if (platform::Ok(platform::CopyFile(userDic, backup, false))) backup_[set] = true;
  }
  const std::u16string work = platform::JoinPath(tempFolder, name + u".$$$");
  if (platform::Ok(platform::CopyFile(userDic, work, false))) {
    path_ = work;
  } else {
    path_.clear();
  }
  return backup_[set] && !path_.empty();
}

bool CWorkCopy::Commit(const std::function<bool(const std::u16string&)>& commit) {
  if (path_.empty()) return false;
  if (!commit(path_)) return false;  // the copy stays, so nothing of the run is lost
  platform::DeleteFile(path_);
  path_.clear();
  return true;
}

void CWorkCopy::Discard() {
  if (path_.empty()) return;
  platform::DeleteFile(path_);
  path_.clear();
}

}  // namespace ovra::ai
