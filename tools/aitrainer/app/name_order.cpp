#include "tools/aitrainer/app/name_order.h"

namespace ovra::ai {

void CNameOrderList::Add(const ait::AINAMEPART& part) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.part.reading == part.reading && e.part.notation == part.notation &&
        e.part.kind == part.kind) {
      const int count = e.count + 1;
      entries_.erase(entries_.begin() + static_cast<long>(i));
      size_t at = i;
      while (at < entries_.size() && entries_[at].count <= count) ++at;
      entries_.insert(entries_.begin() + static_cast<long>(at), Entry{part, count});
      return;
    }
  }
  size_t at = 0;
  while (at < entries_.size() && entries_[at].count == 0) ++at;
  entries_.insert(entries_.begin() + static_cast<long>(at), Entry{part, 0});
}

}  // namespace ovra::ai
