// Code-conversion objects of the dual strings: one per direction and code page, created once
// per process and shared (the font converters excepted, which each font's string owns).
//
// Convert(source position, count, destination position, capacity) converts count source units
// into at most capacity destination units, advances both positions past what it consumed and
// produced and returns the number written, negative when the output did not fit (as the
// system's conversions fail on a short buffer). Terminate writes one zero unit.
#pragma once

#include <cstdint>
#include <string>

namespace ovra::imm {

template <typename From, typename To>
class CCodeConverter {
 public:
  virtual ~CCodeConverter() = default;
  virtual int Convert(const From** src, int count, To** dst, int capacity) const = 0;
  int Terminate(To** dst) const {
    **dst = 0;
    ++*dst;
    return 1;
  }
};
using CToWideConverter = CCodeConverter<char, char16_t>;
using CToNarrowConverter = CCodeConverter<char16_t, char>;

// Code pages the narrow side can be in.
constexpr int kCodePageAnsi = 932;
constexpr int kCodePageLatin1 = 1252;

// The process-wide converters.
const CToWideConverter& AnsiToWideConverter();
const CToNarrowConverter& WideToAnsiConverter();
const CToWideConverter& Latin1ToWideConverter();
const CToNarrowConverter& WideToLatin1Converter();
// Reading bytes (half-width katakana) to full-width katakana.
const CToWideConverter& ReadingToWideConverter();

// Converters for a code page (932 or 1252; any other code page converts as 932).
class CCodePageToWide : public CToWideConverter {
 public:
  explicit CCodePageToWide(int codePage) : codePage_(codePage) {}
  int Convert(const char** src, int count, char16_t** dst, int capacity) const override;

 private:
  int codePage_;
};
class CWideToCodePage : public CToNarrowConverter {
 public:
  explicit CWideToCodePage(int codePage) : codePage_(codePage) {}
  int Convert(const char16_t** src, int count, char** dst, int capacity) const override;

 private:
  int codePage_;
};

// The code page of a font's character set. The text display side knows the fonts; until it
// installs a resolver every face counts as Japanese (code page 932).
using FontCodePageResolver = int (*)(const std::u16string& face);
void SetFontCodePageResolver(FontCodePageResolver resolver);
int FontCodePage(const std::u16string& face);

// Reading bytes to UTF-16: 0 ends, 0x20-0x7E stay, 0xA1-0xE4 become full-width kana (a
// following voiced or semi-voiced mark joins its kana: ｶﾞ ガ, ｳﾞ ヴ, ﾊﾟ パ), any other byte
// "?". With hiragana set, katakana ァ-ヴ become hiragana, and ｳﾞ gives う followed by ゛.
// Converts at most count bytes into at most capacity units; returns the units written and
// sets *consumed, or -1 when the output does not fit.
int SjisKanaToWide(const uint8_t* bytes, int count, char16_t* out, int capacity, bool hiragana,
                   int* consumed = nullptr);

}  // namespace ovra::imm
