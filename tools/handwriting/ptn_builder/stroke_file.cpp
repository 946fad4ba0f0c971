#include "tools/handwriting/ptn_builder/stroke_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "tools/handwriting/core/commonness.h"
#include "tools/handwriting/core/hw_code_class.h"
#include "tools/handwriting/core/matcher.h"
#include "tools/handwriting/core/ptn_dictionary.h"
#include "tools/handwriting/core/ptn_writer.h"
#include "tools/handwriting/core/stroke_reduction.h"

namespace hw {

namespace {

bool ParseUnsigned(const std::string& s, int base, uint32_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(s.c_str(), &end, base);
  if (*end != '\0' || v > 0xFFFFFFFFul) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

bool ParseStrokes(const std::string& body, StrokeList* out) {
  std::vector<Point> cur;
  size_t i = 0;
  while (i <= body.size()) {
    if (i == body.size() || body[i] == '|') {
      if (cur.empty()) return false;
      out->push_back(std::move(cur));
      cur.clear();
      ++i;
      if (i > body.size()) break;
      continue;
    }
    if (body[i] == ' ') {
      ++i;
      continue;
    }
    char* end = nullptr;
    long x = std::strtol(body.c_str() + i, &end, 10);
    if (*end != ',') return false;
    long y = std::strtol(end + 1, &end, 10);
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
    cur.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    i = static_cast<size_t>(end - body.c_str());
    if (i < body.size() && body[i] != ' ' && body[i] != '|') return false;
  }
  return !out->empty() && out->size() <= static_cast<size_t>(kMaxStrokes);
}

}  // namespace

bool ParseStrokeFile(const std::string& text, std::vector<StrokeFileEntry>* out,
                     std::string* error) {
  size_t pos = 0;
  int line_no = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> f;
    size_t a = 0;
    for (int k = 0; k < 3; ++k) {
      size_t t = line.find('\t', a);
      if (t == std::string::npos) break;
      f.push_back(line.substr(a, t - a));
      a = t + 1;
    }
    f.push_back(line.substr(a));
    StrokeFileEntry e;
    uint32_t code = 0;
    if (f.size() != 4 || !ParseUnsigned(f[0], 16, &code) || code > 0xFFFF ||
        !ParseUnsigned(f[1], 16, &e.class_mask) || !ParseUnsigned(f[2], 10, &e.flags) ||
        !ParseStrokes(f[3], &e.strokes)) {
      *error = "line " + std::to_string(line_no) + " does not parse";
      return false;
    }
    e.code = static_cast<uint16_t>(code);
    out->push_back(std::move(e));
  }
  return true;
}

bool ReadStrokeFile(const std::string& path, std::vector<StrokeFileEntry>* out,
                    std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseStrokeFile(ss.str(), out, error);
}

namespace {

// Quick writers draw a bent stroke (the frame of 口, the last stroke of 今, the stem of 七) as the
// straight line from its start to its end, and the segment match cannot pair such a line with
// the template's corner: for the kanji written most, the builder adds a second template with
// every stroke drawn so.
//
// The kanji that get one: the 1000 most frequent in newspapers, which make most of what is
// written. Each further template slows every request: for all ranked kanji (2112 templates more
// instead of 846) a 10-stroke request compared 43 % more templates instead of 15 %, for no
// gain measured.
constexpr int kStraightenedUpToCommonness = 1;
// A straightened kanji can take the shape of a kana, digit, letter or symbol (力 of メ, 与 of キ,
// 一 of ー); it is left out when one of their templates scores below this against it (1200 is
// the score of a typical fair writing).
constexpr int kStraightenedNearNotKanji = 1400;

bool IsStraight(const std::vector<Point>& st) {
  const Point a = st.front(), b = st.back();
  const int64_t dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  for (const Point& p : st) {
    const int64_t cross = dx * (p.y - a.y) - dy * (p.x - a.x);
    if (cross * cross > 4 * len2) return false;  // more than 2 units off the chord
  }
  return true;
}

// Every stroke as the straight line from its start to its end, a point every 6 units as the
// sources have them; empty when every stroke is straight already.
StrokeList Straightened(const StrokeList& strokes) {
  StrokeList out;
  bool bent = false;
  for (const auto& st : strokes) {
    bent = bent || !IsStraight(st);
    const Point a = st.front(), b = st.back();
    const int n = std::max(1, (Abs(b.x - a.x) + Abs(b.y - a.y)) / 6);
    std::vector<Point> line;
    for (int k = 0; k <= n; ++k)
      line.push_back({static_cast<int16_t>(a.x + (b.x - a.x) * k / n),
                      static_cast<int16_t>(a.y + (b.y - a.y) * k / n)});
    out.push_back(std::move(line));
  }
  if (!bent) out.clear();
  return out;
}

bool SameSegments(const STROKESEGS& a, const STROKESEGS& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i)
    for (int k = 0; k < 4; ++k)
      if (a.seg[i][k] != b.seg[i][k]) return false;
  return true;
}

// The lowest score of the kana, digit, letter and symbol templates against segments s.
int NearestNotKanji(const STROKESEGS& s, const std::vector<STROKESEGS>& not_kanji) {
  MatchInput in{};
  in.segs = s;
  PrepareInput(&in);
  MATCHMAP map;
  int raw = 0x7FFF;
  for (const STROKESEGS& t : not_kanji)
    if (TegakiPreFilter(s.strokes, s.count, t.strokes, t.count))
      raw = std::min(raw, TegakiTemplateCost(in, t, &map));
  return TegakiScaleScore(raw, s.strokes);
}

}  // namespace

