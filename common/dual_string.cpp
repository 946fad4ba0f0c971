/*
 * Holds one text as code page 932 and as UTF-16, converting a side only when it is first asked for
 * and marking it valid, so later calls return the stored copy.
 */
#include "common/dual_string.h"

#include "platform/cp932.h"

namespace ovra {

CDualString::CDualString() : narrowValid_(true), wideValid_(true) {}

CDualString::CDualString(const std::u16string& wide) : wide_(wide), wideValid_(true) {}

CDualString::CDualString(const char16_t* wide, int count) : wideValid_(true) {
  if (wide != nullptr && count > 0) wide_.assign(wide, static_cast<size_t>(count));
}

CDualString::CDualString(const std::string& narrow) : narrow_(narrow), narrowValid_(true) {}

const std::string& CDualString::GetNarrow() & {
  if (!narrowValid_) {
    narrow_ = platform::cp932::FromUtf16(wide_);
    narrowValid_ = true;
  }
  return narrow_;
}

const std::u16string& CDualString::GetWide() & {
  if (!wideValid_) {
    wide_ = platform::cp932::ToUtf16(narrow_);
    wideValid_ = true;
  }
  return wide_;
}

// Inside the body *this is an lvalue, so this calls the & overload and copies its result; it does
// not recurse.
std::string CDualString::GetNarrow() && { return GetNarrow(); }

std::u16string CDualString::GetWide() && { return GetWide(); }

}  // namespace ovra
