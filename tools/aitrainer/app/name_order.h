// The proper-name parts a run collects, kept in ascending order of how often they were seen so
// that the parts seen most often are registered last (their order then wins in the dictionary).
#pragma once

#include <vector>

#include "tools/aitrainer/core/ai_word.h"

namespace ovra::ai {

class CNameOrderList {
 public:
  struct Entry {
    ait::AINAMEPART part;
    int count = 0;
  };
  void Add(const ait::AINAMEPART& part);
  template <typename List>
  void AddAll(const List& parts) {
    for (const auto& p : parts) Add(*p);
  }
  void Clear() { entries_.clear(); }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace ovra::ai
