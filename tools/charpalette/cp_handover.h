// The hand-over of a chosen character to the input method: both forms of the character, the
// font information as comment, the committed history, and the escape IMEESC_SENDCHAR through
// a link to the input method that the tests replace.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ovra::cp {

// The input method as the palette reaches it: a keyboard layout found once, and escapes sent
// to it without an input context.
class CpImeLink {
 public:
  virtual ~CpImeLink() = default;
  // CpFindIme: the layout of the suite's input method, null when there is none.
  virtual void* FindIme() = 0;
  virtual intptr_t Escape(void* layout, uint32_t code, void* data) = 0;
};

// Conversions of one character with the code page of a font.
class CpCharConverter {
 public:
  virtual ~CpCharConverter() = default;
  // One or two bytes (lead byte high) to one UTF-16 unit; '?' when it has none.
  virtual char16_t ToWide(uint16_t code, const std::string& face) = 0;
  // One UTF-16 unit to one or two bytes; "?" when it has none.
  virtual std::string ToNarrow(char16_t unit, const std::string& face) = 0;
};

// Code page 932 for every face: the conversion of a face the font list does not know.
class CpCp932Converter : public CpCharConverter {
 public:
  char16_t ToWide(uint16_t code, const std::string& face) override;
  std::string ToNarrow(char16_t unit, const std::string& face) override;
};

// Font class of a character set: 0 symbol, 1 Japanese, 2 Western.
int CpFontClass(int charSet);

// The comment text: "face" or "face,extra", cut to 63 bytes at a character boundary.
std::string CpHandOverComment(const std::string& face, const char* extra);

class CpHandOver {
 public:
  // Character set of a face in the font list, -1 when the list does not have it (the face is
  // then treated as a Japanese font).
  using CharSetOf = std::function<int(const std::string& face)>;
  using AddHistory = std::function<void(uint16_t code, const std::string& face)>;

  CpHandOver(CpImeLink* link, CpCharConverter* converter, CharSetOf charSetOf, AddHistory addHistory)
      : link_(link), converter_(converter), charSetOf_(std::move(charSetOf)),
        addHistory_(std::move(addHistory)) {}

  // Bit 0 suppresses the comment of Japanese fonts, bit 1 that of Western fonts.
  void SetFontInfoMask(uint8_t mask) { mask_ = mask; }
  uint8_t FontInfoMask() const { return mask_; }

  // CpSendChar: bytes b0 b1 are a UTF-16 unit low byte first when isWide, else a multibyte
  // character lead byte first (b1 0 for a single byte). Returns 1.
  int SendChar(bool isWide, uint8_t b0, uint8_t b1, const std::string& face, const char* extra,
               bool addToHistory);
  int CommitChar(bool isWide, uint8_t b0, uint8_t b1, const std::string& face, const char* extra) {
    return SendChar(isWide, b0, b1, face, extra, true);
  }

 private:
  CpImeLink* link_;
  CpCharConverter* converter_;
  CharSetOf charSetOf_;
  AddHistory addHistory_;
  uint8_t mask_ = 0;
};

}  // namespace ovra::cp
