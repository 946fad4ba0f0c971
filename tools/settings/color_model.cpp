/*
 * Holds the display colours of a style for the settings dialog and converts them to and from the
 * fixed-width hex texts of a style file. An item stores no RGB but the number of a slot in one
 * shared table, or a system colour index when its flag is set. Three copies of the items refer to
 * that table: dialog_ is edited, current_ is what gets written to a style, and loaded_ is what
 * current_ is compared with. bLoadStyleColors fills current_, a revert copies it to dialog_ and a
 * commit copies dialog_ back. ColorPickSession edits one item of dialog_ and can undo its change.
 */
#include "tools/settings/color_model.h"

#include <cstring>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "tools/settings/profile_keys.h"
#include "tools/settings/settings_text.h"
#include "tools/settings/style_file.h"

namespace ovra::settings {

namespace {

// The row number is the item number used in all the methods, while entry is the item's position in
// the colour text. Colours are 0xRRGGBB.
struct ItemInfo {
  const char16_t* text;
  int entry;
  uint32_t factoryChar, factoryBack;  // factoryBack of item 10: system colour 15
  uint32_t monoChar, monoBack;
};
// Entries are not consecutive: item 4 is entry 5 and item 10 is entry 32. Apart from the system
// index 15, each colour here is also a basic colour, so factory settings take up no extra slots.
constexpr ItemInfo kItems[kColorItems] = {
    {u"変換可能入力文字色", 0, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0x000000},
    {u"変換済み注目文節色", 1, 0x000000, 0x00FFFF, 0x000000, 0xFFFFFF},
    {u"変換文字色", 2, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0x000000},
    {u"未変換注目文節色", 3, 0xFFFFFF, 0x0000FF, 0x000000, 0xFFFFFF},
    {u"変換可能入力文字カーソル色", 5, 0xFFFFFF, 0x0000FF, 0x000000, 0xFFFFFF},
    {u"固定入力文字色", 6, 0xFF0000, 0xFFFFFF, 0xFFFFFF, 0x000000},
    {u"固定入力文字カーソル色", 7, 0xFFFFFF, 0xFF0000, 0x000000, 0xFFFFFF},
    {u"固定入力文節色", 8, 0xFFFFFF, 0xFF0000, 0x000000, 0xFFFFFF},
    {u"注目文節コメント色", 9, 0xFF0000, 0x00FFFF, 0x000000, 0xFFFFFF},
    {u"文節コメント色", 10, 0xFF0000, 0xFFFFFF, 0xFFFFFF, 0x000000},
    {u"ＯＶＲＡパレット背景色", 32, 0xFFFFFF, 15, 0xFFFFFF, 0xC0C0C0},
};
// Must stay equal to the row of the palette background in kItems, the one item whose factory
// background is a system colour.
constexpr int kPaletteItem = 10;
constexpr int kButtonFace = 15;

// The colour picker's basic colours, row by row.
constexpr uint32_t kBasicColors[48] = {
    0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF,
    0xFF0000, 0xFFFF00, 0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF,
    0x804040, 0xFF8040, 0x00FF00, 0x008080, 0x004080, 0x8080FF, 0x800040, 0xFF0080,
    0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0, 0x800080, 0x8000FF,
    0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,
    0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x400040, 0xFFFFFF,
};

// Two digits; a pair that is not hexadecimal reads as 0.
int HexByte(const std::string& s, size_t pos) {
  if (pos + 2 > s.size()) return 0;
  const int hi = HexDigit(s[pos]), lo = HexDigit(s[pos + 1]);
  return hi < 0 || lo < 0 ? 0 : hi * 16 + lo;
}

// Works from the highest digit down and keeps leading zeros, since the readers find values by
// fixed offsets: 15 with width 6 becomes 00000F.
void AppendUpperHex(std::string* out, uint32_t value, int width) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (width - 1); shift >= 0; shift -= 4) out->push_back(kDigits[(value >> shift) & 0xF]);
}

