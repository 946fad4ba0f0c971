// ovra13te.dll as the palette loads it: by file name at run time, its entries resolved by name.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "outside/ovra13te/ovra13te.h"

namespace {

using StartFn = BOOL(WINAPI*)(const char*, short*);
using EndFn = BOOL(WINAPI*)(short*);
using InfoFn = BOOL(WINAPI*)(WCHAR, KJINFO*, short*);
using DataFn = BOOL(WINAPI*)(const COND*, WCHAR*, short*, int);
using ItaijiFn = BOOL(WINAPI*)(WCHAR, WCHAR*, short*, WORD);
using BusnoFn = BOOL(WINAPI*)(WCHAR, WORD*, short*);

// An entry by name; the detour through a plain function pointer keeps the cast well defined.
template <typename Fn>
Fn Entry(HMODULE lib, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(lib, name)));
}

TEST(KanjiLibraryDllTest, EntriesByName) {
  HMODULE lib = LoadLibraryW(L"ovra13te.dll");
  ASSERT_NE(lib, nullptr);
  auto start = Entry<StartFn>(lib, "KanDicAccessStart");
  auto end = Entry<EndFn>(lib, "KanDicAccessEnd");
  auto info = Entry<InfoFn>(lib, "Get_KanjiInfoW");
  auto data = Entry<DataFn>(lib, "Get_KanjiDataW");
  auto itaiji = Entry<ItaijiFn>(lib, "Get_ItaijiDataW");
  auto busno = Entry<BusnoFn>(lib, "GetBusnoByKanjiW");
  ASSERT_TRUE(start && end && info && data && itaiji && busno);

  // The dictionary lies beside the library, as in the install folder.
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(lib, path, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::string dkd(path, n);
  dkd = dkd.substr(0, dkd.find_last_of("\\/") + 1) + "OVRA13.dkd";

  short err = -1;
  ASSERT_TRUE(start(dkd.c_str(), &err)) << dkd << " err " << err;
  KJINFO record;
  ASSERT_TRUE(info(L'学', &record, &err));
  EXPECT_EQ(record.Kakusu, 8);
  EXPECT_EQ(record.Haitou, 1);
  EXPECT_NE(record.Jouyou, 0);

  COND cond{};
  cond.Yomi[0] = u'ま';
  cond.Yomi[1] = u'な';
  cond.Kakusu[0] = u'8';
  static WCHAR out[kKanjiDataBytes / sizeof(WCHAR)];
  ASSERT_TRUE(data(&cond, out, &err, 2));
  EXPECT_NE(std::wstring(out).find(L'学'), std::wstring::npos);
  cond = COND{};
  cond.Kakusu[0] = u'3';
  cond.Kakusu[1] = u'-';
  cond.Kakusu[2] = u'1';
  cond.Kakusu[3] = u'0';
  EXPECT_FALSE(data(&cond, out, &err, 2));
  EXPECT_EQ(err, 5);

  WCHAR variants[8];
  EXPECT_TRUE(itaiji(L'学', variants, &err, 8));
  WORD radicals[5];
  EXPECT_TRUE(busno(L'休', radicals, &err));
  EXPECT_NE(radicals[0], 0);
  EXPECT_TRUE(end(&err));
  FreeLibrary(lib);
}

}  // namespace
