/*
 * Checks the request protocol on byte buffers in memory and a fake set of mapping names, so no
 * shared memory or second process is needed. Requests from BuildRequest are read back at fixed
 * offsets, which pins the layout itself and not just a round trip. Forged counts, the cache,
 * request numbers and the choice of the request to serve are tested apart, partly as tables of
 * cases.
 */
#include "tools/handwriting/protocol/hw_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace hw {

// Stands outside the unnamed namespace because the vector comparison inside EXPECT_EQ finds it
// through the namespace of Point.
inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

namespace {

// Low byte first, so FC FF reads as 0xFFFC; at + 1 must lie inside the vector.
uint16_t Rd16(const std::vector<uint8_t>& v, size_t at) {
  return static_cast<uint16_t>(v[at] | (v[at + 1] << 8));
}
uint32_t Rd32(const std::vector<uint8_t>& v, size_t at) {
  return Rd16(v, at) | (static_cast<uint32_t>(Rd16(v, at + 2)) << 16);
}

// The end word takes 2 bytes, a stroke's mark and count 4, a point 4: three points give 2 + 4 + 12
// = 18. No strokes give 0, without even the end word.
TEST(HwProtocolTest, StrokeByteCounts) {
  struct Case {
    StrokeList strokes;
    uint32_t bytes;
  } cases[] = {
      {{}, 0},
      {{{{1, 2}, {3, 4}, {5, 6}}}, 18},
      {{{{0, 0}}, {{1, 1}, {2, 2}}}, 2 + 8 + 12},
      {{std::vector<Point>(0x10000)}, 0},  // a count that does not fit its word
  };
  for (const Case& c : cases) EXPECT_EQ(StrokeByteCount(c.strokes), c.bytes);
}

TEST(HwProtocolTest, OneStrokeOfThreePointsIsLaidOutWordByWord) {
  const std::vector<uint8_t> req = BuildRequest({{{1, 2}, {3, -4}, {5, 6}}}, 300, 250);
  ASSERT_EQ(req.size(), 112u + 18);
  EXPECT_EQ(Rd32(req, 0), kAllClassesMask);
  EXPECT_EQ(Rd32(req, 4), 0u);
  EXPECT_EQ(Rd16(req, 8), 0);
  EXPECT_EQ(Rd16(req, 10), 0);
  EXPECT_EQ(Rd16(req, 12), 300);
  EXPECT_EQ(Rd16(req, 14), 250);
  EXPECT_EQ(Rd32(req, 108), 18u);
  // 0xEEEE opens the stroke and its count follows; -4 appears as 0xFFFC, and 0xF001 closes the
  // area.
  const uint16_t words[] = {0xEEEE, 3, 1, 2, 3, 0xFFFC, 5, 6, 0xF001};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(Rd16(req, 112 + 2 * i), words[i]) << i;
  // No stroke: a bare head.
  const std::vector<uint8_t> empty = BuildRequest({}, 300, 250);
  EXPECT_EQ(empty.size(), 112u);
  EXPECT_EQ(Rd32(empty, 108), 0u);
}

TEST(HwProtocolTest, RequestNames) {
  EXPECT_EQ(RequestMappingName(0), u"VxMmfOvra13hwSharedMemory_0");
  EXPECT_EQ(RequestMappingName(12), u"VxMmfOvra13hwSharedMemory_12");
}

// A name space of mappings as CreateFileMapping sees it: creating an existing name opens it and
// says "already exists".
struct FakeNames {
  std::set<int> live;
  int failAt = -1;
  CreateOutcome Create(int n) {
    if (n == failAt) return CreateOutcome::kFailed;
    return live.insert(n).second ? CreateOutcome::kCreated : CreateOutcome::kTaken;
  }
  int Pick() {
    return PickRequestNumber([this](int n) { return Create(n); });
  }
};

TEST(HwProtocolTest, RequestNumbering) {
  FakeNames names;
  EXPECT_EQ(names.Pick(), 0);
  EXPECT_EQ(names.Pick(), 1);
  EXPECT_EQ(names.Pick(), 2);  // 0 and 1 taken
  names.live.erase(0);         // request 0 answered and closed
  EXPECT_EQ(names.Pick(), 0);
  EXPECT_EQ(names.Pick(), 3);
  // Another process made 4 between our look and our creation: creation says it exists, so 4
  // is not shared but skipped.
  names.live.insert(4);
  EXPECT_EQ(names.Pick(), 5);
  // Numbers 0 to 5 are live, so 6 is tried next; a failed creation ends the search with -1 instead
  // of going on to 7.
  names.failAt = 6;
  EXPECT_EQ(names.Pick(), -1);
}

TEST(HwProtocolTest, CacheRoundTrip) {
  // With 0xCC as filler, the zeros expected at 100 and 104 must come from WriteCache.
  std::vector<uint8_t> view(kCacheSize, 0xCC);
  const StrokeList strokes = {{{10, 20}, {30, 40}}, {{-5, 7}}, {{100, 100}, {101, 99}, {0, 0}}};
  HWRESULT last{};
  last.kind = 0;
  last.count = 2;
  last.entry[0] = {0x8F5C, 3, 120};
  last.entry[1] = {0x8B7B, 3, 400};
  ASSERT_TRUE(WriteCache(view.data(), view.size(), strokes, last));
  EXPECT_EQ(Rd32(view, 100), 0u);
  EXPECT_EQ(Rd32(view, 104), 0u);
  CacheContent back;
  ASSERT_TRUE(ReadCache(view.data(), view.size(), &back));
  EXPECT_EQ(back.strokes, strokes);
  EXPECT_EQ(std::memcmp(&back.last, &last, sizeof last), 0);
  // Strokes that do not fit leave the cache as it was.
  const std::vector<uint8_t> before = view;
  // 40000 still fits a 16-bit count, so it is the room for about 160000 bytes that is lacking.
  StrokeList big(1, std::vector<Point>(40000));
  EXPECT_FALSE(WriteCache(view.data(), view.size(), big, last));
  EXPECT_EQ(view, before);
}

TEST(HwProtocolTest, ForgedCountsAreBoundedByByteCountAndView) {
  struct Case {
    const char* what;
    uint32_t declaredBytes;
    uint16_t secondCount;
    size_t viewSize;
    StrokeList expect;
  };
  const StrokeList two = {{{1, 1}, {2, 2}}, {{3, 3}, {4, 4}}};
  // With 20 stroke bytes in view, the first stroke takes 12 and the second's mark and count 4,
  // which leaves room for one point, (3, 3).
  const Case cases[] = {
      {"honest", 2 + 12 + 12, 2, 112 + 26, two},
      {"count past the byte count", 2 + 12 + 12, 60000, 112 + 26 + 4096, {{{1, 1}, {2, 2}}, {{3, 3}, {4, 4}}}},
      {"byte count past the view", 0xFFFFFFF0u, 2, 112 + 20, {{{1, 1}, {2, 2}}, {{3, 3}}}},
      {"count past both", 0xFFFFFFF0u, 0xFFFF, 112 + 24, {{{1, 1}, {2, 2}}, {{3, 3}, {4, 4}}}},
      {"view shorter than the head", 26, 2, 100, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> req = BuildRequest(two, 300, 300);
    req.resize(std::max<size_t>(req.size(), c.viewSize), 0);
    std::memcpy(req.data() + 108, &c.declaredBytes, 4);
    // The second stroke's count sits at 126: 112 bytes of head, 12 of the first stroke, 2 of the
    // mark.
    req[112 + 12 + 2] = static_cast<uint8_t>(c.secondCount);
    req[112 + 12 + 3] = static_cast<uint8_t>(c.secondCount >> 8);
    const StrokeList got = ReadStrokeArea(req.data(), c.viewSize);
    EXPECT_EQ(got, c.expect) << c.what;
  }
}

TEST(HwProtocolTest, Supersession) {
  struct Case {
    const char* what;
    int n;
    uint32_t palette;
    std::vector<QueuedRequest> queue;
    std::vector<int> superseded;
    int serve;
    // Indexes into the queue, not request numbers, and the served request is among them: from {1,
    // 9}, {2, 7} request 2 is served and index 1 removed.
    std::vector<size_t> removed;
  } cases[] = {
      {"nothing queued", 4, 7, {}, {}, 4, {}},
      {"three of one palette", 0, 7, {{1, 7}, {2, 7}, {3, 7}}, {0, 1, 2}, 3, {0, 1, 2}},
      {"another palette stays", 0, 7, {{1, 9}, {2, 7}}, {0}, 2, {1}},
      {"only others", 0, 7, {{1, 9}, {2, 8}}, {}, 0, {}},
  };
  for (const Case& c : cases) {
    const SupersedePlan p = PlanSupersession(c.n, c.palette, c.queue);
    EXPECT_EQ(p.superseded, c.superseded) << c.what;
    EXPECT_EQ(p.serve, c.serve) << c.what;
    EXPECT_EQ(p.removed, c.removed) << c.what;
  }
}

}  // namespace
}  // namespace hw
