/*
 * Looks up dialog texts by id in a compiled-in table, with one binary search behind both the text
 * and the existence query.
 */
#include "tools/settings/settings_strings.h"

#include <algorithm>
#include <iterator>

namespace ovra::settings {

namespace {

struct Entry {
  int id;
  const char16_t* text;
};

constexpr Entry kStrings[] = {
#include "tools/settings/settings_strings.inc"
};

// The search needs kStrings in ascending id order. It stops at the first id not below the wanted
// one, hence the equality test.
const Entry* Find(int id) {
  const Entry* end = std::end(kStrings);
  const Entry* it =
      std::lower_bound(std::begin(kStrings), end, id, [](const Entry& e, int v) { return e.id < v; });
  return it != end && it->id == id ? it : nullptr;
}

}  // namespace

const char16_t* SettingsString(int id) {
  const Entry* e = Find(id);
  return e ? e->text : u"";
}

bool HasSettingsString(int id) { return Find(id) != nullptr; }

int SettingsStringCount() { return static_cast<int>(std::size(kStrings)); }

int SettingsStringIdAt(int index) {
  return index >= 0 && index < SettingsStringCount() ? kStrings[index].id : -1;
}

}  // namespace ovra::settings
