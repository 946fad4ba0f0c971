#include "tools/settings/style_page_model.h"

#include <memory>
#include <utility>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "tools/settings/color_model.h"
#include "tools/settings/key_model.h"
#include "tools/settings/profile_keys.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/settings_strings.h"
#include "tools/settings/settings_text.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {
namespace {

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

std::u16string UpperAscii(std::u16string s) {
  for (char16_t& c : s) c = FoldAscii(c);
  return s;
}

std::u16string TrimBlanks(std::u16string s) {
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\u3000')) s.pop_back();
  return s;
}

const char16_t kKeyTable[] = u"キー";
const char16_t kRomajiTable[] = u"ローマ字";
const char16_t kDisplayColours[] = u"表示色";
const char16_t kUserColours[] = u"ユーザ定義色";
const char16_t kFlagOn[] = u"する";

// The tables of a style, read whole before anything is written, so that a new file that
// replaces its own prototype still gets the prototype's tables.
struct TableValue {
  const char16_t* key;
  bool present = false;
  std::u16string value;
};

TableValue ReadTable(const std::u16string& source, const char16_t* key) {
  TableValue t{key};
  platform::ProfileDocument doc;
  if (source.empty() || !platform::Ok(doc.Load(source))) return t;
  t.present = doc.GetString(kStyleTableSection, key, &t.value) && !t.value.empty();
  return t;
}

// The two flags travel with the key table, only when they are on.
std::vector<TableValue> ReadKeyWithFlags(const std::u16string& source) {
  std::vector<TableValue> v{ReadTable(source, kKeyTable)};
  if (!v[0].present) return v;
  for (const char16_t* flag : {kKanaKeyFlag, kMKeyboardFlag}) {
    TableValue f = ReadTable(source, flag);
    if (f.present && f.value == kFlagOn) v.push_back(f);
  }
  return v;
}

// 1 written, -1 the destination cannot be written; values not present are skipped.
int WriteTables(const std::vector<TableValue>& values, const std::u16string& destination) {
  for (const TableValue& t : values) {
    if (!t.present) continue;
    if (nProbeFileWritable(destination) != 0) return -1;
    if (!platform::Ok(platform::WriteProfileString(kStyleTableSection, t.key, t.value.c_str(), destination))) {
      return -1;
    }
  }
  return 1;
}

// The new file starts empty: an existing file the user agreed to overwrite keeps nothing of its
// own sections.
bool CreateEmpty(const std::u16string& path) {
  return platform::Ok(platform::WriteFileAtomic(path, std::string()));
}

bool FileOpens(const std::u16string& path, ut::UtFileSystem& fs) {
  return !path.empty() && ut::nUtCheckFile(Sjis(path), fs) == 0;
}

}  // namespace

const char16_t* const kShippedStyleFiles[12] = {
    u"OVRA13.STY",   u"OVRA13N.STY",  u"OVRA13P.STY", u"OVRMSIME.STY",
    u"OVRWXG.STY",   u"OVRWX3.STY",   u"OVRVJE.STY",  u"OVROAK.STY",
    u"OVROAKV.STY",  u"OVRBNGDP.STY", u"OVRBNG98.STY", u"OVRMROMA.STY",
};

bool bIsShippedStylePath(const std::u16string& path, const std::u16string& installFolder) {
  std::u16string folder = installFolder;
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  const std::u16string p = UpperAscii(path);
  for (const char16_t* name : kShippedStyleFiles) {
    if (p == UpperAscii(folder + name)) return true;
  }
  return false;
}

bool SameNameBytes(const std::string& a, const std::string& b) { return a == b; }

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const uint8_t x = static_cast<uint8_t>(a[i]);
    const uint8_t y = static_cast<uint8_t>(b[i]);
    if (ut::bUtIsDbcsLead(x)) {
      // A double-byte character compares whole, its trail byte unfolded.
      if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    const auto fold = [](uint8_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    if (fold(x) != fold(y)) return false;
  }
  return true;
}

void StylePageModel::Load(const std::u16string& settingsFile, ut::UtFileSystem& fs,
                          const std::function<bool(const std::string&)>& isStyle) {
  const auto styleFile = [](const std::string& path) { return bIsStyleFile(U(path)) != 0; };
  list_ = ReadStyleList(settingsFile, isStyle ? isStyle : styleFile, fs);
  snapshot_ = list_.entries;
  initialCurrent_ = list_.current;
  openCount_ = count();
}

