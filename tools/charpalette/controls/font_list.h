// The palette's font list: the 168-byte font records of the text library's enumeration
// (TXIFindFonts), looked up by face name. One list of all installed fonts is built at start,
// before the main dialog, and serves the hand-over, the clipboard copy and the character box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ovra::charpalette {

// CpFontRecord (168 bytes), as the text library fills it:
//   0 LOGFONTA head (height 0, width 4, escapement 8, orientation 12, weight 16, italic 20,
//     underline 21, strike-out 22, character set 23, precisions 24-26, pitch and family 27,
//     face name 28 (32 bytes))
//   0..103 the library's font description (TXIFONTSPEC)   104..167 the library's own data
struct CpFontRecord {
  uint8_t bytes[168];

  uint8_t CharSet() const { return bytes[23]; }
  // The face name: at most 31 bytes, always terminated here.
  std::string Face() const {
    const char* p = reinterpret_cast<const char*>(bytes + 28);
    return std::string(p, strnlen(p, 32));
  }
  void SetFace(const char* face) {
    std::memset(bytes + 28, 0, 32);
    std::strncpy(reinterpret_cast<char*>(bytes + 28), face, 31);
  }
};
static_assert(sizeof(CpFontRecord) == 168, "font record of the text library");
constexpr size_t kCpFontRecordCharSetAt = 23;
constexpr size_t kCpFontRecordFaceAt = 28;
constexpr size_t kCpFontSpecBytes = 104;

class CFontList {
 public:
  CFontList() = default;
  explicit CFontList(std::vector<CpFontRecord> records) : records_(std::move(records)) {}

  int Count() const { return static_cast<int>(records_.size()); }
  // Index of the first record whose face name equals face (exact, case-sensitive), or -1.
  int Find(const char* face) const;
  // Copies record index whole; false (out untouched) when the index is out of range.
  bool Get(int index, CpFontRecord* out) const;
  const CpFontRecord* At(int index) const;
  void Assign(std::vector<CpFontRecord> records) { records_ = std::move(records); }

 private:
  std::vector<CpFontRecord> records_;
};

// Whether a font made at some size is too large for a square cell of `cell` pixels: faces whose
// name begins with "ＭＳ Ｐ" (Shift-JIS bytes, as the records hold them) are judged by their
// average character width, the others by their widest character, counted at most twice the
// average width (a wider glyph is not representative of the face); every face by its height.
bool CpFontTooLargeForCell(const std::string& face, int cell, int aveWidth, int maxWidth,
                           int height);
// The same for a cell of cellW x cellH pixels (the character width against the width, the
// height against the height).
bool CpFontTooLargeForCell(const std::string& face, int cellW, int cellH, int aveWidth,
                           int maxWidth, int height);

// The source square of the TrueType mark in bitmap 140 for a base unit u (the pixel height of a
// 9-point font): u <= 9 → 9 x 9 at (0, 0); u <= 17 → 12 x 12 at (9, 0); u <= 23 → 18 x 18 at
// (21, 0); larger → 24 x 24 at (0, 24).
struct MarkSquare {
  int x;
  int y;
  int size;
};
MarkSquare TrueTypeMarkSquare(int baseUnit);
// Size of bitmap 140 that holds the four marks.
constexpr int kTrueTypeMarkBitmapW = 39;
constexpr int kTrueTypeMarkBitmapH = 48;

}  // namespace ovra::charpalette
