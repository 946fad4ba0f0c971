// Reading the settings file and the current style into the shared settings block, and writing
// back the window placements and the few state items the module owns.
//
// The settings file (one per profile) and the default settings file are INI files; a file
// whose section "環境" lacks "IDCode" beginning with "OVRA" and "Version" = "5.00" counts as
// empty, so that every item takes its default. The style file named by the settings file's
// section "スタイル" holds the key assignment, colours and romaji table.
#pragma once

#include <string>

#include "common/settings_block.h"

namespace ovra::imm {

struct EnvLoadOptions {
  // The default settings file ("ovra13w.ini" in the Windows folder): the macro-controller
  // entries are read from it.
  std::u16string defaultEnvFile;
  // The keyboard type found at start-up, which replaces an unknown one from the file.
  int detectedKeyboardType = -1;
  // Whether a Shift-JIS font of a face name exists (the UI side knows the fonts); null keeps
  // the click palette's font name as the file gives it.
  bool (*fontExists)(const std::u16string& face) = nullptr;

  // The options of this process: the default file from the Windows folder, the keyboard type
  // from the system.
  static EnvLoadOptions ForThisProcess();
};

// Reads the whole settings file (path at +4) and the current style into the block.
void LoadEnvSettings(SETTINGSBLOCK* block, const EnvLoadOptions& options);

// Placement readers, each over its group of items and its record of the block, from the
// current settings file.
void ReadToolBarSettings(SETTINGSBLOCK* block);     // +1564 (defaults unless the file's own)
void ReadWidthLearnSettings(SETTINGSBLOCK* block);  // +67508
void ReadCandWndSettings(SETTINGSBLOCK* block);     // +1644
void ReadGuideWndSettings(SETTINGSBLOCK* block);    // +1668
void ReadCommentWndSettings(SETTINGSBLOCK* block);  // +1680
void ReadHomonymWndSettings(SETTINGSBLOCK* block);  // +67456
void ReadClickPaletteSettings(SETTINGSBLOCK* block, const EnvLoadOptions& options);  // +1700
void ReadHandwritingSettings(SETTINGSBLOCK* block);  // +67404
// LoadEnvSettings and every placement reader, in the order of a full load.
void LoadAllEnvSettings(SETTINGSBLOCK* block, const EnvLoadOptions& options);

// Placement writers. Each writes its group into the current settings file; SaveEnvSettings
// runs the chosen ones over one rewrite of the file. The tool-bar writer first repairs the
// file's identity and writes nothing when the file belongs to something else.
enum EnvSaveGroup : unsigned {
  kSaveToolBar = 0x001,
  kSaveWidthLearn = 0x002,
  kSaveCandWnd = 0x004,
  kSaveGuideWnd = 0x008,
  kSaveCommentWnd = 0x010,
  kSaveClickPalette = 0x020,
  kSaveHandwriting = 0x040,
  kSaveHomonymWnd = 0x080,
  kSaveMakeDefault = 0x100,
  // What a process saves when it leaves, and what the module's destroy entry saves.
  kSaveAtDetach = 0x1FF,
  kSaveAtDestroy = kSaveToolBar | kSaveWidthLearn | kSaveCandWnd | kSaveClickPalette |
                   kSaveHandwriting | kSaveMakeDefault,
};
bool SaveEnvSettings(const SETTINGSBLOCK* block, unsigned groups);
bool SaveToolBarSettings(const SETTINGSBLOCK* block);

// Narrow (code page 932) texts of the block <-> UTF-16.
std::u16string BlockText(const char* text, size_t capacity);
// Copies text into a narrow field of capacity bytes: at most capacity - 1 bytes, cut at a
// character boundary, zero-terminated.
void SetBlockText(char* field, size_t capacity, const std::u16string& text);
void SetBlockTextW(char16_t* field, size_t capacity, const std::u16string& text);

}  // namespace ovra::imm
