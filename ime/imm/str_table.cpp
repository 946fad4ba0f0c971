#include "ime/imm/str_table.h"

namespace ovra::imm {

void CStrTable::AddRow(const std::u16string& text) {
  Row row;
  for (char16_t c : text) {
    if (c != u'\t') row.text += c;
  }
  row.items.push_back(static_cast<uint16_t>(row.text.size()));
  rows_.push_back(std::move(row));
}

int CStrTable::nGetRowItemCount(int row) const {
  if (row < 0 || row >= nGetRowCount()) return 0;
  return static_cast<int>(rows_[static_cast<size_t>(row)].items.size());
}

int CStrTable::nGetRowItem(int row, int n) const {
  if (row < 0 || row >= nGetRowCount()) return -1;
  const std::vector<uint16_t>& items = rows_[static_cast<size_t>(row)].items;
  if (items.empty()) return -1;
  if (n == 0) return items.back();
  if (n < 1 || n > static_cast<int>(items.size())) return -1;
  return items[static_cast<size_t>(n - 1)];
}

const char16_t* CStrTable::pGetRowText(int row) const {
  if (row < 0 || row >= nGetRowCount()) return nullptr;
  return rows_[static_cast<size_t>(row)].text.c_str();
}

}  // namespace ovra::imm
