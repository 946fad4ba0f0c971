// The memory manager, cipher and path exports reached through VXMISC32.DLL by ordinal, as its
// callers reach them.
#include <windows.h>
#include <winnetwk.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Loaded once, on the first call, and not freed, so the addresses taken from it stay valid for the
// whole run.
HMODULE Library() {
  static HMODULE module = LoadLibraryA("VXMISC32.DLL");
  return module;
}

// Looks an export up by number; a missing one comes back as null. Nothing checks Fn against the
// real function, so its parameters and __cdecl convention must match the library exactly.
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
                          590, 591, 5, 481, 482, 483, 484, 485, 515, 536, 341, 351, 352, 371,
                          372, 375, 376, 410, 411, 444, 446, 449, 450};
  // The addresses are only compared with null and not called, so one dummy function type serves
  // for them all.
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
  // Stops here if an export is missing, before a null address is called.
  ASSERT_TRUE(create && insert && read);
  void* h = create(0, 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Entry<ToNumber>(508)(h), 1);
  std::vector<uint8_t> data(5000);
  // The product is cut to a byte: index 9 gives 279, stored as 23. Neighbouring bytes differ, so
  // data shifted by a byte would be noticed.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31);
  EXPECT_EQ(insert(h, 0, 5000, data.data()), 5000u);
  std::vector<uint8_t> back(5000);
  EXPECT_EQ(read(h, 0, 5000, back.data()), 5000u);
  EXPECT_EQ(back, data);
  EXPECT_EQ(Entry<Close>(492)(h), 1u);
  // The handle was closed one line earlier. Using it again must transfer nothing and leave -1 as
  // the last error.
  EXPECT_EQ(insert(h, 0, 1, "x"), 0u);
  EXPECT_EQ(Entry<LastError>(503)(), -1);
}

TEST(MiscPart2DllTest, CipherAndPathsThroughTheDll) {
  using Schedule = void(__cdecl*)(uint8_t*);
  using Cbc = void(__cdecl*)(void*, uint32_t, const uint8_t*);
  // The first eight bytes are the key; the rest is room for the schedule, which is built in the
  // same array.
  uint8_t ks[32] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  Entry<Schedule>(528)(ks);
  uint8_t block[8];
  // Taken after the schedule was built, so the input is whatever that call left in the first eight
  // bytes. Moving this copy up could change the expected result.
  std::memcpy(block, ks, 8);
  Entry<Cbc>(529)(block, 8, ks);
  const uint8_t want[8] = {0xCE, 0xEF, 0x2C, 0x86, 0xF2, 0x49, 0x07, 0x52};
  EXPECT_EQ(std::memcmp(block, want, 8), 0);

  using Split = int32_t(__cdecl*)(const char*, char*, char*, char*);
  char drive[260], folder[260], name[260];
  // The folder keeps the backslash on both ends, so the three parts joined together give the
  // original path again.
  EXPECT_EQ(Entry<Split>(475)("E:\\a\\b.txt", drive, folder, name), 1);
  EXPECT_STREQ(drive, "E:");
  EXPECT_STREQ(folder, "\\a\\");
  EXPECT_STREQ(name, "b.txt");
  using Rel = int32_t(__cdecl*)(const char*, const char*, char*);
  char out[260];
  // The first path is the folder to start from. Whole names must be compared: b is a prefix of bc
  // but not the same folder, so the way leads up out of b first.
  EXPECT_EQ(Entry<Rel>(412)("\\a\\b", "\\a\\bc", out), 1);
  EXPECT_STREQ(out, "..\\bc");
}

}  // namespace