// Reads a flag or underline digit. A character other than 1, 2 or 3 counts as 0, which means plain
// RGB colours or no underline.
int Code(char c) { return c == '1' ? 1 : c == '2' ? 2 : c == '3' ? 3 : 0; }

// An unreadable file, a missing key and an empty value all give false and leave *value untouched.
bool ReadValue(const std::u16string& path, const char16_t* key, std::string* value) {
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(path))) return false;
  std::u16string v;
  if (!doc.GetString(kStyleTableSection, key, &v) || v.empty()) return false;
  *value = platform::cp932::FromUtf16(v);
  return true;
}

}  // namespace

// The slots must be filled before the first SetFactory, because FindOrAddColorSlot searches them
// by RGB. The three copies are set up first as well, since a search that runs out of slots reads
// them all.
DisplayColorModel::DisplayColorModel() {
  std::memset(slots_, 0, sizeof slots_);
  slots_[0] = {true, 0x000000};
  for (int i = 0; i < 48; ++i) slots_[1 + i] = {true, kBasicColors[i]};
  for (int i = 0; i < kUserColors; ++i) slots_[kFirstUserSlot + i] = {true, 0xFFFFFF};
  // These slots are marked used, and FindOrAddColorSlot does not search them: it looks at 1 to 48
  // and then from kFirstExtraSlot on.
  for (int i = kFirstSystemSlot; i < kFirstExtraSlot; ++i) slots_[i] = {true, 0};
  for (int i = 0; i < kColorItems; ++i) {
    for (DISPCOLORITEM* copy : {dialog_, current_, loaded_}) {
      copy[i] = {kItems[i].text, i, 0, 0, 0, 0, nullptr, 0};
    }
  }
  SetFactory(current_, false);
  SetFactory(dialog_, false);
  std::memcpy(loaded_, current_, sizeof loaded_);
  ResetUserColors();
  std::memcpy(userDialog_, userCurrent_, sizeof userDialog_);
}

const char16_t* DisplayColorModel::ItemText(int item) { return kItems[item].text; }
int DisplayColorModel::ItemEntry(int item) { return kItems[item].entry; }

// A new model has the factory colours in current_, the copy BuildDispColorText writes out, so the
// text does not depend on a model in use.
std::string DisplayColorModel::FactoryDispColorText() {
  DisplayColorModel m;
  return m.BuildDispColorText();
}

std::string DisplayColorModel::FactoryUserColorText() { return std::string(96, 'F'); }

// Tries the basic colours first, then takes the first extra slot that is free or already has this
// RGB. A result of 0 means no slot was left, never a match: black is found as basic slot 41. User
// slots are not searched; SetDialogUserColor can change their RGB, which would recolour an item
// that refers to them.
int DisplayColorModel::FindOrAddColorSlot(uint32_t rgb) {
  for (int s = 1; s <= 48; ++s) {
    if (slots_[s].rgb == rgb) return s;
  }
  // The first pass ends by freeing unused slots and the second tries again. If nothing could be
  // freed, the result is 0.
  for (int pass = 0; pass < 2; ++pass) {
    for (int s = kFirstExtraSlot; s < kColorSlots; ++s) {
      if (!slots_[s].used || slots_[s].rgb == rgb) {
        slots_[s] = {true, rgb};
        return s;
      }
    }
    // Every extra slot is taken: give back those that no copy refers to any more, so that a
    // long session of loading styles does not run out and turn colours black.
    bool referred[kColorSlots] = {};
    // A value is a slot number only while its system flag is 0; a system index must not keep a
    // slot in use. The bounds protect referred from a value outside the table.
    for (const DISPCOLORITEM* copy : {dialog_, current_, loaded_}) {
      for (int i = 0; i < kColorItems; ++i) {
        if (!copy[i].charSystem && copy[i].charColor >= 0 && copy[i].charColor < kColorSlots) {
          referred[copy[i].charColor] = true;
        }
        if (!copy[i].backSystem && copy[i].backColor >= 0 && copy[i].backColor < kColorSlots) {
          referred[copy[i].backColor] = true;
        }
      }
    }
    for (int s = kFirstExtraSlot; s < kColorSlots; ++s) {
      if (!referred[s]) slots_[s].used = false;
    }
  }
  return 0;
}

