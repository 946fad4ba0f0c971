// The palette's settings: section "文字パレット" of the settings file, read and written only
// when the file is the suite's ("IDCode" beginning with "OVRA", "Version" "5.00"). With no
// usable file every read gives its default and every write is skipped.
#pragma once

#include <cstdint>
#include <string>

namespace ovra::cp {

extern const char16_t kPaletteSection[];   // "文字パレット"
extern const char16_t kEnvSection[];       // "環境"

class CpSettings {
 public:
  // Takes the settings file: a file that exists is kept only when it passes the identity
  // check; a missing one is created with the identity "OVRA13", "5.00", "1.00". An empty path
  // means no settings file.
  void Init(const std::u16string& envFilePath);
  bool HasFile() const { return !path_.empty(); }
  const std::u16string& Path() const { return path_; }

  // CpReadIni / CpWriteIni.
  std::u16string Read(const std::u16string& key, const std::u16string& def) const;
  void Write(const std::u16string& key, const std::u16string& value) const;
  // "する" / "しない" options: anything other than the opposite word keeps the default.
  bool ReadOption(const std::u16string& key, bool def) const;
  void WriteOption(const std::u16string& key, bool on) const;
  // A key of section "環境".
  std::u16string ReadEnv(const std::u16string& key) const;

 private:
  std::u16string path_;
};

// The options of section "文字パレット" the palette reads once, when its main dialog starts.
struct CpOptions {
  bool stayOnTop = false;            // "最前面表示"
  bool autoZoom = false;             // "自動拡大表示"
  // Bit 0 suppresses the font information of Japanese fonts, bit 1 that of Western fonts
  // ("和文フォント情報出力", "欧文フォント情報出力").
  uint8_t fontInfoMask = 0;
  bool keepCommitted = true;         // "確定文字保存"
  bool kanjiSearchExtended = true;   // "漢字検索範囲拡張"
  bool unicodeAllFonts = true;       // "Unicode表全フォントロード"
};
CpOptions CpReadOptions(const CpSettings& settings);

// Whether IDCode (7 bytes kept) and Version (5 bytes kept) name a settings file of this
// palette.
bool CpIsPaletteEnvFile(const std::u16string& idCode, const std::u16string& version);

// "%d,%d" pairs; false when the text is not two numbers.
bool CpParsePair(const std::u16string& text, int* a, int* b);
std::u16string CpFormatPair(int a, int b);

}  // namespace ovra::cp
