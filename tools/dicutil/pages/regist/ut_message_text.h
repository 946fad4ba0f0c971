// The utility's message texts for code that has no string resources: the page operations
// (which hand finished texts to their views) and the console front end. The texts come from
// the same table as the program's STRINGTABLE (data/dicutil/strings/strings.tsv).
#pragma once

#include "tools/dicutil/ut_dual_string.h"

namespace ovra::dicutil {

// The text of a message id; an id without text gives message 23, as the program's own loader.
CDualString UtMessageText(int id);
// "共有違反です\n" and the name between double quotes.
CDualString UtMessageSharingViolation(const CDualString& name);
// Message 50 followed by the name in upper case between double quotes.
CDualString UtMessageConfirmOverwrite(const CDualString& name);

}  // namespace ovra::dicutil
