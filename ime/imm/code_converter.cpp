/*
 * Converts text between UTF-16 and code page 932 or 1252, and reading bytes to kana. The code-page
 * converters pass a whole run through Emit, which moves the caller's positions only when the
 * result fits; the reading converter keeps the same rule around SjisKanaToWide. The accessors hand
 * out shared objects, and FontCodePage chooses between the two code pages with the installed
 * resolver.
 */
#include "ime/imm/code_converter.h"

#include <atomic>
#include <string>

#include "platform/cp1252.h"
#include "platform/cp932.h"

namespace ovra::imm {

namespace {

// 0xA1 … 0xE4 as full-width characters.
const char16_t kReadingKana[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    u"ハヒフヘホマミムメモヤユヨラリルレロワン゛゜ヰヱヵヶヮ";
// 68 characters for 0xA1 to 0xE4 plus the terminating zero, so a lost or extra kana stops the
// build instead of shifting the lookup.
static_assert(sizeof kReadingKana / sizeof kReadingKana[0] == 0xE4 - 0xA1 + 2);

// Converts a run with a whole-string conversion and emits it when it fits.
template <typename From, typename To, typename Conversion>
int Emit(const From** src, int count, To** dst, int capacity, Conversion convert) {
  if (count <= 0) return 0;
  const auto out = convert(std::basic_string_view<From>(*src, static_cast<size_t>(count)));
  // Returns before either position moves, so the caller can retry the same run with a larger
  // buffer.
  if (out.size() > static_cast<size_t>(capacity)) return -1;
  out.copy(*dst, out.size());
  *src += count;
  *dst += out.size();
  return static_cast<int>(out.size());
}

int ToWide(int codePage, const char** src, int count, char16_t** dst, int capacity) {
  return Emit(src, count, dst, capacity, [codePage](std::string_view in) {
    return codePage == kCodePageLatin1 ? platform::cp1252::ToUtf16(in)
                                       : platform::cp932::ToUtf16(in);
  });
}

int ToNarrow(int codePage, const char16_t** src, int count, char** dst, int capacity) {
  return Emit(src, count, dst, capacity, [codePage](std::u16string_view in) {
    return codePage == kCodePageLatin1 ? platform::cp1252::FromUtf16(in)
                                       : platform::cp932::FromUtf16(in);
  });
}

class CReadingToWide : public CToWideConverter {
 public:
  int Convert(const char** src, int count, char16_t** dst, int capacity) const override {
    int consumed = 0;
    const int n = SjisKanaToWide(reinterpret_cast<const uint8_t*>(*src), count, *dst, capacity,
                                 false, &consumed);
    if (n < 0) return -1;
    *src += consumed;
    *dst += n;
    return n;
  }
};

std::atomic<FontCodePageResolver> g_font_resolver{nullptr};

}  // namespace

int CCodePageToWide::Convert(const char** src, int count, char16_t** dst, int capacity) const {
  return ToWide(codePage_, src, count, dst, capacity);
}

int CWideToCodePage::Convert(const char16_t** src, int count, char** dst, int capacity) const {
  return ToNarrow(codePage_, src, count, dst, capacity);
}

// Here and in the accessors below, the static is built on first use and lives until the process
// ends, so callers may keep the reference.
const CToWideConverter& AnsiToWideConverter() {
  static const CCodePageToWide c(kCodePageAnsi);
  return c;
}
const CToNarrowConverter& WideToAnsiConverter() {
  static const CWideToCodePage c(kCodePageAnsi);
  return c;
}
const CToWideConverter& Latin1ToWideConverter() {
  static const CCodePageToWide c(kCodePageLatin1);
  return c;
}
const CToNarrowConverter& WideToLatin1Converter() {
  static const CWideToCodePage c(kCodePageLatin1);
  return c;
}
const CToWideConverter& ReadingToWideConverter() {
  static const CReadingToWide c;
  return c;
}

void SetFontCodePageResolver(FontCodePageResolver resolver) { g_font_resolver = resolver; }

int FontCodePage(const std::u16string& face) {
  // Reads the atomic once, so the null test and the call use the same pointer even if another
  // thread replaces the resolver in between.
  const FontCodePageResolver r = g_font_resolver;
  const int cp = r != nullptr ? r(face) : kCodePageAnsi;
  return cp == kCodePageLatin1 ? kCodePageLatin1 : kCodePageAnsi;
}

int SjisKanaToWide(const uint8_t* bytes, int count, char16_t* out, int capacity, bool hiragana,
                   int* consumed) {
  int i = 0, n = 0;
  while (i < count) {
    const uint8_t b = bytes[i];
    char16_t c;
    int used = 1;
    char16_t mark = 0;  // a mark that stays separate in hiragana (う゛)
    if (b == 0) {
      c = 0;
    } else if (b >= 0x20 && b <= 0x7E) {
      c = b;
    } else if (b >= 0xA1 && b <= 0xE4) {
      c = kReadingKana[b - 0xA1];
      // The look-ahead stops at count: a run cut between ｶ and its mark gives カ, and the mark is
      // not joined.
      const uint8_t next = i + 1 < count ? bytes[i + 1] : 0;
      if (next == 0xDE) {
        // These are the rows カ to ト and ハ to ホ, where Unicode puts the voiced kana right after the
        // plain one: カ U+30AB, ガ U+30AC. The semi-voiced kana of the ハ row come second, hence + 2
        // below.
        if ((b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE)) {
          c = static_cast<char16_t>(c + 1);
          used = 2;
        } else if (b == 0xB3) {
          used = 2;
          if (hiragana) {
            mark = u'゛';
          } else {
            c = u'ヴ';
          }
        }
      } else if (next == 0xDF && b >= 0xCA && b <= 0xCE) {
        c = static_cast<char16_t>(c + 2);
        used = 2;
      }
      // Runs after the marks are joined, so ガ U+30AC becomes が U+304C. ヵ, ヶ and ー lie above the
      // range and stay as they are.
      if (hiragana && c >= u'ァ' && c <= u'ヴ') c = static_cast<char16_t>(c - 0x60);
    } else {
      c = u'?';
    }
    const int units = mark != 0 ? 2 : 1;
    // Tests the room for both units at once, so う is not written without its ゛. On failure, units
    // already stored remain in out and *consumed is not set.
    if (n + units > capacity) return -1;
    out[n++] = c;
    if (mark != 0) out[n++] = mark;
    i += used;
  }
  if (consumed != nullptr) *consumed = i;
  return n;
}

}  // namespace ovra::imm
