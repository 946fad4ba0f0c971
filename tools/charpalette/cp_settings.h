// The palette's settings: section "文字パレット" of the settings file, read and written only
// when the file is the suite's ("IDCode" beginning with "OVRA", "Version" "5.00"). With no
// usable file every read gives its default and every write is skipped.
#pragma once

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

// Whether IDCode (7 bytes kept) and Version (5 bytes kept) name a settings file of this
// palette.
bool CpIsPaletteEnvFile(const std::u16string& idCode, const std::u16string& version);

// "%d,%d" pairs; false when the text is not two numbers.
bool CpParsePair(const std::u16string& text, int* a, int* b);
std::u16string CpFormatPair(int a, int b);

}  // namespace ovra::cp