std::u16string StylePageModel::Name(int index) const { return U(list_.entries[index].name); }
std::u16string StylePageModel::Path(int index) const { return U(list_.entries[index].path); }

std::u16string StylePageModel::DisplayName(int index) const {
  const StyleEntry& e = list_.entries[index];
  return U(e.usable ? e.name : e.raw);
}

bool StylePageModel::bListChanged() const {
  if (list_.current != initialCurrent_ || list_.entries.size() != snapshot_.size()) return true;
  for (size_t i = 0; i < snapshot_.size(); ++i) {
    const StyleEntry& a = list_.entries[i];
    const StyleEntry& b = snapshot_[i];
    if (a.name != b.name || a.path != b.path || a.raw != b.raw) return true;
  }
  return false;
}

bool StylePageModel::bIsStyleAt(int index) const {
  if (index < 0 || index >= count() || !list_.entries[index].usable) return false;
  return bIsStyleFile(Path(index)) != 0;
}

bool StylePageModel::bNameListed(const std::u16string& name) const {
  const std::string n = Sjis(name);
  for (const StyleEntry& e : list_.entries) {
    if (e.usable && SameNameBytes(e.name, n)) return true;
  }
  return false;
}

int StylePageModel::nCheckDelete(int index) const {
  if (index < 0 || index >= count()) return kStrCannotDeleteCurrentStyle;
  if (hasCurrent() && index == current()) return kStrCannotDeleteCurrentStyle;
  return 0;
}

void StylePageModel::Delete(int index) {
  if (index < 0 || index >= count()) return;
  list_.entries.erase(list_.entries.begin() + index);
  if (list_.current > index) --list_.current;
}

int StylePageModel::nCheckRename(int index, const std::u16string& name) const {
  if (name.empty()) return kStrEnterStyleName;
  const std::string n = Sjis(CutShiftJisBytes(name, kStyleNameBytes));
  for (int i = 0; i < count(); ++i) {
    if (i == index) continue;
    const StyleEntry& e = list_.entries[i];
    if (SameNameIgnoringCase(e.usable ? e.name : e.raw, n)) return kStrStyleNameExists;
  }
  return 0;
}

void StylePageModel::Rename(int index, const std::u16string& name) {
  if (index < 0 || index >= count()) return;
  StyleEntry& e = list_.entries[index];
  e.name = Sjis(CutShiftJisBytes(name, kStyleNameBytes));
  if (e.usable) e.raw = e.name + "," + e.path;
}

bool StylePageModel::InsertAtTop(const std::u16string& name, const std::u16string& path) {
  if (count() >= kMaxStyles) return false;
  StyleEntry e;
  e.name = Sjis(CutShiftJisBytes(name, kStyleNameBytes));
  e.path = Sjis(CutShiftJisBytes(path, kStylePathBytes));
  e.raw = e.name + "," + e.path;
  e.usable = true;
  list_.entries.insert(list_.entries.begin(), e);
  if (list_.current >= 0) ++list_.current;
  return true;
}

bool StylePageModel::bWrite(const std::u16string& settingsFile, ut::UtFileSystem& fs) const {
  return WriteStyleList(settingsFile, list_, openCount_, fs);
}

std::u16string StyleFileMissingText(const std::u16string& name, const std::u16string& path) {
  return u"”" + name + SettingsString(kStrStyleFileOf) + path + SettingsString(kStrNotFound);
}

std::u16string DeleteQuestion(const std::u16string& name) {
  const std::u16string head = SettingsString(kStrStyleDeleteAsk1);
  const std::u16string tail = SettingsString(kStrStyleDeleteAsk2);  // "”を削除します。"
  const std::u16string sure = SettingsString(kStrAreYouSure);
  if (Sjis(head + name + tail).size() > 44) {
    // "”を" stays with the name; the rest of the sentence takes a line of its own.
    return head + name + tail.substr(0, 2) + u"\n" + tail.substr(2) + u"\n" + sure;
  }
  return head + name + tail + u"\n" + sure;
}