// In mono the palette background is a plain RGB, C0C0C0, instead of the button face, so both
// branches have to write the flag along with the value.
void DisplayColorModel::SetFactory(DISPCOLORITEM* items, bool mono) {
  for (int i = 0; i < kColorItems; ++i) {
    const ItemInfo& info = kItems[i];
    items[i].charColor = FindOrAddColorSlot(mono ? info.monoChar : info.factoryChar);
    items[i].charSystem = 0;
    if (i == kPaletteItem && !mono) {
      items[i].backColor = kButtonFace;
      items[i].backSystem = 1;
    } else {
      items[i].backColor = FindOrAddColorSlot(mono ? info.monoBack : info.factoryBack);
      items[i].backSystem = 0;
    }
    items[i].underline = 0;
  }
}

// Leaves userDialog_ and the user slots alone; the constructor copies the result to userDialog_
// itself.
void DisplayColorModel::ResetUserColors() {
  for (int i = 0; i < kUserColors; ++i) userCurrent_[i] = userLoaded_[i] = 0xFFFFFF;
}

// An entry has 14 characters: a flag digit (1 text, 2 background, 3 both are system colours), six
// hex digits of background, an underline digit and six hex digits of text colour. 0FFFFFF00000FF
// is blue text on white without underline. Entry 5 starts at 70.
void DisplayColorModel::ParseDispColorText(const std::string& text, DISPCOLORITEM* target) {
  for (int i = 0; i < kColorItems; ++i) {
    const size_t at = 14 * static_cast<size_t>(kItems[i].entry);
    // A text that ends before an entry leaves the item as it was.
    if (at + 14 > text.size()) continue;
    const int flags = Code(text[at]);
    const int underline = Code(text[at + 7]);
    DISPCOLORITEM& item = target[i];
    item.charSystem = (flags & 1) != 0;
    item.backSystem = (flags & 2) != 0;
    auto color = [&](size_t pos, bool system) {
      // A system colour uses just the last two digits: in 200000F0FFFFFF the background 00000F
      // gives index 15. An RGB is turned into a slot number.
      const int r = HexByte(text, pos), g = HexByte(text, pos + 2), b = HexByte(text, pos + 4);
      return system ? b : FindOrAddColorSlot(static_cast<uint32_t>(r << 16 | g << 8 | b));
    };
    // Stored before the text colour is looked up: if that search frees unused slots, the slot just
    // taken for the background must already count as referred to.
    item.backColor = color(at + 1, item.backSystem);
    item.underline = underline;
    item.charColor = color(at + 8, item.charSystem);
  }
}

// Takes as many whole groups of six digits as the text has, and the remaining colours stay as they
// were. A text of 20 characters sets three colours, the last two characters being ignored.
void DisplayColorModel::ReadUserColorText(const std::string& text) {
  for (int n = 0; n < kUserColors && 6 * static_cast<size_t>(n) + 6 <= text.size(); ++n) {
    const size_t at = 6 * static_cast<size_t>(n);
    const uint32_t rgb = static_cast<uint32_t>(HexByte(text, at) << 16 | HexByte(text, at + 2) << 8 |
                                               HexByte(text, at + 4));
    slots_[kFirstUserSlot + n].rgb = rgb;
    userDialog_[n] = rgb;
    // While editorRunning_ is set, the new colours reach only the slots and the dialog copy, so
    // RevertUserColors can still go back to userCurrent_.
    if (!editorRunning_) userCurrent_[n] = userLoaded_[n] = rgb;
  }
}

