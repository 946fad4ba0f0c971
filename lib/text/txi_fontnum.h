// Font-number model of the text display library: 16-bit font numbers that name a face, a
// style and a part of a mixed Japanese/Western font set, looked up in three font control
// tables (Japanese, Western, the user's) named by "VXCFG.INI" and kept in the system folder.
#pragma once

#include <cstdint>

#include "lib/text/txi_records.h"

namespace ovra::text {

// What the font-number exports need of the device side (installed faces, realising a record).
struct FontNumHooks {
  // Whether a face (ANSI) is installed on the display.
  bool (*faceInstalled)(const char* face) = nullptr;
  // The record the display delivers for a record (face, style), as the enumeration finds it.
  void (*realise)(TXIFONTINFO* rec) = nullptr;
};
void SetFontNumHooks(const FontNumHooks& hooks);

// Lookup modes.
constexpr int kLookupNumberOfName = 2;
constexpr int kLookupNumInfoOfName = 3;
constexpr int kLookupInfoOfNumber = 4;
constexpr int kLookupInfoOfNumberTableFace = 5;

// The generic lookup. Returns 1 when found. number: in for modes 4/5, out for mode 2.
int FontTableLookup(int mode, uint16_t* number, const TXIFONTINFO* byName, TXIFONTNUMINFO* info,
                    TXIFONTINFO* rec, int encoding);
// Drops the loaded tables (unload, and tests that change the files).
void UnloadFontTables();

// Kana and punctuation of kana fonts (Shift-JIS codes).
bool IsKanaFontChar(uint16_t code);
int CharCategory(uint16_t ch, uint32_t mode);
bool CharFitsFontNumber(uint16_t ch, uint16_t number, uint32_t mode);

// Exports.
int TxiNumInfoToFontInfo(const TXIFONTNUMINFO* info, TXIFONTINFO* rec, int encoding);
int TxiFontInfoToNumInfo(const TXIFONTINFO* rec, TXIFONTNUMINFO* info);
int TxiGetFontInfoByNumber(uint16_t number, TXIFONTINFO* rec, int encoding);
int TxiGetFontNumber(const TXIFONTINFO* rec, uint16_t* number);
uint16_t TxiSelectCharFont(TXICHARFONTREQ* req);
int TxiResetFontNumber(void* record);
int TxiGetFontNames(uint16_t number, void* face, void* style, int encoding);
int TxiCharFitsFont(const TXICHARFITREQ* req);
int TxiGetNumInfo(TXIFONTNUMINFO* info);
uint16_t TxiGetUsableFontNumber(TXIFONTNUMINFO* info);
int TxiIsFontNumberAvailable(uint16_t number);

}  // namespace ovra::text