namespace {

// One ellipse record followed by a record of type 0. That is no shape, so it ends the list. The
// header and data take 8 + 32 bytes, which puts the end record where the walk looks next.
struct Ellipse {
  uint32_t type = 197;
  uint32_t size = 32;
  int32_t pts[8];
  uint32_t end_type = 0;
  uint32_t end_size = 0;
};

Ellipse MakeEllipse(int32_t l, int32_t t, int32_t r, int32_t b) {
  Ellipse e;
  // Corners in the order left-top, right-top, right-bottom, left-bottom. The library takes the
  // right edge from the second point and the bottom from the first y that differs from the top.
  const int32_t pts[8] = {l, t, r, t, r, b, l, b};
  std::memcpy(e.pts, pts, sizeof(pts));
  return e;
}

TEST(MiscPart2DllTest, ColoursFillsAndRegions) {
  using ToCode = uint16_t(__cdecl*)(uint32_t);
  using ToColor = uint32_t(__cdecl*)(uint32_t);
  using Blend = uint32_t(__cdecl*)(uint32_t, uint32_t, int32_t);
  EXPECT_EQ(Entry<ToCode>(482)(0x0000FF), 2);
  EXPECT_EQ(Entry<ToCode>(482)(0x00FFFF), 6);
  // Greys that match no code exactly still get one: the dark one 0, the light one 7.
  EXPECT_EQ(Entry<ToCode>(482)(0x303030), 0);
  EXPECT_EQ(Entry<ToCode>(482)(0xC0C0C0), 7);
  EXPECT_EQ(Entry<ToColor>(481)(6), 0x00FFFFu);
  // The percentage is the share of the first colour, so 100 returns the first and 0 the second.
  EXPECT_EQ(Entry<Blend>(483)(0x102030, 0x405060, 100), 0x102030u);
  EXPECT_EQ(Entry<Blend>(483)(0x102030, 0x405060, 0), 0x405060u);

  // Fill geometry at 0 and 90 degrees, with its stop block.
  using Fill = int32_t(__cdecl*)(const int32_t*, const void*, void*);
  // Repeats the library's fill record by hand: 20 bytes up to the stops, then 8 for each stop,
  // with pad keeping the colour on a 4-byte boundary. The position and the colour of each stop are
  // given as percent and value.
  struct {
    int16_t kind, angle;
    int32_t x, y;
    int16_t count;
    uint8_t unused[6];
    struct { int16_t pos; uint16_t pad; int32_t value; } stops[2];
  } spec = {0, 0, 80, 50, 2, {}, {{0, 0, 0x0000FF}, {100, 0, 0xFF0000}}};
  // The same bytes as FILLGEOMETRY: four words and four points make 48 bytes, the zeros end at 60,
  // and the stop handle follows.
  struct {
    int32_t kind, zero, cx, cy, p[4][2], zeros[3];
    HGLOBAL stops;
  } geometry = {};
  const int32_t rect[4] = {0, 0, 200, 100};
  ASSERT_EQ(Entry<Fill>(5)(rect, &spec, &geometry), 1);
  EXPECT_EQ(geometry.kind, 1);
  EXPECT_EQ(geometry.p[0][0], 0);
  EXPECT_EQ(geometry.p[0][1], 50);
  ASSERT_NE(geometry.stops, nullptr);
  const int32_t* block = static_cast<const int32_t*>(GlobalLock(geometry.stops));
  EXPECT_EQ(block[0], 2);
  EXPECT_EQ(block[4], 0xFF0000);
  // The block arrived locked and was locked once more for reading, so it takes two unlocks before
  // it can be freed.
  GlobalUnlock(geometry.stops);
  GlobalUnlock(geometry.stops);
  GlobalFree(geometry.stops);
  // The next call overwrites the handle in geometry, so the first block had to be freed before
  // this.
  spec.angle = 90;
  spec.y = 20;
  ASSERT_EQ(Entry<Fill>(5)(rect, &spec, &geometry), 1);
  EXPECT_EQ(geometry.p[0][0], 160);  // the centre at 80 percent
  // At 90 degrees the first point sits on the bottom edge, y = 100.
  EXPECT_EQ(geometry.p[0][1], 100);
  GlobalUnlock(geometry.stops);
  GlobalFree(geometry.stops);

  // An ellipse in tenths: 0,0 - 1000,500.
  using Hit = int32_t(__cdecl*)(int32_t, int32_t, const void*);
  const Ellipse e = MakeEllipse(0, 0, 1000, 500);
  EXPECT_EQ(Entry<Hit>(515)(500, 250, &e), 1);
  // 20,20 lies within the ellipse's bounding box but outside its curve, so a test against the box
  // alone would wrongly answer 1.
  EXPECT_EQ(Entry<Hit>(515)(20, 20, &e), 2);
  const uint32_t none[2] = {1, 0};
  // Type 1 is no shape, so there is no region at all: 0, not the 2 of a point outside.
  EXPECT_EQ(Entry<Hit>(515)(500, 250, none), 0);
  // A record shorter than an ellipse needs makes no region.
  Ellipse short_record = e;
  short_record.size = 16;
  EXPECT_EQ(Entry<Hit>(515)(500, 250, &short_record), 0);

  using Fit = int32_t(__cdecl*)(int32_t**, const int32_t*, const void*, uint32_t);
  using Free = void(__cdecl*)(int32_t**);
  // Starts as a non-null value so that the null check below proves the call cleared it.
  int32_t* result = reinterpret_cast<int32_t*>(1);
  const int32_t covered[4] = {200, 100, 800, 400};
  const Ellipse big = MakeEllipse(-5000, -5000, 15000, 15000);
  // In whole units the rectangle is 20,10 to 80,40 and the ellipse covers all of it, so the left
  // area would end at 19, before it starts.
  EXPECT_EQ(Entry<Fit>(485)(&result, covered, &big, 1), 0);  // both sides inverted
  EXPECT_EQ(result, nullptr);
  const int32_t wide[4] = {0, 0, 3000, 500};
  const Ellipse middle = MakeEllipse(1000, -1000, 2000, 1500);
  // The rectangle spans 0 to 300 units and the ellipse 100 to 200, which leaves an area on each
  // side. Elements 0 to 3 are the left one and 4 to 7 the right one.
  ASSERT_EQ(Entry<Fit>(485)(&result, wide, &middle, 1), 2);
  EXPECT_EQ(result[0], 0);
  EXPECT_LT(result[2], 1000);
  EXPECT_GE(result[4], 1990);  // just right of the ellipse (GDI rounds its edge)
  EXPECT_EQ(result[6], 3000);
  Entry<Free>(536)(&result);
  EXPECT_EQ(result, nullptr);
  // Method 0 returns the bounds of the ellipse inside the rectangle as a single result. The
  // earlier block was freed first because the call replaces the pointer.
  ASSERT_EQ(Entry<Fit>(485)(&result, wide, &middle, 0), 1);
  EXPECT_GE(result[0], 1000);
  EXPECT_LE(result[2], 2000);
  Entry<Free>(536)(&result);

  using Metric = int32_t(__cdecl*)(uint16_t);
  EXPECT_GT(Entry<Metric>(484)(2), 0);
  EXPECT_GT(Entry<Metric>(484)(5), 0);
  // Selectors end at 9, so 10 must give 0.
  EXPECT_EQ(Entry<Metric>(484)(10), 0);
}

// The last exports to join the library: the UTF-16 absolute paths, the same-file test and the
// UTF-16 network forms, bound by ordinal.
TEST(MiscPart2DllTest, SamePathsAndWideNetworkFormsThroughTheDll) {
  using Abs = int32_t(__cdecl*)(const char16_t*, const char16_t*, char16_t*);
  using AbsEx = int32_t(__cdecl*)(const char16_t*, const char16_t*, char16_t*, DWORD*);
  char16_t out[MAX_PATH];
  EXPECT_EQ(Entry<Abs>(372)(u"E:\\基本", u"a\\..\\語", out), 1);
  EXPECT_EQ(std::u16string(out), u"E:\\基本\\語");
  EXPECT_EQ(Entry<Abs>(450)(u"E:\\base", u"\\x", out), 2);
  DWORD cap = 4;
  EXPECT_EQ(Entry<AbsEx>(371)(u"E:\\base", u"y", out, &cap), 10);
  // The capacity is also an output, so it is set again before each call.
  cap = MAX_PATH;
  EXPECT_EQ(Entry<AbsEx>(449)(u"E:\\base", u"y", out, &cap), 9);
  EXPECT_EQ(std::u16string(out), u"E:\\base\\y");

  using SameA = int32_t(__cdecl*)(const char*, const char*);
  using SameW = int32_t(__cdecl*)(const char16_t*, const char16_t*);
  EXPECT_EQ(Entry<SameA>(351)("C:\\a\\b", "c:\\A\\.\\B"), 1);
  EXPECT_EQ(Entry<SameA>(351)("C:\\a\\b", "C:\\a\\c"), 0);
  EXPECT_EQ(Entry<SameW>(352)(u"C:\\日本\\b", u"c:\\日本\\x\\..\\B"), 1);

  using Info = int32_t(__cdecl*)(int32_t, const char16_t*, char16_t*, int32_t*);
  using Local = int32_t(__cdecl*)(const char16_t*, DWORD, char16_t*);
  using AddW = int32_t(__cdecl*)(DWORD, const char16_t*, const char16_t*, const char16_t*,
                                 const char16_t*);
  using OpenW = int32_t(__cdecl*)(DWORD, DWORD, DWORD, void*, HANDLE*);
  using CloseEnum = int32_t(__cdecl*)(HANDLE);
  char16_t w[MAX_PATH] = u"unchanged";
  int32_t kind = -1;
  // The result depends on the machine's network setup and is not checked; what counts is that the
  // buffer keeps its text.
  Entry<Info>(341)(2, u"Q:", w, &kind);
  EXPECT_EQ(std::u16string(w), u"unchanged");
  EXPECT_EQ(Entry<Local>(411)(u"\\\\srv\\share\\x", MAX_PATH, w), 0);
  EXPECT_EQ(Entry<Local>(410)(u"\\\\srv\\share\\x", MAX_PATH, w), 0);
  EXPECT_EQ(Entry<Local>(376)(u"C:\\x", MAX_PATH, w), 0);
  EXPECT_NE(Entry<Local>(375)(u"C:\\x", MAX_PATH, w), 0);  // the system's code on NT
  // None of the four calls above found a connected share, so the buffer must still hold the text
  // it started with.
  EXPECT_EQ(std::u16string(w), u"unchanged");
  // Without a remote name there is nothing to connect to, so no drive is mapped on the test
  // machine.
  EXPECT_EQ(Entry<AddW>(444)(RESOURCETYPE_DISK, u"Q:", nullptr, nullptr, nullptr), 0);
  HANDLE e = nullptr;
  // Whether an enumeration can be opened depends on the network providers installed, so closing is
  // checked only when opening worked. Opening reports success as non-zero, closing as 0.
  if (Entry<OpenW>(446)(RESOURCE_CONNECTED, RESOURCETYPE_ANY, 0, nullptr, &e)) {
    EXPECT_EQ(Entry<CloseEnum>(349)(e), 0);
  }
}

}  // namespace
