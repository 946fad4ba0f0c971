// OVRA13MC.DLL as the module binds it (by ordinal), over Ovra13mp.dll and the lexicon of this
// build: a damaged lexicon makes Ovra13mp.dll throw CMorphException, which OVRA13MC.DLL must
// catch across the library boundary and report as a failed request.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/morph_req.h"
#include "platform/cp932.h"
#include "platform/library.h"

namespace {

using PFN_INIT = void(__cdecl*)(const char*, const char*, const char*, const char*, const char*);
using PFN_BLOCK = uint8_t(__cdecl*)(ovra::MORPHREQ*, int, int32_t*);
using PFN_LISTW = int32_t(__cdecl*)(const char16_t*, void*, uint32_t, int, const char*);

std::string BinDir() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p = path;
  return p.substr(0, p.find_last_of('\\'));
}

TEST(McDll, ExceptionOfTheAnalyserCrossesIntoTheClientAndRealRequestsWork) {
  HMODULE lib = LoadLibraryA("OVRA13MC.DLL");
  ASSERT_NE(lib, nullptr);
  auto init = reinterpret_cast<PFN_INIT>(GetProcAddress(lib, MAKEINTRESOURCEA(2)));
  auto block = reinterpret_cast<PFN_BLOCK>(GetProcAddress(lib, MAKEINTRESOURCEA(3)));
  auto listW = reinterpret_cast<PFN_LISTW>(GetProcAddress(lib, MAKEINTRESOURCEA(5)));
  ASSERT_TRUE(init && block && listW);
  for (int ord = 4; ord <= 6; ++ord) EXPECT_NE(GetProcAddress(lib, MAKEINTRESOURCEA(ord)), nullptr);

  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  std::string dir = std::string(tmp) + "ovra_mc_dll_test";
  CreateDirectoryA(dir.c_str(), nullptr);
  std::string bad = dir + "\\OVRA13MP.LEX";
  HANDLE h = CreateFileA(bad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD wrote;
  WriteFile(h, "OVMPLEX1damaged", 15, &wrote, nullptr);
  CloseHandle(h);

  auto req = std::make_unique<ovra::MORPHREQ>();
  std::memset(req.get(), 0, sizeof *req);
  std::u16string t = u"今日は晴れです";
  t.copy(req->text, t.size());
  int32_t err = 0;
  init(dir.c_str(), "", "OVRA13MC.DLL", "OVRA13MP.LEX", "OVRA13MU.LEX");
  EXPECT_EQ(block(req.get(), 0, &err), 0);  // thrown in Ovra13mp.dll, caught in OVRA13MC.DLL
  EXPECT_EQ(err, 21);

  init(BinDir().c_str(), "", "OVRA13MC.DLL", "OVRA13MP.LEX", "OVRA13MU.LEX");
  ASSERT_EQ(block(req.get(), 0, &err), 1);
  EXPECT_EQ(err, 0);
  ASSERT_EQ(req->count, 4);
  EXPECT_EQ(req->textStart[4], 7);
  EXPECT_EQ(std::string(req->reading, req->readingStart[1]), platform::cp932::FromUtf16(u"ｷｮｳ"));
  EXPECT_EQ(std::string(req->reading), platform::cp932::FromUtf16(u"ｷｮｳﾊﾊﾚﾃﾞｽ"));

  int need = listW(u"学校", nullptr, 0, 1, nullptr);
  ASSERT_GT(need, 24);
  std::string buf(need, '\0');
  EXPECT_EQ(listW(u"学校", &buf[0], need, 1, nullptr), need);
  uint32_t size;
  std::memcpy(&size, buf.data(), 4);
  EXPECT_EQ(static_cast<int>(size), need);

  DeleteFileA(bad.c_str());
  RemoveDirectoryA(dir.c_str());
  FreeLibrary(lib);
}

// The module loads the client from the install folder by its full path while the host program
// runs from anywhere: the client must find Ovra13mp.dll beside itself. A copy of this test run
// from a folder without the analyser loads a client copied with the analyser into another one.
TEST(McDll, LoadedByItsFullPathTheClientFindsTheAnalyserBesideIt) {
  char from[MAX_PATH];
  if (GetEnvironmentVariableA("OVRA_MC_LOAD_FROM", from, MAX_PATH) != 0) {
    platform::Library lib;
    const std::u16string path = platform::cp932::ToUtf16(std::string(from) + "\\OVRA13MC.DLL");
    ASSERT_EQ(lib.Load(path), platform::Err::kOk);
    EXPECT_NE(lib.Resolve(uint16_t(3)), nullptr);
    return;
  }
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  const std::string host = std::string(tmp) + "ovra_mc_host", install = std::string(tmp) + "ovra_mc_install";
  CreateDirectoryA(host.c_str(), nullptr);
  CreateDirectoryA(install.c_str(), nullptr);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string exe = host + "\\mc_host.exe";
  ASSERT_TRUE(CopyFileA(self, exe.c_str(), FALSE));
  for (const char* name : {"OVRA13MC.DLL", "Ovra13mp.dll"}) {
    ASSERT_TRUE(CopyFileA((BinDir() + "\\" + name).c_str(), (install + "\\" + name).c_str(), FALSE));
  }
  SetEnvironmentVariableA("OVRA_MC_LOAD_FROM", install.c_str());
  std::string command = "\"" + exe + "\" --gtest_filter=McDll.LoadedByItsFullPath*";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // The child starts in the host folder, so neither its folder nor the current one holds the
  // analyser.
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, host.c_str(), &si, &pi));
  SetEnvironmentVariableA("OVRA_MC_LOAD_FROM", nullptr);
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(code, 0u) << "the client loaded from the install folder by its full path";
  DeleteFileA(exe.c_str());
  for (const char* name : {"OVRA13MC.DLL", "Ovra13mp.dll"}) DeleteFileA((install + "\\" + name).c_str());
  RemoveDirectoryA(host.c_str());
  RemoveDirectoryA(install.c_str());
}

}  // namespace
