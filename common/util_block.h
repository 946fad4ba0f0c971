// The utility block that the settings library, the dictionary utility, the AI dictionary
// trainer and the string box all link: half-width to full-width conversion of Shift-JIS text
// with the JIS / Shift-JIS code arithmetic, file-name and file checks, and the small string
// and number helpers. Texts are Shift-JIS bytes (code page 932). The browse dialogs are in
// win32/util_browse.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovra::ut {

// Substitutions a linking program may enable for the full-width partner of three symbols
// (the settings library never does): ~ gives ～ instead of ￣, ` gives ‘ instead of ｀, * gives
// ※ instead of ＊.
constexpr unsigned kUtSubstTilde = 0x1;
constexpr unsigned kUtSubstGrave = 0x2;
constexpr unsigned kUtSubstAsterisk = 0x4;

bool bUtIsDbcsLead(uint8_t b);

// Half-width text (with following voiced / semi-voiced marks) to full-width Shift-JIS: two bytes,
// high byte first, per converted character; toHiragana 0 gives katakana, 1 hiragana. Stops at
// length bytes or a NUL. A byte with no full-width form becomes the full-width blank. out must
// hold 2 x length bytes; returns the bytes written.
int nUtConvKanaWidth(int toHiragana, const uint8_t* text, int length, uint8_t* out,
                     unsigned substitutions = 0);

// One half-width character: code = character | mark << 8 (mark 0x20, 0xDE or 0xDF; 0 is read
// as 0x20). Returns the JIS code, 0 when there is no full-width form.
uint16_t nUtHalfToJis(uint16_t code, int toHiragana);
// A JIS code to its half-width form: character | mark << 8 (mark 0x20 when none); 0xFFFF when
// the character has no half-width form.
uint16_t nUtJisToHalf(uint16_t jis);
uint16_t nUtJisToSjis(uint16_t jis);
uint16_t nUtSjisToJis(uint16_t sjis);

// Files. Paths are Shift-JIS texts, as every caller of the block holds them.
struct UtFileSystem {
  virtual ~UtFileSystem() = default;
  virtual bool DirectoryExists(const std::string& path) = 0;
  // 0 opened for reading, 1 failed, 3 sharing violation.
  virtual int TryOpenForReading(const std::string& path) = 0;
  // Whether the type of the drive or share root can be determined.
  virtual bool DriveKnown(const std::string& root) = 0;
};
// The file system of the platform layer.
UtFileSystem& UtDefaultFileSystem();

// 0 the file opens for reading; 1 it does not and its drive is known; 2 it does not and the
// drive type cannot be determined; 3 it exists but is locked.
int nUtCheckFile(const std::string& path, UtFileSystem& fs = UtDefaultFileSystem());
// True when path cannot name a new or existing file: not absolute, no file title, a reserved
// device name before the first dot, an existing folder, or a folder part that does not exist.
bool bUtIsBadFileName(const std::string& path, UtFileSystem& fs = UtDefaultFileSystem());
// Position of the last backslash, skipping the trail bytes of double-byte characters.
bool bUtFindLastBackslash(const std::string& text, size_t* pos);

// File wrappers. Handles are small positive numbers; kUtInvalidHandle when none. Paths are
// Shift-JIS. Modes of nUtOpenFile: 1 read with read sharing, 2 write exclusive, 3 read and
// write exclusive, all on existing files only; error 1 for any other mode or failure, 3 for a
// sharing violation. nUtCreateFile accepts mode 10 only (read and write, always created anew).
constexpr intptr_t kUtInvalidHandle = -1;
intptr_t nUtOpenFile(const std::string& path, int mode, int* error);
intptr_t nUtCreateFile(const std::string& path, int mode, int* error);
int nUtCloseFile(intptr_t handle);  // 0, or -1
// Bytes moved (also stored back into *size), or -1.
int nUtReadFile(intptr_t handle, void* buffer, uint32_t* size);
int nUtWriteFile(intptr_t handle, const void* buffer, uint32_t* size);
// method 0 from the start, 1 from the current position, 2 from the end; the new position, or
// -1 (and the position unchanged) when it would fall before the start.
int64_t nUtSeekFile(intptr_t handle, int64_t distance, int method);
int nUtDeleteFile(const std::string& path);  // 0 deleted, 1 failed

// The folder a browse dialog opens in: the drive and folder of start, or the install folder
// (with a trailing backslash) when start is empty; then the nearest existing folder upwards,
// returned with its trailing backslash (a drive root as "C:\"); empty when none exists.
std::string UtBrowseStartFolder(const std::string& start, const std::string& installFolder,
                                UtFileSystem& fs = UtDefaultFileSystem());

// Strings and numbers.
// Copies at most n bytes of src (and a NUL, so dst holds n + 1), never splitting a double-byte
// character. Returns dst.
char* UtMbsNCpy(char* dst, const char* src, size_t n);
// Byte compare, -1 / 0 / 1.
int nUtStrCmpA(const char* a, const char* b);
int nUtStrNCmpA(const char* a, const char* b, size_t n);
// ASCII letters compared without case.
int nUtStrICmpA(const char* a, const char* b);
int nUtStrNICmpA(const char* a, const char* b, size_t n);
// Decimal text with a leading '-' for negative values; returns buf (12 bytes are enough).
char* UtIntToStr(int value, char* buf);
// Decimal digits to a value; -1 when any character is not a digit, 0 for an empty text.
int nUtStrToInt(const char* text);

}  // namespace ovra::ut
