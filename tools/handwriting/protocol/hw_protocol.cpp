#include "tools/handwriting/protocol/hw_protocol.h"

#include <cstring>

namespace hw {

const char16_t kRequestMappingBase[] = u"VxMmfOvra13hwSharedMemory";
const char16_t kCacheMappingName[] = u"VxMmfOvra13hwCacheData";
const char16_t kEngineInstanceName[] = u"VxMtxOvra13heEngineStatus";
const char16_t kEngineWindowClass[] = u"TegakiEngine";
const char16_t kBarProxyWindowClass[] = u"TegakiBarProxy";

namespace {

constexpr uint16_t kMark = 0xEEEE;
constexpr uint16_t kEnd = 0xF001;

uint16_t Rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Rd32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Wr16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void Wr32(uint8_t* p, uint32_t v) {
  Wr16(p, v & 0xFFFF);
  Wr16(p + 2, v >> 16);
}

void WriteHead(uint8_t* view, uint32_t modeMask, uint32_t option, int16_t w, int16_t h,
               uint32_t strokeBytes) {
  std::memset(view, 0, kRequestHead);
  Wr32(view + 0, modeMask);
  Wr32(view + 4, option);
  Wr16(view + 12, static_cast<uint16_t>(w));
  Wr16(view + 14, static_cast<uint16_t>(h));
  Wr32(view + 108, strokeBytes);
}

}  // namespace

std::u16string RequestMappingName(int n) {
  std::u16string s = kRequestMappingBase;
  s += u'_';
  for (char c : std::to_string(n)) s += static_cast<char16_t>(c);
  return s;
}

uint32_t StrokeByteCount(const StrokeList& strokes) {
  if (strokes.empty()) return 0;
  uint64_t b = 2;
  for (const auto& s : strokes) {
    // A stroke's count is one 16-bit word.
    if (s.size() > 0xFFFF) return 0;
    b += 4 + 4 * static_cast<uint64_t>(s.size());
  }
  return b > 0xFFFFFFFFu - kRequestHead ? 0 : static_cast<uint32_t>(b);
}

void WriteStrokeArea(const StrokeList& strokes, uint8_t* out) {
  if (strokes.empty()) return;
  uint8_t* p = out;
  for (const auto& s : strokes) {
    Wr16(p, kMark);
    Wr16(p + 2, static_cast<uint32_t>(s.size()));
    p += 4;
    for (const Point& pt : s) {
      Wr16(p, static_cast<uint16_t>(pt.x));
      Wr16(p + 2, static_cast<uint16_t>(pt.y));
      p += 4;
    }
  }
  Wr16(p, kEnd);
}

StrokeList ReadStrokeArea(const uint8_t* view, size_t size) {
  StrokeList out;
  if (size <= kRequestHead) return out;
  size_t area = Rd32(view + 108);
  if (area > size - kRequestHead) area = size - kRequestHead;
  const uint8_t* s = view + kRequestHead;
  size_t pos = 0;
  while (area - pos >= 4 && Rd16(s + pos) == kMark) {
    size_t c = Rd16(s + pos + 2);
    const size_t there = (area - pos - 4) / 4;
    const bool cut = c > there;
    if (cut) c = there;
    std::vector<Point> st(c);
    for (size_t i = 0; i < c; ++i) {
      const uint8_t* p = s + pos + 4 + 4 * i;
      st[i] = {static_cast<int16_t>(Rd16(p)), static_cast<int16_t>(Rd16(p + 2))};
    }
    if (!st.empty()) out.push_back(std::move(st));
    if (cut) break;
    pos += 4 + 4 * c;
  }
  return out;
}

std::vector<uint8_t> BuildRequest(const StrokeList& strokes, int16_t cellWidth, int16_t cellHeight,
                                  uint32_t modeMask, uint32_t option) {
  const uint32_t b = StrokeByteCount(strokes);
  std::vector<uint8_t> req(kRequestHead + b, 0);
  WriteHead(req.data(), modeMask, option, cellWidth, cellHeight, b);
  WriteStrokeArea(strokes, req.data() + kRequestHead);
  return req;
}

int PickRequestNumber(const std::function<CreateOutcome(int n)>& create) {
  for (int n = 0; n <= kMaxRequestNumber; ++n) {
    switch (create(n)) {
      case CreateOutcome::kCreated: return n;
      case CreateOutcome::kTaken: break;
      case CreateOutcome::kFailed: return -1;
    }
  }
  return -1;
}

bool WriteCache(uint8_t* view, size_t size, const StrokeList& strokes, const HWRESULT& last,
                uint32_t modeMask, uint32_t option) {
  const uint32_t b = StrokeByteCount(strokes);
  if (size < kRequestHead || (!strokes.empty() && b == 0) || b > size - kRequestHead) return false;
  WriteHead(view, modeMask, option, 0, 0, b);
  std::memcpy(view + offsetof(HWREQUEST, result), &last, sizeof last);
  WriteStrokeArea(strokes, view + kRequestHead);
  return true;
}

bool ReadCache(const uint8_t* view, size_t size, CacheContent* out) {
  if (size < kRequestHead) return false;
  std::memcpy(&out->last, view + offsetof(HWREQUEST, result), sizeof out->last);
  if (out->last.count > 10) out->last.count = 10;
  out->strokes = ReadStrokeArea(view, size);
  return true;
}

SupersedePlan PlanSupersession(int n, uint32_t palette, const std::vector<QueuedRequest>& queue) {
  SupersedePlan plan;
  plan.serve = n;
  for (size_t i = 0; i < queue.size(); ++i) {
    if (queue[i].palette != palette) continue;
    plan.superseded.push_back(plan.serve);
    plan.serve = queue[i].number;
    plan.removed.push_back(i);
  }
  return plan;
}

}  // namespace hw
