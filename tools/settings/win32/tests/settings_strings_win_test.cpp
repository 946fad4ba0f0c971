// The settings DLL's STRINGTABLE, compiled from the generated resource script into this test:
// the resource loader gives every id the same text as the native build's table.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tools/settings/settings_strings.h"

namespace ovra::settings {
namespace {

std::u16string Loaded(int id) {
  wchar_t buf[1024];
  const int n = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id), buf, 1024);
  return std::u16string(reinterpret_cast<const char16_t*>(buf), n > 0 ? n : 0);
}

TEST(SettingsStringsWinTest, ResourceTableMatchesTheNativeTable) {
  ASSERT_GT(SettingsStringCount(), 600);
  for (int i = 0; i < SettingsStringCount(); ++i) {
    const int id = SettingsStringIdAt(i);
    EXPECT_EQ(Loaded(id), std::u16string(SettingsString(id))) << id;
  }
  // A line break and a backslash, as the message boxes and the file names need them.
  EXPECT_EQ(Loaded(kStrRomajiDeleteAsk2), u"”\nを削除します。\nよろしいですか？");
  EXPECT_EQ(Loaded(kStrOvra10StyleFile), u"OVRA10\\OVRA10.STY");
  // A key that a keyboard does not name reads as a blank: no name, as the key editor wants.
  EXPECT_EQ(Loaded(kStrKeyBase + 28), u" ");
  EXPECT_EQ(Loaded(1), u"");
}

}  // namespace
}  // namespace ovra::settings
