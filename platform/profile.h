// INI ("private profile") files with the behaviour of the Win32 private-profile functions,
// one portable implementation for both builds.
//
// Files are Shift-JIS (code page 932) unless they begin with a UTF-16LE byte-order mark, and
// are written back in the encoding they were read in (new files are Shift-JIS). Section and
// key names match case-insensitively for ASCII letters; spaces around names and values are
// ignored, and a value enclosed in matching double or single quotes loses them on reading.
// A missing file, section or key gives the default. Lines that are not "key=value" or
// "[section]" (comments, blank lines) are kept as they are when the file is rewritten; a line
// beginning with ';' is a comment even when it holds '='. When a section or key appears twice,
// the first one is read and written; deleting removes every copy.
// Writes replace the file atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"

namespace platform {

class ProfileDocument {
 public:
  enum class Encoding { kCp932, kUtf16Le };

  // A missing file loads as an empty document (and is not an error).
  Err Load(const std::u16string& path);
  Err Save(const std::u16string& path) const;
  void Parse(const std::string& bytes);
  std::string Serialize() const;

  bool GetString(const std::u16string& section, const std::u16string& key,
                 std::u16string* value) const;
  // The integer reading of GetPrivateProfileInt: optional sign, decimal digits or a 0x, 0o or
  // 0b prefix, up to the first character that is not a digit; the default when the key is
  // missing or its value empty.
  int GetInt(const std::u16string& section, const std::u16string& key, int def) const;
  std::vector<std::u16string> SectionNames() const;
  std::vector<std::u16string> SectionKeys(const std::u16string& section) const;
  bool HasSection(const std::u16string& section) const;

  // Adds or replaces a key (a new section goes at the end, a new key after the last key line
  // of its section). Returns false and changes nothing when the text cannot be stored so that
  // it reads back the same: a line break or NUL in any part, a key name that contains '=' or
  // begins with ';' or '[', or (in a Shift-JIS file) a character without a code page 932 form.
  bool SetString(const std::u16string& section, const std::u16string& key,
                 const std::u16string& value);
  void DeleteKey(const std::u16string& section, const std::u16string& key);
  void DeleteSection(const std::u16string& section);

  Encoding encoding() const { return encoding_; }

 private:
  struct Line {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::u16string raw;    // the line as read (without line end)
    std::u16string name;   // section or key name, trimmed
    std::u16string value;  // key value, trimmed, quotes kept
    std::string bytes;     // Shift-JIS files: the line's bytes, written back as they are
  };
  int FindSection(const std::u16string& section) const;  // index of the section line, -1
  int SectionEnd(int section_line) const;                 // index after its last line
  int FindKey(int section_line, const std::u16string& key) const;

  std::vector<Line> lines_;
  Encoding encoding_ = Encoding::kCp932;
};

// Free functions shaped like the Win32 calls (each loads and, for writes, saves the file).
std::u16string GetProfileString(const std::u16string& section, const std::u16string& key,
                                const std::u16string& def, const std::u16string& file);
int GetProfileInt(const std::u16string& section, const std::u16string& key, int def,
                  const std::u16string& file);
std::vector<std::u16string> GetProfileSectionNames(const std::u16string& file);
std::vector<std::u16string> GetProfileSectionKeys(const std::u16string& section,
                                                  const std::u16string& file);
// key == nullptr deletes the section; value == nullptr deletes the key. kInvalidArgument (and
// the file untouched) when SetString would refuse the text; a file that exists but cannot be
// read is not rewritten.
Err WriteProfileString(const std::u16string& section, const char16_t* key, const char16_t* value,
                       const std::u16string& file);

}  // namespace platform
