// The memory manager, cipher and path exports reached through VXMISC32.DLL by ordinal, as its
// callers reach them.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

HMODULE Library() {
  static HMODULE module = LoadLibraryA("VXMISC32.DLL");
  return module;
}

template <typename Fn>
Fn Entry(int ordinal) {
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(Library(), MAKEINTRESOURCEA(ordinal))));
}

TEST(MiscPart2DllTest, OrdinalsResolve) {
  ASSERT_NE(Library(), nullptr);
  const int ordinals[] = {398, 399, 412, 413, 414, 415, 433, 434, 435, 436, 437, 438, 439, 440,
                          471, 472, 473, 474, 475, 476, 477, 478, 486, 487, 488, 489, 490, 491, 492, 493, 494, 495,
                          496, 497, 498, 499, 500, 501, 502, 503, 504, 505, 506, 507, 508, 509,
                          510, 511, 512, 513, 514, 528, 529, 530, 531, 532, 586, 587, 588, 589,
                          590, 591};
  for (int o : ordinals) EXPECT_NE(Entry<void (*)()>(o), nullptr) << o;
}

TEST(MiscPart2DllTest, MemoryManagerThroughTheDll) {
  using Create = void*(__cdecl*)(uint16_t, uint32_t);
  using Insert = uint32_t(__cdecl*)(void*, uint32_t, uint32_t, const void*);
  using Read = uint32_t(__cdecl*)(void*, uint32_t, uint32_t, void*);
  using ToNumber = uint16_t(__cdecl*)(void*);
  using Close = uint32_t(__cdecl*)(void*);
  using LastError = int32_t(__cdecl*)();
  auto create = Entry<Create>(513);
  auto insert = Entry<Insert>(510);
  auto read = Entry<Read>(501);
  ASSERT_TRUE(create && insert && read);
  void* h = create(0, 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Entry<ToNumber>(508)(h), 1);
  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31);
  EXPECT_EQ(insert(h, 0, 5000, data.data()), 5000u);
  std::vector<uint8_t> back(5000);
  EXPECT_EQ(read(h, 0, 5000, back.data()), 5000u);
  EXPECT_EQ(back, data);
  EXPECT_EQ(Entry<Close>(492)(h), 1u);
  EXPECT_EQ(insert(h, 0, 1, "x"), 0u);
  EXPECT_EQ(Entry<LastError>(503)(), -1);
}

TEST(MiscPart2DllTest, CipherAndPathsThroughTheDll) {
  using Schedule = void(__cdecl*)(uint8_t*);
  using Cbc = void(__cdecl*)(void*, uint32_t, const uint8_t*);
  uint8_t ks[32] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  Entry<Schedule>(528)(ks);
  uint8_t block[8];
  std::memcpy(block, ks, 8);
  Entry<Cbc>(529)(block, 8, ks);
  const uint8_t want[8] = {0xCE, 0xEF, 0x2C, 0x86, 0xF2, 0x49, 0x07, 0x52};
  EXPECT_EQ(std::memcmp(block, want, 8), 0);

  using Split = int32_t(__cdecl*)(const char*, char*, char*, char*);
  char drive[260], folder[260], name[260];
  EXPECT_EQ(Entry<Split>(475)("E:\\a\\b.txt", drive, folder, name), 1);
  EXPECT_STREQ(drive, "E:");
  EXPECT_STREQ(folder, "\\a\\");
  EXPECT_STREQ(name, "b.txt");
  using Rel = int32_t(__cdecl*)(const char*, const char*, char*);
  char out[260];
  EXPECT_EQ(Entry<Rel>(412)("\\a\\b", "\\a\\bc", out), 1);
  EXPECT_STREQ(out, "..\\bc");
}

}  // namespace
