// The Tab walk of a page's own control order: the next control after `from` (the previous one
// with shift) that the page can focus; 0 at the end of the list or when `from` is not in it, so
// that the focus leaves the page through the main dialog.
#pragma once

namespace ovra::cp {

// order: zero-terminated control ids; usable(id): the control exists, is enabled and visible.
template <typename Usable>
int CpNextInTabOrder(const int* order, int from, bool shift, Usable usable) {
  if (order == nullptr) return 0;
  int n = 0;
  while (order[n] != 0) ++n;
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (order[i] == from) at = i;
  }
  if (at < 0) return 0;
  for (int i = shift ? at - 1 : at + 1; i >= 0 && i < n; i += shift ? -1 : 1) {
    if (usable(order[i])) return order[i];
  }
  return 0;
}

}  // namespace ovra::cp
