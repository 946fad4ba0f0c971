/*
 * Looks up a message's text, falling back to message 23 and then to an empty string, and wraps a
 * name in the sharing-violation text.
 */
#include "tools/dicutil/pages/frame/ut_messages_text.h"

#include <string>

namespace ovra::dicutil {

CDualString UtMessageText(int id) {
  const char16_t* text = UtMessageTableText(id);
  if (text == nullptr) text = UtMessageTableText(23);
  return CDualString(std::u16string(text != nullptr ? text : u""));
}

CDualString UtSharingText(const CDualString& name) {
  CDualString copy = name;
  return CDualString(u"共有違反です\n\"" + copy.GetWide() + u"\"");
}

}  // namespace ovra::dicutil