std::vector<uint8_t> BuildPatternDictionary(const std::vector<StrokeFileEntry>& entries,
                                            BuildReport* report) {
  std::vector<PtnWriterSubDic> dics;
  std::map<std::pair<uint32_t, uint32_t>, size_t> index;
  auto dic_of = [&](uint32_t class_mask, uint32_t flags) {
    auto key = std::make_pair(class_mask, flags);
    auto it = index.find(key);
    if (it == index.end()) {
      it = index.emplace(key, dics.size()).first;
      dics.emplace_back();
      dics.back().class_mask = class_mask;
      dics.back().flags = flags;
    }
    return it->second;
  };
  auto add = [&](uint16_t code, STROKESEGS s, size_t dic) {
    bool clamped = false;
    for (int i = 0; i < s.count; ++i)
      for (int k = 0; k < 4; ++k) {
        if (s.seg[i][k] > 127) s.seg[i][k] = 127, clamped = true;
        if (s.seg[i][k] < -128) s.seg[i][k] = -128, clamped = true;
      }
    PtnWriterTemplate t;
    PtnTemplateFromSegs(code, s, &t);
    dics[dic].buckets[PtnBucketFor(CountStrokes(s))].push_back(std::move(t));
    ++report->templates;
    if (clamped) ++report->clamped;
  };
  std::vector<STROKESEGS> own(entries.size()), not_kanji;
  for (size_t i = 0; i < entries.size(); ++i) {
    const StrokeFileEntry& e = entries[i];
    TegakiExtractSegments(e.strokes, static_cast<int>(e.strokes.size()), nullptr, &own[i]);
    add(e.code, own[i], dic_of(e.class_mask, e.flags));
    if (KanjiCommonness(e.code) < 0 && !(e.class_mask & kClassGesture))
      not_kanji.push_back(own[i]);
  }
  // The straightened kanji in a sub-dictionary of their own, after every other.
  for (size_t i = 0; i < entries.size(); ++i) {
    const StrokeFileEntry& e = entries[i];
    const int c = KanjiCommonness(e.code);
    if (c < 0 || c > kStraightenedUpToCommonness) continue;
    const StrokeList straight = Straightened(e.strokes);
    if (straight.empty()) continue;
    STROKESEGS v;
    TegakiExtractSegments(straight, static_cast<int>(straight.size()), nullptr, &v);
    if (SameSegments(own[i], v) || NearestNotKanji(v, not_kanji) < kStraightenedNearNotKanji)
      continue;
    add(e.code, v, dic_of(e.class_mask, e.flags | kDicFlagVariants));
    ++report->variants;
  }
  return PtnBuildFile(dics);
}

}  // namespace hw
