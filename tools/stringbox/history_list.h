// The string box's history list: the committed strings of a history snapshot, newest first, and
// the text that a selection of entries sends or registers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/decision_hist.h"

namespace ovra::sbox {

// One entry per commit, newest first, at most 200. A commit is a record of any kind but 1 and
// the kind-1 records after it. A commit longer than 100 units is left out and the walk goes on
// with the older ones; a snapshot that does not check out gives its intact newest commits.
std::vector<std::u16string> BuildHistoryList(const DECISIONHIST& snapshot);

// The selected entries' texts joined oldest first (from the highest index down), or nothing
// when none is selected, an index is out of range or the text would exceed 100 units.
std::optional<std::u16string> JoinSelectedEntries(const std::vector<std::u16string>& entries,
                                                  std::vector<int> selected);

}  // namespace ovra::sbox
