/*
 * Fills the table's title and rows, turning a failed allocation into a false return.
 */
#include "common/str_table.h"

#include <new>

namespace ovra {

bool CStrTable::SetTitle(const char16_t* title) {
  try {
    title_ = title ? title : u"";
    return true;
  } catch (const std::bad_alloc&) {
    title_.clear();
    return false;
  }
}

bool CStrTable::AddRow(const char16_t* text) {
  size_t n = 0;
  while (text && text[n]) ++n;
  // A null text arrives here with 0 units, so it is never read and adds an empty row.
  return AddRow(text, n);
}

bool CStrTable::AddRow(const char16_t* text, size_t units) {
  try {
    std::u16string row;
    row.reserve(units);
    for (size_t i = 0; i < units; ++i) {
      if (text[i] != u'\t') row.push_back(text[i]);
    }
    // Appending the finished row comes last, so a failed allocation leaves rows_ unchanged.
    rows_.push_back(std::move(row));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace ovra
