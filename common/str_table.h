// A small table of UTF-16 rows under a title, tagged with two 16-bit numbers: the clause note
// checker builds one per homophone usage example it meets, and the user interface shows it
// beside the candidate list. The object is made and deleted by whoever holds it; a failed
// allocation is an error return, never an exception.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovra {

class CStrTable {
 public:
  CStrTable(uint16_t tag, uint16_t value) : tag_(tag), value_(value) {}

  uint16_t nGetTag() const { return tag_; }
  uint16_t nGetValue() const { return value_; }

  // Keeps a copy of the title; false when memory runs out (the title is then empty).
  bool SetTitle(const char16_t* title);
  // Appends a row made from the text without its TAB characters; false when memory runs out.
  bool AddRow(const char16_t* text);
  // The same for a counted text.
  bool AddRow(const char16_t* text, size_t units);

  const std::u16string& Title() const { return title_; }
  size_t nRows() const { return rows_.size(); }
  const std::u16string& Row(size_t i) const { return rows_[i]; }

 private:
  uint16_t tag_;
  uint16_t value_;
  std::u16string title_;
  std::vector<std::u16string> rows_;
};

}  // namespace ovra
