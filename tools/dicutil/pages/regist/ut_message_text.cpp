#include "tools/dicutil/pages/regist/ut_message_text.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace ovra::dicutil {

namespace {

struct UtMessageRow {
  int id;
  const char16_t* text;
};

// Sorted by id (the generator sorts).
constexpr UtMessageRow kRows[] = {
#include "ut_message_table.inc"
};

const char16_t* Find(int id) {
  const auto* end = std::end(kRows);
  const auto* it = std::lower_bound(std::begin(kRows), end, id,
                                    [](const UtMessageRow& r, int v) { return r.id < v; });
  return it != end && it->id == id ? it->text : nullptr;
}

}  // namespace

CDualString UtMessageText(int id) {
  const char16_t* text = Find(id);
  if (text == nullptr) text = Find(23);
  return CDualString(std::u16string(text != nullptr ? text : u""));
}

CDualString UtMessageSharingViolation(const CDualString& name) {
  CDualString copy = name;
  return CDualString(u"共有違反です\n\"" + copy.GetWide() + u"\"");
}

CDualString UtMessageConfirmOverwrite(const CDualString& name) {
  CDualString copy = name;
  std::u16string upper = copy.GetWide();
  // Only ASCII letters change: a Japanese name stays as the user wrote it.
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return CDualString(UtMessageText(50).GetWide() + u"\"" + upper + u"\"");
}

}  // namespace ovra::dicutil