// The user colours are read first, so a style without the second value returns false with its user
// colours already taken over. The items go to current_ only; RevertDialogColors and SnapshotColors
// bring dialog_ and loaded_ up to it.
bool DisplayColorModel::bLoadStyleColors(const std::u16string& path) {
  if (!platform::FileExists(path) || !bIsStyleFile(path)) return false;
  std::string user, disp;
  if (!ReadValue(path, u"ユーザ定義色", &user)) return false;
  ReadUserColorText(user);
  if (!ReadValue(path, u"表示色", &disp)) return false;
  ParseDispColorText(disp, current_);
  return true;
}

// Makes the items of current_ the state bColorsModified compares with; the user colours are not
// part of it.
void DisplayColorModel::SnapshotColors(bool reset) {
  if (reset) {
    SetFactory(current_, false);
    SetFactory(dialog_, false);
  }
  std::memcpy(loaded_, current_, sizeof loaded_);
}

// Compares slot numbers rather than RGB values. The system flags are compared as true or false
// because any value but 0 counts as set.
bool DisplayColorModel::bColorsModified() const {
  for (int i = 0; i < kColorItems; ++i) {
    const DISPCOLORITEM& a = current_[i];
    const DISPCOLORITEM& b = loaded_[i];
    if (a.charColor != b.charColor || a.backColor != b.backColor ||
        (a.charSystem != 0) != (b.charSystem != 0) || (a.backSystem != 0) != (b.backSystem != 0) ||
        a.underline != b.underline) {
      return true;
    }
  }
  return std::memcmp(userCurrent_, userLoaded_, sizeof userCurrent_) != 0;
}

// Entries without an item get the filler, so what an earlier text held there is not carried over.
// The order inside an entry has to match ParseDispColorText: the factory palette item gives
// 200000F0FFFFFF.
std::string DisplayColorModel::BuildDispColorText() const {
  std::string entries[40];
  for (std::string& e : entries) e = kEmptyColourEntry;
  for (int i = 0; i < kColorItems; ++i) {
    const DISPCOLORITEM& item = current_[i];
    std::string e;
    e += static_cast<char>('0' + (item.backSystem ? 2 : 0) + (item.charSystem ? 1 : 0));
    auto color = [&](int value, bool system) {
      const uint32_t v = system ? static_cast<uint32_t>(value)
                                : slots_[value >= 0 && value < kColorSlots ? value : 0].rgb;
      AppendUpperHex(&e, v, 6);
    };
    color(item.backColor, item.backSystem != 0);
    // The mask keeps the underline to one digit; a second character would shift all that follows
    // it.
    e += static_cast<char>('0' + (item.underline & 7));
    color(item.charColor, item.charSystem != 0);
    entries[kItems[i].entry] = e;
  }
  std::string out;
  for (const std::string& e : entries) out += e;
  return out;
}

// Reads the slots and not userCurrent_, so it gives the colours that SetDialogUserColor,
// ReadUserColorText or RevertUserColors last put there.
std::string DisplayColorModel::BuildUserColorText() const {
  std::string out;
  for (int i = 0; i < kUserColors; ++i) AppendUpperHex(&out, slots_[kFirstUserSlot + i].rgb, 6);
  return out;
}

// A missing file, one that is not a style, or a probe result other than 0 ends the call before
// anything is loaded.
bool DisplayColorModel::bWriteStyleColors(const std::u16string& path) const {
  if (!platform::FileExists(path) || !bIsStyleFile(path) || nProbeFileWritable(path) != 0) {
    return false;
  }
  // Both values in one save: a failure leaves the style as it was.
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(path))) return false;
  if (!doc.SetString(kStyleTableSection, u"表示色", platform::cp932::ToUtf16(BuildDispColorText())) ||
      !doc.SetString(kStyleTableSection, u"ユーザ定義色",
                     platform::cp932::ToUtf16(BuildUserColorText()))) {
    return false;
  }
  return platform::Ok(doc.Save(path));
}

