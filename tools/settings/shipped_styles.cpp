/*
 * Turns a tab-separated list into style files. The whole list is parsed into style records first,
 * and each key row is attached to the styles it names. Then, style by style, the factory key table
 * is changed and checked, and identity, keys, romaji, colours and flags are written in that order.
 * The first failure stops the run with a message that names the list and, where known, the line;
 * files finished before it stay in place.
 */
#include "tools/settings/shipped_styles.h"

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/utf.h"
#include "tools/settings/color_model.h"
#include "tools/settings/romaji_model.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {

namespace {

// The name table the list's key names are written in: the one the editor uses when the
// keyboard type is not one of the special ones (F1-F12, "BackSpace", "ひらがな", arrows).
constexpr int kListKeyNames = 6;

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  // getline gives no empty part after a final separator. Adding it makes "a\t" two fields, which
  // the field counts rely on.
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

std::string Where(const std::string& listName, int line) {
  return listName + ":" + std::to_string(line) + ": ";
}

// A function without a place in the list is shown by its number, so that messages can still name
// it.
std::string FuncName(int func) {
  const int position = KeyFuncListPosition(func);
  return position < 0 ? std::to_string(func) : platform::Utf16ToUtf8(KeyFuncName(position));
}

// Functions holding at least one key in each state.
std::vector<std::set<int>> KeyedFunctions(const KEYASSIGNIMAGE& image) {
  std::vector<std::set<int>> keyed(kKeyStates);
  for (int s = 0; s < kKeyStates; ++s) {
    // first is inside the range, end is one past it.
    for (int r = image.pairs[s].first; r < image.pairs[s].end; ++r) {
      for (uint16_t k : image.rows[r].keys) {
        if (k != kNoKey) keyed[s].insert(image.rows[r].func);
      }
    }
  }
  return keyed;
}

}  // namespace

int KeyStateByHeading(const std::u16string& heading) {
  for (int s = 0; s < kKeyStates; ++s) {
    if (heading == KeyStateHeading(s)) return s;
  }
  return -1;
}

int KeyFuncByName(const std::u16string& name) {
  for (int p = 0; p < 160; ++p) {
    if (name == KeyFuncName(p)) return KeyFuncAtPosition(p);
  }
  return -1;
}

uint16_t KeyCodeByName(const std::u16string& name) {
  // The selected name table is shared state. It is put back after the loop, which is why a hit
  // leaves by break and does not return at once.
  const int previous = SelectedKeyNames();
  SelectKeyNames(kListKeyNames);
  uint16_t found = kNoKey;
  std::u16string shown;
  for (uint16_t code : OfferedKeyCodes()) {
    if (FormatKeyName(code, &shown) && shown == name) {
      found = code;
      break;
    }
  }
  SelectKeyNames(previous);
  return found;
}

