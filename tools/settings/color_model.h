// The display-colour model of the settings library: the eleven colour items of a style with
// their copies (dialog, current, loaded), the sixteen user colours, the colour slots the items
// refer to, the factory colours and the monochrome standard, and the style values "表示色"
// (layout D) and "ユーザ定義色" (layout U). Colours are 0xRRGGBB values here.
#pragma once

#include <cstdint>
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

}  // namespace ovra::settings