namespace {

// The checks of name and file that both modes of dialog 148 share.
bool CheckNameAndFile(const std::u16string& name, std::u16string* file, const StylePageModel& model,
                      ConvertPrompt& prompt, int* focus, ut::UtFileSystem& fs) {
  const std::u16string caption = SettingsString(kStrStyleAddCaption);
  if (name.empty()) {
    prompt.Show(caption, SettingsString(kStrEnterStyleName), true);
    *focus = 2221;
    return false;
  }
  if (file->empty()) {
    prompt.Show(caption, SettingsString(kStrEnterStyleFile), true);
    *focus = 2222;
    return false;
  }
  *file = UpperAscii(TrimBlanks(*file));
  if (model.bNameListed(name)) {
    prompt.Show(caption, SettingsString(kStrStyleNameExists), true);
    *focus = 2221;
    return false;
  }
  if (file->empty() || ut::bUtIsBadFileName(Sjis(*file), fs)) {
    prompt.Show(caption, SettingsString(kStrFileNameBad), true);
    *focus = 2222;
    return false;
  }
  return true;
}

}  // namespace

int bAddNewStyle(NewStyleRequest* r, const StylePageModel& model, ConvertPrompt& prompt, int* focus,
                 ut::UtFileSystem& fs) {
  *focus = 0;
  const std::u16string caption = SettingsString(kStrStyleAddCaption);
  for (int proto : {r->keyProto, r->romajiProto, r->colourProto}) {
    if (proto < 0) continue;
    if (proto >= model.count() || !FileOpens(model.Path(proto), fs)) {
      const std::u16string name = proto < model.count() ? model.DisplayName(proto) : std::u16string();
      const std::u16string path = proto < model.count() ? model.Path(proto) : std::u16string();
      prompt.Show(caption, StyleFileMissingText(name, path), true);
      return 0;
    }
  }
  if (!CheckNameAndFile(r->name, &r->file, model, prompt, focus, fs)) return 0;
  if (platform::FileExists(r->file) &&
      !prompt.AskYesNo(caption, SettingsString(kStrFileExistsOverwrite2))) {
    *focus = 2222;
    return 0;
  }
  const std::u16string convertCaption = SettingsString(kStrStyleConvCaption);
  // The prototypes' tables are taken before the file is made: the new file may be one of them.
  const auto source = [&](int proto) { return proto < 0 ? std::u16string() : model.Path(proto); };
  const std::vector<TableValue> keys = ReadKeyWithFlags(source(r->keyProto));
  const std::vector<TableValue> romaji{ReadTable(source(r->romajiProto), kRomajiTable)};
  const std::vector<TableValue> colours{ReadTable(source(r->colourProto), kDisplayColours),
                                        ReadTable(source(r->colourProto), kUserColours)};
  if (!CreateEmpty(r->file) || !bWriteStyleIdentity(r->file)) {
    prompt.Show(convertCaption, SettingsString(kStrCannotCreateFile), true);
    return 0;
  }
  int missing = 0;
  bool written = true;
  if (r->keyProto < 0) {
    auto image = std::make_unique<KEYASSIGNIMAGE>();
    GetDefaultKeyTable(image.get());
    written = written && bWriteKeyTable(*image, r->file);
  } else if (!keys[0].present) {
    missing |= kMissingKeys;
  } else {
    written = written && WriteTables(keys, r->file) == 1;
  }
  if (r->romajiProto < 0) {
    written = written && bWriteRomajiTable(DefaultRomajiTable(), r->file);
  } else if (!romaji[0].present) {
    missing |= kMissingRomaji;
  } else {
    written = written && WriteTables(romaji, r->file) == 1;
  }
  if (r->colourProto < 0) {
    written = written && DisplayColorModel::bWriteFactoryColors(r->file);
  } else {
    // A prototype without user colours is no fault; without display colours it is.
    if (!colours[0].present) missing |= kMissingColours;
    written = written && WriteTables(colours, r->file) == 1;
  }
  if (!written) {
    prompt.Show(convertCaption, SettingsString(kStrCannotCreateFile), true);
    return 0;
  }
  if (missing == (kMissingKeys | kMissingRomaji | kMissingColours)) {
    prompt.Show(convertCaption, SettingsString(kStrPrototypeLacks7), true);
    return 0;
  }
  if (missing != 0) prompt.Show(caption, SettingsString(kStrPrototypeLacks1 + missing - 1), true);
  return 1;
}

