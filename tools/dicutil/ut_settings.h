// The dictionary utility's own settings in the input method's current settings file (the
// generation-13 file that the dictionary connection resolves): the last target dictionary,
// the list-edit page's keys, the list display switch, the case distinction of the input
// method's dictionaries, and the path of the utility's help file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/dicutil/ut_word_key.h"

namespace ovra::dicutil {

// The current settings file and whether it is an input-method settings file of generation
// 13. Set by the dictionary connection when it resolves the file; read by every accessor.
void UtSetEnvFile(const std::u16string& path, bool valid);
const std::u16string& UtGetEnvFile();
bool bUtIsEnvFileValid();

// A value of the current settings file as the system's private-profile function gives it
// into a buffer of `bytes` bytes: at most bytes - 1 Shift-JIS bytes, never half a character.
std::u16string UtReadEnvString(const std::u16string& section, const std::u16string& key,
                               const std::u16string& def, size_t bytes);

// "対象辞書": written between double quotes; -1 and nothing written when the file is not
// valid.
int UtWriteTargetDic(const std::u16string& target);
int UtClearTargetDic();
// 0 with the value when the file is valid and the value is non-empty and fits a path (at most
// 259 Shift-JIS bytes); -1 otherwise, *target untouched.
int nUtGetTargetDic(std::u16string* target);
int nUtReadTargetDic();

// Word kinds of the list-edit page (the kinds themselves: ut_word_key.h).
constexpr int kUtKindAll = 7;

// "一覧編集検索開始読み" (at most 64 bytes), "一覧編集単語種類" (three "0"/"1": kinds 2, 1, 4;
// 7 for anything else or none set) and "一覧編集単語コメント" (1 = only words with comments).
void UtReadListEditSetting(std::u16string* startReading, int* kinds, int* commentOnly);
void UtWriteListEditSetting(const std::u16string& startReading, int kinds, int commentOnly);
// 0 when "一覧表示" reads exactly "しない", else 1.
bool bUtReadListDisplay();
// 0 when [辞書・学習] "英字大小文字区別" reads exactly "しない", else 1.
bool bUtReadCaseSensitive();

// The full path of "Ovra13ut.hlp" in the install folder, worked out once; empty when the
// settings file is not valid or the install folder cannot be read.
const std::u16string& UtGetHelpFilePath();
// The help path for an install folder: the folder, and "\Ovra13ut.hlp" when both fit.
std::u16string UtComposeHelpPath(const std::u16string& folder);
void UtResetHelpPathForTesting();

}  // namespace ovra::dicutil
