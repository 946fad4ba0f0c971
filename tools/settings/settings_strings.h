// The settings library's string table: the texts its dialogs show, looked up by string id. The
// same table is the STRINGTABLE of the settings DLL; here it is compiled in for the portable
// models and the native tests. The ids of the messages and captions are kStr<Name> in
// settings_string_ids.h (generated with the table).
#pragma once

#include "tools/settings/settings_string_ids.h"

namespace ovra::settings {

// The text of string id, or an empty text when the table has none (as the resource loader
// answers a missing id).
const char16_t* SettingsString(int id);
bool HasSettingsString(int id);

// The table in id order, for checks that walk every entry.
int SettingsStringCount();
int SettingsStringIdAt(int index);

}  // namespace ovra::settings
