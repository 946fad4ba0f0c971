/*
 * Rebuilds committed strings from a ring snapshot's records and joins chosen ones into one text.
 * The walk hands over the newest record first, so a commit's pieces arrive last to first and each
 * is put in front of those already gathered. Index 0 is therefore the newest commit, and the
 * joining relies on that order.
 */
#include "tools/stringbox/history_list.h"

#include <algorithm>

#include "tools/stringbox/registered_strings.h"

namespace ovra::sbox {

std::vector<std::u16string> BuildHistoryList(const DECISIONHIST& snapshot) {
  std::vector<std::u16string> list;
  std::u16string gathered;
  bool overLong = false;  // the commit being gathered is too long to list
  std::vector<uint8_t> record;
  WalkDecisionRing(snapshot, [&](const DecisionRecordSpan& span) {
    record.resize(size_t(span.length));
    ReadDecisionRecord(snapshot, span.start, span.length, record.data());
    const size_t readingBytes = record[0];
    const size_t units = record[1];
    const uint8_t kind = record[5];
    if (!overLong) {
      // Pieces of 41 and then 60 units make 101, so the gathered text is dropped. The flag holds
      // until the commit's opening record has passed; otherwise its older pieces would be listed
      // as a shorter commit.
      if (gathered.size() + units > kMaxStringUnits) {
        overLong = true;
        gathered.clear();
      } else {
        std::u16string written;
        const uint8_t* p = record.data() + kDecisionHeadSize + readingBytes;
        for (size_t i = 0; i < units; ++i) written.push_back(char16_t((p[2 * i] << 8) | p[2 * i + 1]));
        gathered.insert(0, written);
      }
    }
    if (kind != kDecisionKindNext) {
      if (!overLong) list.push_back(gathered);
      gathered.clear();
      overLong = false;
    }
    return list.size() < kMaxHistoryEntries;
  });
  return list;
}

std::optional<std::u16string> JoinSelectedEntries(const std::vector<std::u16string>& entries,
                                                  std::vector<int> selected) {
  if (selected.empty()) return std::nullopt;
  std::sort(selected.begin(), selected.end());
  // A repeated index counts once: {2, 0, 2} becomes {0, 2}.
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  std::u16string text;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (*it < 0 || size_t(*it) >= entries.size()) return std::nullopt;
    text += entries[size_t(*it)];
    if (text.size() > kMaxStringUnits) return std::nullopt;
  }
  return text;
}

}  // namespace ovra::sbox
