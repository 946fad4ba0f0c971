// Small helpers the settings dialogs share: hexadecimal pairs, comma fields, blank trimming,
// full-width numbers, path pieces, text fitting with an ellipsis, and readers of the style
// list of a settings file. Byte texts are Shift-JIS, as the settings files hold them.
#pragma once

#include <functional>
#include <string>

namespace ovra::settings {

// The value of a hexadecimal pair with digits "0"-"9" and "A"-"F"; -1 when either character
// is anything else.
int nHexByte(char high, char low);

// Copies text from pos up to the next comma (or the end) into field; the position after the
// comma, or the text's size when there is none.
size_t NextCommaField(const std::string& text, size_t pos, std::string* field);

// Removes trailing half-width and full-width blanks (0x81 0x40), stepping over double-byte
// characters whole; a half-width blank in the first position stays.
void TrimTrailingBlanks(std::string* text);

// n in decimal with full-width digits (Shift-JIS); the length in bytes.
int nToFullWidthNumber(std::string* out, int n);

// Paths (Shift-JIS, Windows form). Every test of a final backslash steps over double-byte
// characters: the second byte of a character such as "表" (0x95 0x5C) is no backslash.
bool bIsAbsolutePath(const std::string& path);
bool bFindLastBackslash(const std::string& path, size_t* pos);
// The text after the last backslash; false when there is no backslash or nothing follows it.
bool bGetFileNamePart(const std::string& path, std::string* name);
bool EndsInBackslash(const std::string& path);
void AddBackslash(std::string* path);
void RemoveBackslash(std::string* path);
// An absolute path naming an existing folder.
bool bIsFolder(const std::string& path);
// Creates one folder level of an absolute path; true also when it already is a folder.
bool bMakeFolder(const std::string& path);

// Fits a text to a width with an ellipsis: a text narrower than the width stays; otherwise the
// longest prefix of whole characters that, followed by "...", is narrower than the width,
// followed by "..."; "..." alone when not even one character fits. measure gives a text's
// width.
std::u16string FitTextToWidth(const std::u16string& text, int width,
                              const std::function<int(const std::u16string&)>& measure);

// One colour component of row `row` of a gradation of `rows` rows that runs from 240 at the top
// towards c: 240 + row x (c - 240) / rows, the division taken on the distance (towards zero).
int nGradationComponent(int c, int row, int rows);

// Entry n (1-30) of the style list of the current settings file: 1 with its name and path when
// it splits into a name under 31 bytes and a usable path of at most 260, else 0.
int nGetStyleEntry(int n, std::string* name, std::string* path);
// The same from a given settings file.
int nGetStyleEntryOf(const std::u16string& settingsFile, int n, std::string* name,
                     std::string* path);
// The number (1-30) of the first entry whose name equals "現在のスタイル" of the file byte for
// byte, with its name and path; 0 when none.
int nGetCurrentStyleIndex(const std::u16string& settingsFile, std::string* name,
                          std::string* path);
// The current style names an existing style file.
bool bGetCurrentStylePath(const std::u16string& settingsFile, std::string* name,
                          std::string* path);

}  // namespace ovra::settings
