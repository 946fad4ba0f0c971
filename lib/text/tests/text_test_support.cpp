/*
 * Gives the tests a system they control: the code-page conversions, the ANSI code page and the
 * keyboard layout come from functions here, which FreshLibrary installs in the library state. The
 * ANSI code page is one global that FreshLibrary sets and both conversions use for code page 0, so
 * library state and conversions agree. An environment registered with the test framework sends the
 * registry of non-Windows builds to a temporary folder for the whole run. The remaining functions
 * turn UTF-8 literals into test text and build specs.
 */
#include "lib/text/tests/text_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "lib/text/txi_fontnum.h"
#include "lib/text/txi_state.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/tests/temp_dir.h"
#include "platform/utf.h"

namespace ovra::text::testing {

namespace {

// Windows-1252 bytes 0x80-0x9F (0 where the code page leaves a byte undefined).
constexpr char16_t k1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// A byte the code page leaves undefined decodes to itself: 0x81 gives U+0081, while 0x80 gives
// U+20AC.
char16_t Decode1252(uint8_t b) {
  if (b >= 0x80 && b <= 0x9F) return k1252High[b - 0x80] ? k1252High[b - 0x80] : b;
  return b;
}

// U+2019 sits at index 18 and so encodes to 0x92. U+0000 leaves at the first test and can't match
// a zero slot of the table.
int Encode1252(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i) {
    if (k1252High[i] == u) return 0x80 + i;
  }
  return -1;
}

uint32_t g_acp = 932;

bool Supported(uint32_t cp) { return cp == 0 || cp == 932 || cp == 1252; }

uint32_t Resolve(uint32_t cp) { return cp == 0 ? g_acp : cp; }

// MultiByteToWideChar's contract: -1 counts the terminator, size 0 only counts, too small
// a destination gives 0.
int FakeMbToWide(uint32_t cp, uint32_t, const uint8_t* src, int count, char16_t* dst, int size) {
  cp = Resolve(cp);
  if (!Supported(cp) || !src) return 0;
  int n = count < 0 ? static_cast<int>(std::strlen(reinterpret_cast<const char*>(src))) + 1 : count;
  std::u16string out;
  if (cp == 932) {
    for (int i = 0; i < n;) {
      uint16_t code = src[i];
      int used = 1;
      // A lead byte that ends the input has no partner and is decoded alone, which also keeps the
      // read of the next byte within n.
      if (platform::cp932::IsLeadByte(src[i]) && i + 1 < n) {
        code = static_cast<uint16_t>((src[i] << 8) | src[i + 1]);
        used = 2;
      }
      // A result of 0 from DecodeChar is taken as no character, so a zero byte is handled apart
      // from it; otherwise a terminator would turn into the default character.
      char16_t u = code == 0 ? 0 : platform::cp932::DecodeChar(code);
      out.push_back(code != 0 && u == 0 ? platform::cp932::kDecodeDefault : u);
      i += used;
    }
  } else {
    for (int i = 0; i < n; ++i) out.push_back(Decode1252(src[i]));
  }
  if (!dst || size == 0) return static_cast<int>(out.size());
  if (size < static_cast<int>(out.size())) return 0;
  std::memcpy(dst, out.data(), out.size() * 2);
  return static_cast<int>(out.size());
}

// Follows the size rules of FakeMbToWide. A character the code page lacks becomes the caller's
// default character, or a question mark if none is given, and sets usedDefault to 1.
int FakeWideToMb(uint32_t cp, uint32_t, const char16_t* src, int count, uint8_t* dst, int size,
                 const char* defaultChar, int* usedDefault) {
  cp = Resolve(cp);
  if (!Supported(cp) || !src) return 0;
  int n = count;
  if (count < 0) {
    n = 0;
    while (src[n]) ++n;
    ++n;
  }
  std::string out;
  bool used = false;
  for (int i = 0; i < n; ++i) {
    int code = cp == 932 ? platform::cp932::EncodeChar(src[i]) : Encode1252(src[i]);
    if (code < 0) {
      out.push_back(defaultChar ? *defaultChar : '?');
      used = true;
    } else if (code > 0xFF) {
      // Lead byte first: 0x82A0 is written as 82 A0.
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    } else {
      out.push_back(static_cast<char>(code));
    }
  }
  if (usedDefault) *usedDefault = used ? 1 : 0;
  if (!dst || size == 0) return static_cast<int>(out.size());
  if (size < static_cast<int>(out.size())) return 0;
  std::memcpy(dst, out.data(), out.size());
  return static_cast<int>(out.size());
}

uint32_t FakeAcp() { return g_acp; }
uint32_t FakeLayout() { return 0xE0010411; }

// The file-backed registry of the native build goes to a folder of this run.
class RegistryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
#ifndef _WIN32
    dir_ = new platform_test::TempDir();
    std::string path = platform::Utf16ToUtf8(dir_->Path());
    setenv("OVRA_CONFIG_HOME", path.c_str(), 1);
#endif
  }
  void TearDown() override {
    // On Windows the pointer was never set, and deleting null does nothing.
    delete dir_;
    dir_ = nullptr;
  }

 private:
  platform_test::TempDir* dir_ = nullptr;
};

// Runs during static initialisation, so the environment is registered before the tests start. The
// framework takes ownership of the object and deletes it.
const bool g_registered =
    (::testing::AddGlobalTestEnvironment(new RegistryEnvironment), true);

}  // namespace

std::u16string TableFolder() {
  std::u16string folder = platform::ExecutableFolder();
  folder.push_back(platform::kPathSeparator);
  return folder;
}

void FreshLibrary(uint32_t codePageSet, uint32_t acp) {
  (void)g_registered;
  g_acp = acp;
  UnloadFontTables();
  TxiLibState& lib = Lib();
  lib.sys.mbToWide = FakeMbToWide;
  lib.sys.wideToMb = FakeWideToMb;
  lib.sys.ansiCodePage = FakeAcp;
  lib.sys.keyboardLayout = FakeLayout;
  ResetLibState();
  // These fields are set after the reset, so that the values given here are the ones a test sees.
  lib.codePageSet = codePageSet;
  lib.acpCodePage = acp;
  lib.acpIsMultiByte = acp == 932 || acp == 936 || acp == 949 || acp == 950;
  lib.inputCodePage = acp;
  lib.moduleFolder = TableFolder();
  lib.systemFolder = TableFolder();
  lib.profilePath = TableFolder() + u"no-such-VXCFG.INI";
}

std::string Sjis(const char* utf8) { return platform::cp932::FromUtf16(platform::Utf8ToUtf16(utf8)); }

std::u16string U16(const char* utf8) { return platform::Utf8ToUtf16(utf8); }

TXIFONTSPEC Spec(uint8_t charSet, const char* face) {
  TXIFONTSPEC s{};
  s.nameEncoding = 1;
  s.weight = 400;
  s.charSet = charSet;
  // At most 31 bytes go into the zeroed field, so a longer name is cut.
  std::memcpy(s.face, face, strnlen(face, 31));
  return s;
}

}  // namespace ovra::text::testing