// Runs in two passes: style rows are stored at once, key rows are kept until the list has been
// read, so a key row may come before the styles it names. On failure *styles may hold the rows
// read so far.
bool ParseShippedStyles(const std::string& text, const std::string& listName,
                        std::vector<ShippedStyle>* styles, std::string* error) {
  styles->clear();
  struct KeyRow {
    std::vector<std::string> files;
    ShippedKeyChange change;
  };
  std::vector<KeyRow> keyRows;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Captures number by reference, so a message names whichever line number holds at the time of
  // the call.
  auto fail = [&](const std::string& why) {
    *error = Where(listName, number) + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    // Accepts lists with CR LF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line, '\t');
    if (f[0] == "key") {
      // key <files, comma-separated> <state> <key> <function or "-">
      if (f.size() != 5) return fail("a key row has five fields: key, files, state, key, function");
      KeyRow row;
      row.files = Split(f[1], ',');
      row.change.line = number;
      row.change.state = KeyStateByHeading(platform::Utf8ToUtf16(f[2]));
      if (row.change.state < 0) return fail("no input state named \"" + f[2] + "\"");
      row.change.key = KeyCodeByName(platform::Utf8ToUtf16(f[3]));
      if (row.change.key == kNoKey) return fail("no key named \"" + f[3] + "\"");
      if (f[4] != "-") {
        row.change.func = KeyFuncByName(platform::Utf8ToUtf16(f[4]));
        if (row.change.func < 0) return fail("no key function named \"" + f[4] + "\"");
      }
      keyRows.push_back(row);
      continue;
    }
    // <file> <colour|mono> <98 kana key 0|1> <M keyboard 0|1> <romaji=kana ... or "-">
    if (f.size() != 5) return fail("a style row has five fields: file, colours, two flags, romaji");
    ShippedStyle style;
    style.file = f[0];
    style.line = number;
    // Five characters mean at least one before ".STY", and the extension must be in capitals.
    if (f[0].size() < 5 || f[0].compare(f[0].size() - 4, 4, ".STY") != 0) {
      return fail("\"" + f[0] + "\" is no style file name (*.STY)");
    }
    for (const ShippedStyle& s : *styles) {
      if (s.file == f[0]) return fail(f[0] + " is listed twice");
    }
    if (f[1] != "colour" && f[1] != "mono") return fail("colours are \"colour\" or \"mono\", not \"" + f[1] + "\"");
    style.mono = f[1] == "mono";
    for (int i = 2; i < 4; ++i) {
      if (f[i] != "0" && f[i] != "1") return fail("a flag is 0 or 1, not \"" + f[i] + "\"");
    }
    style.kana98 = f[2] == "1";
    style.mKeyboard = f[3] == "1";
    if (f[4] != "-") {
      // Entries are parted by exactly one space; two in a row give an empty entry, which is
      // refused below.
      for (const std::string& entry : Split(f[4], ' ')) {
        // The first "=" divides the entry, so the kana may contain one but the romaji may not.
        const size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == entry.size()) {
          return fail("a romaji entry is romaji=kana, not \"" + entry + "\"");
        }
        style.romaji.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
      }
    }
    styles->push_back(style);
  }
  for (const KeyRow& row : keyRows) {
    // Sets the line back to the key row's own, so that a failure here does not name the last line
    // of the list.
    number = row.change.line;
    for (const std::string& file : row.files) {
      // The pointer is used only after the style list has stopped growing, so it stays valid.
      ShippedStyle* target = nullptr;
      for (ShippedStyle& s : *styles) {
        if (s.file == file) target = &s;
      }
      if (target == nullptr) return fail("the key row names \"" + file + "\", which is not listed");
      target->keys.push_back(row.change);
    }
  }
  if (styles->empty()) {
    *error = listName + ": no style listed";
    return false;
  }
  return true;
}

bool BuildShippedKeyTable(const ShippedStyle& style, const std::string& listName,
                          KEYASSIGNIMAGE* image, std::string* error) {
  GetDefaultKeyTable(image);
  // The functions that have keys at the start are noted before any change, for the comparison at
  // the end.
  const std::vector<std::set<int>> factory = KeyedFunctions(*image);
  CKeyAssignList list;
  list.bLoad(*image);
  // The line that last took a key from each (state, function): named when it took the last one.
  std::map<std::pair<int, int>, int> takenBy;
  for (const ShippedKeyChange& c : style.keys) {
    const std::string where = Where(listName, c.line) + style.file + ": " +
                              platform::Utf16ToUtf8(KeyStateHeading(c.state)) + ": ";
    if (c.func >= 0 && !IsKeyFuncValid(c.state, c.func)) {
      *error = where + FuncName(c.func) + " cannot run in this state";
      return false;
    }
    // A key is first taken from its present holder and then given to the new function. If it
    // already belongs to that function, nothing changes and no line is noted.
    const uint16_t holder = list.nGetAssigned(c.key, c.state, true);
    if (holder != kNoKey) {
      if (holder == c.func) continue;
      list.bRemove(CKeyAssignList::SlotFunc(0, holder), c.key, c.state, 1);
      takenBy[{c.state, holder}] = c.line;
    }
    // A negative function only frees the key.
    if (c.func < 0) continue;
    if (!list.bAssign(CKeyAssignList::SlotFunc(0, c.func), c.key, c.state, 1)) {
      *error = where + FuncName(c.func) + " already holds four keys";
      return false;
    }
  }
  // Rows that bSave does not write are left filled with 0xFF and do not keep factory contents.
  std::memset(image->rows, 0xFF, sizeof image->rows);
  if (!list.bSave(image)) {
    *error = listName + ": " + style.file + ": the key table does not hold together";
    return false;
  }
  const std::vector<std::set<int>> keyed = KeyedFunctions(*image);
  for (int s = 0; s < kKeyStates; ++s) {
    for (int func : factory[s]) {
      if (keyed[s].count(func)) continue;
      const auto taken = takenBy.find({s, func});
      *error = Where(listName, taken == takenBy.end() ? style.line : taken->second) + style.file +
               ": " + platform::Utf16ToUtf8(KeyStateHeading(s)) + ": " + FuncName(func) +
               " is left without a key (give it another one)";
      return false;
    }
  }
  return true;
}

