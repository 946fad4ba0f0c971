// The display-colour model of the settings library: the eleven colour items of a style with
// their copies (dialog, current, loaded), the sixteen user colours, the colour slots the items
// refer to, the factory colours and the monochrome standard, and the style values "表示色"
// (layout D) and "ユーザ定義色" (layout U). Colours are 0xRRGGBB values here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ovra::settings {

constexpr int kColorItems = 11;
constexpr int kColorSlots = 200;
constexpr int kUserColors = 16;
constexpr int kFirstUserSlot = 49;
constexpr int kFirstSystemSlot = 65;
constexpr int kFirstExtraSlot = 86;

// The platform's system colours (GetSysColor); the next issue binds the real one.
struct SystemColors {
  virtual ~SystemColors() = default;
  virtual uint32_t Get(int index) = 0;  // 0xRRGGBB
};

using ColorSamplePainter = void (*)(void* window, int item);

struct DISPCOLORITEM {
  const char16_t* text;
  int32_t item;
  int32_t charColor;   // slot, or a system colour number when charSystem
  int32_t backColor;   // slot, or a system colour number when backSystem
  int32_t charSystem;
  int32_t backSystem;
  ColorSamplePainter painter;
  int32_t underline;   // 0 none, 1 thin, 2 dotted, 3 thick
};

class DisplayColorModel {
 public:
  DisplayColorModel();

  // The list text and the layout D entry of an item.
  static const char16_t* ItemText(int item);
  static int ItemEntry(int item);
  // The factory texts.
  static std::string FactoryDispColorText();
  static std::string FactoryUserColorText();

  void ResetUserColors();
  bool bLoadStyleColors(const std::u16string& path);
  void SnapshotColors(bool reset);
  bool bColorsModified() const;
  std::string BuildDispColorText() const;
  std::string BuildUserColorText() const;
  bool bWriteStyleColors(const std::u16string& path) const;
  static bool bWriteFactoryColors(const std::u16string& path);
  void CommitDialogColors();
  void RevertDialogColors();
  void CommitUserColors();
  void RevertUserColors();
  void ApplyColorStandard();
  void ApplyMonoStandard();
  bool bLoadColorsFromOtherStyle(const std::u16string& path);
  // The item's colour in the dialog copy.
  uint32_t ItemColor(int item, bool background, SystemColors& system) const;
  // The factory colour of an item's character or background as RGB (item 10's background, a
  // system colour among the factory colours, as C0C0C0).
  static uint32_t FactoryRgb(int item, bool background);
  // Whether the dialog copy differs from the current copy (any colour, flag or underline, or a
  // user colour): what the colour editor's OK has to save.
  bool bDialogDiffers() const;
  // Whether any copy other than the dialog copy's item colour (item, background) refers to the
  // slot: such a slot is shared, and writing another RGB into it would change them all.
  bool bSlotShared(int slot, int item, bool background) const;
  void SetSlotColor(int slot, uint32_t rgb) { slots_[slot].rgb = rgb; }
  // The dialog user colours (what the colour picker offers as its custom colours); setting one
  // sets the picker copy too.
  uint32_t dialogUserColor(int i) const { return userDialog_[i]; }
  void SetDialogUserColor(int i, uint32_t rgb);

  // While the colour editor runs, user colours read go to the picker and dialog copies only.
  void SetEditorRunning(bool running) { editorRunning_ = running; }

  // Slots: the slot of an RGB value (basic colours first, then the extra slots; slots no copy
  // refers to are taken back when all are in use); 0 (black) only when every extra slot is
  // referred to.
  int FindOrAddColorSlot(uint32_t rgb);
  uint32_t SlotColor(int slot) const { return slots_[slot].rgb; }

  DISPCOLORITEM& dialogItem(int i) { return dialog_[i]; }
  const DISPCOLORITEM& currentItem(int i) const { return current_[i]; }
  uint32_t currentUserColor(int i) const { return userCurrent_[i]; }
  uint32_t pickerUserColor(int i) const { return slots_[kFirstUserSlot + i].rgb; }

  void ParseDispColorText(const std::string& text, DISPCOLORITEM* target);
  void ReadUserColorText(const std::string& text);

 private:
  struct Slot {
    bool used;
    uint32_t rgb;
  };
  void SetFactory(DISPCOLORITEM* items, bool mono);

  Slot slots_[kColorSlots];
  DISPCOLORITEM dialog_[kColorItems];
  DISPCOLORITEM current_[kColorItems];
  DISPCOLORITEM loaded_[kColorItems];
  uint32_t userDialog_[kUserColors];
  uint32_t userCurrent_[kUserColors];
  uint32_t userLoaded_[kUserColors];
  bool editorRunning_ = false;
};

// One item's colours as the colour dialog edits them: each pick goes into the dialog copy at
// once, and Cancel puts back exactly what the item held when the dialog opened.
class ColorPickSession {
 public:
  ColorPickSession(DisplayColorModel& model, int item, SystemColors& system);

  int item() const { return item_; }
  // The colour picks go to: the character colour, or the background colour.
  void SetArea(bool background) { background_ = background; }
  bool background() const { return background_; }
  // Applies a colour to the area: a system colour (system >= 0), or the RGB through a colour
  // slot. With no slot to be had, the slot the area used at opening takes the RGB, but only
  // when nothing else refers to it; otherwise false and the item keeps its colour.
  bool bApply(uint32_t rgb, int system);
  // The RGB a pick gave the area (at opening: the item's colours as shown).
  uint32_t Rgb(bool background) const { return rgb_[background ? 1 : 0]; }
  void SetUnderline(int underline);
  // The item's colours, flags and underline as at opening, and any slot written into its RGB.
  void Cancel();

  // Where a plain colour finds its slot (the model's FindOrAddColorSlot unless replaced).
  std::function<int(uint32_t)> findSlot;

 private:
  DisplayColorModel& model_;
  int item_;
  bool background_ = false;
  DISPCOLORITEM opened_;
  uint32_t rgb_[2];
  int openSlot_[2];  // the slot of each colour at opening, -1 for a system colour
  int writtenSlot_ = -1;
  uint32_t writtenRgb_ = 0;
};

}  // namespace ovra::settings
