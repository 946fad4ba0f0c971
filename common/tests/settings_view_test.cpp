/*
 * Checks opening, sharing and closing the process's view of the settings block, both when no block
 * exists and when another mapping already holds one. Each test uses names of its own and closes
 * the view at the end, since the view is shared by the whole process and would otherwise carry
 * over into the next test.
 */
#include "common/settings_view.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/shared_memory.h"
#include "platform/system.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ovra {
namespace {

std::u16string Unique(const char16_t* stem) {
  std::u16string s = u"OvraViewTest";
  s += stem;
  const unsigned long id = static_cast<unsigned long>(platform::CurrentProcessId());
  // Digits come lowest first and each goes in at index 12, the length of the prefix, so they read
  // in order: process 123 with "Map" gives OvraViewTest123Map.
  for (unsigned long v = id; v; v /= 10) s.insert(s.begin() + 12, static_cast<char16_t>(u'0' + v % 10));
  return s;
}

TEST(SettingsViewTest, NoBlockGivesNullAndLeavesTheMutexFree) {
  const std::u16string mapping = Unique(u"Map"), mutexName = Unique(u"Mtx");
  EXPECT_EQ(OpenSettingsBlockViewNamed(mapping, mutexName), nullptr);
  EXPECT_EQ(SettingsBlockView(), nullptr);
  // Nobody may be left waiting on a mutex the failed open kept.
  platform::NamedMutex other;
  ASSERT_TRUE(platform::Ok(other.Open(mutexName)));
  // On Windows the owning thread can take a mutex again, so only a second thread can notice one
  // left locked.
  std::thread t([&] {
    platform::NamedMutex again;
    ASSERT_TRUE(platform::Ok(again.Open(mutexName)));
    EXPECT_EQ(again.Lock(0), platform::NamedMutex::Wait::kAcquired);
    again.Unlock();
  });
  t.join();
  // An open handle here would keep the mutex object alive and spoil the check below.
  other.Close();
#ifdef _WIN32
  // With every handle of this process closed the mutex object is gone.
  const std::u16string name = platform::MapObjectName(mutexName);
  HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, reinterpret_cast<const wchar_t*>(name.c_str()));
  EXPECT_EQ(h, nullptr);
  if (h) CloseHandle(h);
#endif
  CloseSettingsBlockView();
}

TEST(SettingsViewTest, ABlockUnderTheUserNameIsFoundOnTheSecondTry) {
  const std::u16string mapping = Unique(u"UserMap"), mutexName = Unique(u"UserMtx");
  platform::SharedMemory module;
  bool created = false;
  // The block is created only under the name decorated with 1, and the marker value 7 proves that
  // the view reached this very block.
  ASSERT_TRUE(platform::Ok(
      module.OpenOrCreate(platform::DecorateSharedName(mapping, 1), kSettingsBlockSize, &created)));
  static_cast<SETTINGSBLOCK*>(module.data())->clickPalette.selTab = 7;

  SETTINGSBLOCK* view = OpenSettingsBlockViewNamed(mapping, mutexName);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->clickPalette.selTab, 7);
  // Writes through the view reach the module's copy.
  view->clickPalette.state = 1;
  EXPECT_EQ(static_cast<SETTINGSBLOCK*>(module.data())->clickPalette.state, 1);
  // Opening again while the view is open returns the same address.
  EXPECT_EQ(OpenSettingsBlockViewNamed(mapping, mutexName), view);
  CloseSettingsBlockView();
  EXPECT_EQ(SettingsBlockView(), nullptr);
  CloseSettingsBlockView();  // twice is harmless
}

}  // namespace
}  // namespace ovra