int bAddExistingStyle(std::u16string name, std::u16string* file, const StylePageModel& model,
                      ConvertPrompt& prompt, int* focus, ut::UtFileSystem& fs) {
  *focus = 0;
  if (!CheckNameAndFile(name, file, model, prompt, focus, fs)) return 0;
  const std::u16string caption = SettingsString(kStrStyleAddCaption);
  if (!FileOpens(*file, fs)) {
    prompt.Show(caption, SettingsString(kStrStyleFileMissing), true);
    *focus = 2222;
    return 0;
  }
  if (!bIsStyleFile(*file)) {
    prompt.Show(caption, SettingsString(kStrNotOvra13Style), true);
    *focus = 2222;
    return 0;
  }
  return 1;
}

int nCopyStyleTable(const std::u16string& source, const std::u16string& key,
                    const std::u16string& destination) {
  std::vector<TableValue> values;
  if (key == kKeyTable) {
    values = ReadKeyWithFlags(source);
  } else {
    values.push_back(ReadTable(source, key.c_str()));
  }
  if (!values[0].present) return 0;
  return WriteTables(values, destination);
}

int bCreateStyleFromEditor(std::u16string name, std::u16string* file, StylePageModel* model,
                           const std::function<bool(const std::u16string&)>& writeTable,
                           ConvertPrompt& prompt, int* focus, bool* listed, ut::UtFileSystem& fs) {
  *focus = 0;
  *listed = false;
  const std::u16string caption = SettingsString(kStrNewStyleCaption);
  name = CutShiftJisBytes(name, kStyleNameBytes);
  if (name.empty()) {
    prompt.Show(caption, SettingsString(kStrNewEnterStyleName), true);
    *focus = 21103;
    return 0;
  }
  if (model->bNameListed(name)) {
    prompt.Show(caption, SettingsString(kStrNewStyleNameExists), true);
    *focus = 21103;
    return 0;
  }
  *file = UpperAscii(TrimBlanks(*file));
  if (file->empty()) {
    prompt.Show(caption, SettingsString(kStrNewEnterStyleFile), true);
    *focus = 21105;
    return 0;
  }
  if (ut::bUtIsBadFileName(Sjis(*file), fs)) {
    prompt.Show(caption, SettingsString(kStrNewFileNameBad), true);
    *focus = 21105;
    return 0;
  }
  if (platform::FileExists(*file) &&
      !prompt.AskYesNo(caption, std::u16string(SettingsString(kStrNewFileExists)) + SettingsString(kStrOverwriteAsk))) {
    *focus = 21105;
    return 0;
  }
  const bool factory = model->factoryOnly();
  const std::u16string source = factory ? std::u16string() : model->CurrentPath();
  // Everything of the current style is read first: the new file may replace it.
  std::vector<TableValue> tables = ReadKeyWithFlags(source);
  for (const char16_t* key : {kRomajiTable, kDisplayColours, kUserColours}) tables.push_back(ReadTable(source, key));
  if (!CreateEmpty(*file) || !bWriteStyleIdentity(*file) || WriteTables(tables, *file) != 1 ||
      !writeTable(*file)) {
    prompt.Show(caption, SettingsString(kStrNewCannotCreateFile), true);
    return 0;
  }
  if (model->InsertAtTop(name, *file)) {
    model->SetCurrent(0);
    *listed = true;
  } else {
    prompt.Show(caption, SettingsString(kStrStyleListFull), true);
  }
  return 1;
}

StyleProposal ProposeNewStyle(bool perUser, const std::u16string& userName,
                              const std::u16string& installFolder, const std::u16string& windowsFolder) {
  StyleProposal p;
  const bool user = perUser && !userName.empty();
  p.name = user ? CutShiftJisBytes(userName, kStyleNameBytes) : std::u16string(SettingsString(kStrProposedStyleName));
  std::u16string folder = installFolder.empty() ? windowsFolder : installFolder;
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  const std::u16string own = folder + userName + u".STY";
  p.file = user && Sjis(own).size() < kStylePathBytes ? own
                                                      : folder + SettingsString(kStrProposedStyleFile) + u".STY";
  return p;
}

}  // namespace ovra::settings
