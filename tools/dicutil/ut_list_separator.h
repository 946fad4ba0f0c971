// One test of the separators of a list in a line, which the word and example formats share.
#pragma once

namespace ovra::dicutil {

inline bool IsListSep(char16_t c) { return c == u',' || c == u'、' || c == u'，' || c == u'､'; }

}  // namespace ovra::dicutil
