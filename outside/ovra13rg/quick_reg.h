// The portable rules of the quick word registration (OVRA13RG.DLL): what the module hands in, which
// entries the dialog refuses before asking the input method, and the part of speech it offers
// first. The dialog itself is win32/quick_reg_dlg.h.
#pragma once

#include <string>
#include <vector>

namespace ovra::quickreg {

// Longest word and reading the dialog's fields take (UTF-16 units).
constexpr int kMaxWordUnits = 64;
constexpr int kMaxReadingUnits = 64;

enum class FieldFault {
  kNone,
  kEmpty,        // nothing typed
  kControlChar,  // a character below U+0020 or U+007F (a pasted tab or line break)
};
FieldFault CheckField(const std::u16string& text);

// The first field an entry is refused for, in the dialog's order: the word, then the reading.
enum class Field { kNone, kWord, kReading };
struct Refusal {
  Field field = Field::kNone;
  FieldFault fault = FieldFault::kNone;
};
Refusal CheckEntry(const std::u16string& word, const std::u16string& reading);

// The texts the module passes (a UTF-16 word, a Shift-JIS reading; either may be null) as the
// dialog's starting field texts, cut at the fields' limits (never inside a surrogate pair).
std::u16string WordFromModule(const char16_t* word);
std::u16string ReadingFromModule(const char* reading);

// The part of speech selected when the dialog opens: the style named "名詞", else the first;
// -1 when the input method offers none.
int DefaultStyleIndex(const std::vector<std::u16string>& names);

}  // namespace ovra::quickreg
