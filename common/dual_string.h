// CDualString: a plain text held narrow (code page 932) and wide (UTF-16) side by side, each
// side made from the other on first use (word-registration arguments, style names, user
// names, the dictionary utility's texts). Conversions never fail: a text that does not
// convert gives an empty side.
#pragma once

#include <string>

namespace ovra {

class CDualString {
 public:
  CDualString();  // both sides valid and empty
  explicit CDualString(const std::u16string& wide);
  CDualString(const char16_t* wide, int count);
  explicit CDualString(const std::string& narrow);
  CDualString(const CDualString&) = default;
  CDualString& operator=(const CDualString&) = default;

  // A named value lends its sides by reference. A temporary gives a copy instead: a reference
  // to its side (a local bound to it, a loop over it) would outlive the temporary's buffer.
  const std::string& GetNarrow() &;
  std::string GetNarrow() &&;
  const std::u16string& GetWide() &;
  std::u16string GetWide() &&;

 private:
  std::string narrow_;
  std::u16string wide_;
  bool narrowValid_ = false;
  bool wideValid_ = false;
};

}  // namespace ovra