bool WriteShippedStyle(const ShippedStyle& style, const std::string& listName,
                       const std::u16string& folder, std::string* error) {
  const std::u16string path = folder + u"/" + platform::Utf8ToUtf16(style.file);
  auto cannot = [&](const std::string& what) {
    *error = listName + ": " + style.file + ": " + what;
    return false;
  };
  auto keys = std::make_unique<KEYASSIGNIMAGE>();
  // Built before the file is touched, so a faulty key row leaves an existing file as it was.
  if (!BuildShippedKeyTable(style, listName, keys.get(), error)) return false;
  // Starts from an empty file, so no older values remain. The identity must follow first, because
  // bWriteRomajiTable refuses a file that is not a style file.
  platform::WriteFileAtomic(path, std::string());
  if (!bWriteStyleIdentity(path)) return cannot("cannot write the identity");
  if (!bWriteKeyTable(*keys, path)) return cannot("cannot write the key table");
  auto romaji = std::make_unique<ROMAJITBL>(DefaultRomajiTable());
  CRomajiTableEditor editor;
  editor.bAttach(romaji.get());
  for (const auto& [input, output] : style.romaji) {
    const std::string kana = platform::cp932::FromUtf16(platform::Utf8ToUtf16(output));
    // Mode 0 refuses a romaji that exists or conflicts with a factory entry, so the list can
    // extend the factory table but not override it.
    if (!editor.bAdd(input, kana, 0)) {
      *error = Where(listName, style.line) + style.file + ": cannot add the romaji entry " + input + "=" + output;
      return false;
    }
  }
  if (!bWriteRomajiTable(*romaji, path)) return cannot("cannot write the romaji table");
  DisplayColorModel colours;
  if (style.mono) colours.ApplyMonoStandard();
  colours.CommitDialogColors();
  if (!colours.bWriteStyleColors(path)) return cannot("cannot write the colours");
  const char16_t* flags[] = {u"９８標準カナキーへの機能割付", u"Ｍ式キーボード対応"};
  const bool set[] = {style.kana98, style.mKeyboard};
  for (int i = 0; i < 2; ++i) {
    // A flag that is off is not written at all; its key is simply absent.
    if (!set[i]) continue;
    if (!platform::Ok(platform::WriteProfileString(kStyleTableSection, flags[i], u"する", path))) {
      return cannot("cannot write a key flag");
    }
  }
  return true;
}

// Returns 0 on success and 1 on failure.
int MakeShippedStyles(const std::string& listPath, const std::u16string& folder, std::string* error) {
  std::ifstream in(listPath, std::ios::binary);
  if (!in) {
    *error = listPath + ": cannot be read";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<ShippedStyle> styles;
  // A mistake anywhere in the list is reported before the first file is written.
  if (!ParseShippedStyles(text.str(), listPath, &styles, error)) return 1;
  for (const ShippedStyle& style : styles) {
    if (!WriteShippedStyle(style, listPath, folder, error)) return 1;
  }
  return 0;
}

}  // namespace ovra::settings
