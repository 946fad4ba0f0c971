// The words that the two pages of conversion options are stored as in the user profile.
#pragma once

#include <string>
#include <vector>

namespace ovra::settings {

// A value is the position of its word.
using OptionWords = std::vector<const char16_t*>;

inline const OptionWords kYesNo = {u"しない", u"する"};

inline std::u16string WordOf(const OptionWords& words, int value) {
  return value >= 0 && value < static_cast<int>(words.size()) ? words[value] : u"";
}

}  // namespace ovra::settings
