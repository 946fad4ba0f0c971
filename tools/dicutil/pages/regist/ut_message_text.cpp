#include "tools/dicutil/pages/regist/ut_message_text.h"

#include "tools/dicutil/pages/frame/ut_messages_text.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace ovra::dicutil {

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
