/*
 * Turns one chosen character into the record the input method receives: its UTF-16 form, its
 * narrow form and a comment naming the font. SendChar takes either form, gets the other from the
 * converter, reports the character to the history callback and sends the escape last. The
 * character set of the font and the mask decide whether the comment goes along.
 */
#include "tools/charpalette/cp_handover.h"

#include <cstring>

#include "common/imeesc.h"
#include "ime/imm/ime_escape.h"
#include "platform/cp932.h"

namespace ovra::cp {

char16_t CpCp932Converter::ToWide(uint16_t code, const std::string&) {
  const char16_t u = platform::cp932::DecodeChar(code);
  return u ? u : u'?';
}

std::string CpCp932Converter::ToNarrow(char16_t unit, const std::string&) {
  bool lossy = false;
  const std::string s = platform::cp932::FromUtf16(std::u16string(1, unit), &lossy);
  return lossy || s.empty() || s.size() > 2 ? std::string("?") : s;
}

int CpFontClass(int charSet) {
  if (charSet == 2) return 0;                    // SYMBOL_CHARSET
  if (charSet == 0 || charSet == 255) return 2;  // ANSI, OEM
  return 1;
}

std::string CpHandOverComment(const std::string& face, const char* extra) {
  std::string text = face;
  if (extra != nullptr) text += std::string(",") + extra;
  // The 64-byte buffer keeps 63 bytes; a two-byte character that does not fit whole goes.
  size_t n = 0;
  while (n < text.size() && text[n] != '\0') {
    const size_t len = platform::cp932::IsLeadByte(uint8_t(text[n])) ? 2 : 1;
    // A lead byte at offset 62 would need 64 bytes, so the text then ends at 62.
    if (n + len > 63 || n + len > text.size()) break;
    n += len;
  }
  return text.substr(0, n);
}

int CpHandOver::SendChar(bool isWide, uint8_t b0, uint8_t b1, const std::string& face,
                         const char* extra, bool addToHistory) {
  void* layout = link_ ? link_->FindIme() : nullptr;
  const int charSet = charSetOf_ ? charSetOf_(face) : -1;

  char16_t wide = 0;
  char narrow[3] = {0, 0, 0};
  if (isWide) {
    wide = char16_t(b0 | (b1 << 8));
    const std::string mb = converter_->ToNarrow(wide, face);
    // A character the font's code page cannot hold travels as UTF-16 only.
    if (!(mb == "?" && wide != u'?')) std::memcpy(narrow, mb.data(), std::min<size_t>(mb.size(), 2));
  } else {
    narrow[0] = char(b0);
    narrow[1] = char(b1);
    const uint16_t code = b1 ? uint16_t((b0 << 8) | b1) : b0;
    const char16_t u = converter_->ToWide(code, face);
    // A '?' for any other byte means the conversion failed: wide stays 0 and only the narrow form
    // travels.
    wide = (u == u'?' && b0 != '?') ? 0 : u;
  }

  if (addToHistory && addHistory_) addHistory_(uint16_t(wide), face);

  // A face missing from the list counts as 128, class 1, so mask bit 0 governs its comment.
  const int cls = CpFontClass(charSet < 0 ? 128 : charSet);
  const bool suppressed = (cls == 1 && (mask_ & 1)) || (cls == 2 && (mask_ & 2));
  const std::string comment = CpHandOverComment(face, extra);

  // The record points at locals of this call, so its pointers end with SendChar.
  imm::ESCSENDCHAR record = {&wide, narrow, suppressed ? nullptr : comment.c_str()};
  if (link_ != nullptr && layout != nullptr) link_->Escape(layout, IMEESC_SENDCHAR, &record);
  return 1;
}

}  // namespace ovra::cp
