// The utility's message texts for portable code: the operations build the texts of their
// message boxes and status lines here, from the same table as the program's string table, so
// the native tests and the console front end show what the program shows.
#pragma once

#include "tools/dicutil/ut_dual_string.h"

namespace ovra::dicutil {

// The text of a message id as the string table holds it; message 23 for an id without text.
CDualString UtMessageText(int id);
// The generated table: the text of an id, or null.
const char16_t* UtMessageTableText(int id);
// "共有違反です\n" and the name in double quotes.
CDualString UtSharingText(const CDualString& name);

}  // namespace ovra::dicutil
