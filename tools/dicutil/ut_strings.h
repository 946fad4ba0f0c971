// The dictionary utility's small text routines: UTF-16 string routines (16-bit counts, as the
// pages and the word and example files use them), the half-width/full-width correspondence
// flags of the reading conversions, number and date texts, and the byte and unit comparisons.
//
// Texts in Shift-JIS are plain char strings; UTF-16 texts are char16_t strings ended by 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system.h"

namespace ovra::dicutil {

// --- UTF-16 string routines ---------------------------------------------------------------
// Copies src up to and including its terminator; returns src's length.
int16_t UtStrCpyW(char16_t* dst, const char16_t* src);
// Copies src into dst up to and including the first unit equal to key (or the terminator,
// which always stops the copy); returns the index of the unit that stopped it.
int16_t UtStrCpyUntilW(char16_t* dst, const char16_t* src, char16_t key);
// Moves exactly count units (the two may overlap); no terminator. count <= 0 moves nothing
// and returns 0, otherwise returns count.
int16_t UtStrNCpyW(char16_t* dst, const char16_t* src, int count);
int16_t nUtStrLenW(const char16_t* s);
// Stores value count times; a count of 0, below 0 or of 0x8000 and above does nothing.
void UtFillW(char16_t* buf, char16_t value, int count);
// Unsigned unit comparison: 1 when a is greater, -1 when smaller, 0 when equal.
int nUtStrCmpW(const char16_t* a, const char16_t* b);
// Appends src and a terminator; returns the number of units appended.
int16_t nUtStrCatW(char16_t* dst, const char16_t* src);
// Index of the first unit equal to c before the terminator, or -1.
int16_t nUtFindCharW(const char16_t* s, char16_t c);
// Copies count units (0 or less copies nothing); no terminator.
void UtCopyW(char16_t* dst, const char16_t* src, int count);

// --- Half-width/full-width correspondence (半角全角対応) ----------------------------------
constexpr int kWidthCorrRows = 3;
// Reads the three "半角全角対応(...)" keys of [入力・変換] from the settings file and sets the
// process-wide flags (read once, before any worker thread exists).
void UtLoadWidthCorrespondence(const std::u16string& settingsPath);
// The flag of a row (0 ~:～, 1 `:‘, 2 *:※); tests set them directly.
int UtGetWidthCorrespondence(int row);
void UtSetWidthCorrespondence(int row, int flag);
// Given a Shift-JIS character code: a code equal to the corresponding full-width character of
// a row whose flag is set becomes that row's half-width character; true when replaced.
bool bUtFullToHalfCorr(uint16_t* code);

// --- Numbers, dates and times ---------------------------------------------------------------
// Decimal digits with a comma between groups of three from the right (1234567 -> 1,234,567).
// buf holds at least 14 bytes. Returns buf.
char* UtFormatNumber(uint32_t number, char* buf);
// ASCII digits to full-width digits (0x82, digit + 31); returns the bytes written (the result
// is terminated), or -1 with an empty buffer when another character occurs. buf holds
// 2 * length + 1 bytes.
int nUtDigitsToZenkaku(const char* text, char* buf);
// Swaps A-Z and a-z in place, leaving the second byte of a double-byte character alone; true
// when a letter changed.
bool bUtSwapCaseA(char* text);
// The time zone comes from the system in both builds; kept for its callers.
void UtInitTime();
// "HH:MM" and "YY/MM/DD" of the current local time (buf holds at least 6 and 9 bytes).
char* UtGetTimeHHMM(char* buf);
char* UtGetDateYYMMDD(char* buf);
char* UtFormatTimeHHMM(const platform::LocalTime& t, char* buf);
char* UtFormatDateYYMMDD(const platform::LocalTime& t, char* buf);

// --- Comparisons and file tests -----------------------------------------------------------
// Bytes as unsigned values: 1 when a is smaller, -1 when greater, 0 when equal (the reverse
// sign of the usual comparison, which the listing order of the pages relies on).
int nUtStrCmpRevA(const char* a, const char* b);
// Units as unsigned values: -1 when a is smaller, 1 when greater, 0 when equal.
int nUtStrCmpW2(const char16_t* a, const char16_t* b);
// -1 when both Shift-JIS texts are non-empty and equal ignoring the case of Latin letters.
int nUtStrMatchI(const char* a, const char* b);
// -1 when the file is read-only or its attributes cannot be read, else 0. Paths are Shift-JIS.
int nUtCheckReadOnly(const char* path);
// mode: 0 existence, 2 write, 4 read, 6 read and write; 0 when the file allows it, else -1.
int nUtAccess(const char* path, int mode);

// Shift-JIS path to the platform's UTF-16 form.
std::u16string UtPathFromSjis(const char* path);

// A folder and a file name joined by exactly one "\\". Folders come with and without their
// trailing separator (the installer stores the install folder without one, the per-user folder
// is kept with one), and a missing or a doubled separator names another file, so every folder
// and file name of the utility meet here. An empty folder leaves the name as it is; an empty
// name gives the folder with its separator.
std::u16string UtJoinPath(const std::u16string& folder, const std::u16string& name);

}  // namespace ovra::dicutil