// The factory texts come from outside this model's state, so its own colours neither affect the
// result nor change.
bool DisplayColorModel::bWriteFactoryColors(const std::u16string& path) {
  if (nProbeFileWritable(path) != 0) return false;
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(path))) return false;
  doc.SetString(kStyleTableSection, u"表示色", platform::cp932::ToUtf16(FactoryDispColorText()));
  doc.SetString(kStyleTableSection, u"ユーザ定義色",
                platform::cp932::ToUtf16(FactoryUserColorText()));
  return platform::Ok(doc.Save(path));
}

void DisplayColorModel::CommitDialogColors() { std::memcpy(current_, dialog_, sizeof current_); }
void DisplayColorModel::RevertDialogColors() { std::memcpy(dialog_, current_, sizeof dialog_); }

// The slots need no update here, since they received the dialog's colours when userDialog_ did.
void DisplayColorModel::CommitUserColors() {
  std::memcpy(userCurrent_, userDialog_, sizeof userCurrent_);
}

void DisplayColorModel::RevertUserColors() {
  std::memcpy(userDialog_, userCurrent_, sizeof userDialog_);
  // Editing wrote the dialog's colours straight into the slots, so restoring the copy alone would
  // leave the changed colours in use.
  for (int i = 0; i < kUserColors; ++i) slots_[kFirstUserSlot + i].rgb = userCurrent_[i];
}

// Both standards change dialog_ only; current_ follows with CommitDialogColors.
void DisplayColorModel::ApplyColorStandard() { SetFactory(dialog_, false); }
void DisplayColorModel::ApplyMonoStandard() { SetFactory(dialog_, true); }

// Fills the dialog copies only. False means the file does not exist: one that is no style or lacks
// a value gives the standard item colours and true. If only the second value is missing, the user
// colours already read stay in the dialog.
bool DisplayColorModel::bLoadColorsFromOtherStyle(const std::u16string& path) {
  if (!platform::FileExists(path)) return false;
  std::string user, disp;
  if (bIsStyleFile(path) && ReadValue(path, u"ユーザ定義色", &user)) {
    if (user.size() > 1023) user.resize(1023);
    const bool saved = editorRunning_;
    editorRunning_ = true;  // picker and dialog copies only
    ReadUserColorText(user);
    editorRunning_ = saved;
    if (ReadValue(path, u"表示色", &disp)) {
      ParseDispColorText(disp, dialog_);
      return true;
    }
  }
  ApplyColorStandard();
  return true;
}

// A slot number outside the table falls back to slot 0, black.
uint32_t DisplayColorModel::ItemColor(int item, bool background, SystemColors& system) const {
  const DISPCOLORITEM& it = dialog_[item];
  const bool isSystem = background ? it.backSystem != 0 : it.charSystem != 0;
  const int value = background ? it.backColor : it.charColor;
  if (isSystem) return system.Get(value);
  return slots_[value >= 0 && value < kColorSlots ? value : 0].rgb;
}

// kItems has the index 15 as palette background, which is no RGB, so a fixed grey is returned
// instead.
uint32_t DisplayColorModel::FactoryRgb(int item, bool background) {
  if (item == kPaletteItem && background) return 0xC0C0C0;
  return background ? kItems[item].factoryBack : kItems[item].factoryChar;
}

// The same test as bColorsModified, but between what the dialog shows and what is committed.
bool DisplayColorModel::bDialogDiffers() const {
  for (int i = 0; i < kColorItems; ++i) {
    const DISPCOLORITEM& a = dialog_[i];
    const DISPCOLORITEM& b = current_[i];
    if (a.charColor != b.charColor || a.backColor != b.backColor ||
        (a.charSystem != 0) != (b.charSystem != 0) || (a.backSystem != 0) != (b.backSystem != 0) ||
        a.underline != b.underline) {
      return true;
    }
  }
  return std::memcmp(userDialog_, userCurrent_, sizeof userDialog_) != 0;
}

