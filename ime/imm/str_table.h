// CStrTable: a titled table of UTF-16 rows that the conversion core fills and reads (lists of
// texts with an item structure). A row holds its text and the end offsets of its items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovra::imm {

class CStrTable {
 public:
  CStrTable(int tag, int value) : tag_(static_cast<int16_t>(tag)), value_(static_cast<int16_t>(value)) {}

  int nGetTag() const { return tag_; }
  int nGetValue() const { return value_; }

  void SetTitle(const std::u16string& title) { title_ = title; }
  int nGetTitleLength() const { return static_cast<int>(title_.size()); }
  const char16_t* pGetTitle() const { return title_.c_str(); }

  // The text without its TAB characters becomes a row of one item ending at its length.
  void AddRow(const std::u16string& text);
  int nGetRowCount() const { return static_cast<int>(rows_.size()); }
  int nGetRowItemCount(int row) const;
  // Item n (1-based); n = 0 gives the row's last item. -1 for a row or item that is not there.
  int nGetRowItem(int row, int n) const;
  const char16_t* pGetRowText(int row) const;

 private:
  struct Row {
    std::vector<uint16_t> items;  // end offsets into the text
    std::u16string text;
  };
  int16_t tag_;
  int16_t value_;
  std::u16string title_;
  std::vector<Row> rows_;
};

}  // namespace ovra::imm