// Leaves out only the edited side of this item in dialog_. With background true, the item's own
// text colour still counts, and so do both its colours in current_ and loaded_.
bool DisplayColorModel::bSlotShared(int slot, int item, bool background) const {
  for (const DISPCOLORITEM* copy : {dialog_, current_, loaded_}) {
    for (int i = 0; i < kColorItems; ++i) {
      const bool self = copy == dialog_ && i == item;
      if ((!self || background) && !copy[i].charSystem && copy[i].charColor == slot) return true;
      if ((!self || !background) && !copy[i].backSystem && copy[i].backColor == slot) return true;
    }
  }
  return false;
}

// The slot changes at once, before a commit, so items that refer to it show the new colour right
// away.
void DisplayColorModel::SetDialogUserColor(int i, uint32_t rgb) {
  userDialog_[i] = rgb;
  slots_[kFirstUserSlot + i].rgb = rgb;
}

// --- One item in the colour dialog --------------------------------------------------------------

ColorPickSession::ColorPickSession(DisplayColorModel& model, int item, SystemColors& system)
    : model_(model), item_(item) {
  // Captures this, so a copied session would still search through the original object.
  findSlot = [this](uint32_t rgb) { return model_.FindOrAddColorSlot(rgb); };
  opened_ = model_.dialogItem(item);
  rgb_[0] = model_.ItemColor(item, false, system);
  rgb_[1] = model_.ItemColor(item, true, system);
  // -1 marks a side that opened with a system colour and so has no slot that bApply could
  // overwrite.
  openSlot_[0] = opened_.charSystem ? -1 : opened_.charColor;
  openSlot_[1] = opened_.backSystem ? -1 : opened_.backColor;
}

// A system value of 0 or more picks that system colour; a negative one means rgb is used. On false
// the item is unchanged.
bool ColorPickSession::bApply(uint32_t rgb, int system) {
  DISPCOLORITEM& it = model_.dialogItem(item_);
  int32_t& value = background_ ? it.backColor : it.charColor;
  int32_t& flag = background_ ? it.backSystem : it.charSystem;
  if (system >= 0) {
    flag = 1;
    value = system;
  } else {
    int slot = findSlot(rgb);
    if (slot <= 0) {
      // Every slot is taken. The slot this colour used may take the RGB only when no other
      // colour (of this item, another item or another copy) shows it: a shared slot would
      // change them all, basic colours included.
      const int own = openSlot_[background_ ? 1 : 0];
      // The lower bound also turns away -1 and the basic and system slots.
      if (own < kFirstExtraSlot || model_.bSlotShared(own, item_, background_)) return false;
      // Repeated picks into the same slot must not save again, or Cancel would restore a colour
      // picked during the session.
      if (writtenSlot_ < 0) {
        writtenSlot_ = own;
        writtenRgb_ = model_.SlotColor(own);
      }
      model_.SetSlotColor(own, rgb);
      slot = own;
    }
    flag = 0;
    value = slot;
  }
  // Kept for a system colour too, where the item itself holds just the index.
  rgb_[background_ ? 1 : 0] = rgb;
  return true;
}

void ColorPickSession::SetUnderline(int underline) { model_.dialogItem(item_).underline = underline; }

// Items hold slot numbers, so putting the item back does not undo an overwritten slot; its RGB is
// restored as well. Clearing writtenSlot_ makes a second Cancel leave the slots alone.
void ColorPickSession::Cancel() {
  model_.dialogItem(item_) = opened_;
  if (writtenSlot_ >= 0) model_.SetSlotColor(writtenSlot_, writtenRgb_);
  writtenSlot_ = -1;
}

}  // namespace ovra::settings
