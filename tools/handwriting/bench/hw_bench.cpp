// Recognition speed and accuracy over the shipped dictionary. Accuracy is measured on
// perturbed samples of the characters' source strokes: a seeded random affine map (scale
// 0.85-1.15 per axis, rotation ±8°, shear ±0.12), each stroke moved by up to 4% of the box and
// its length changed by up to 10%, a smooth jitter of 1.5% of the box, then resampled as a
// mouse on a 300 × 300 pad reports it (2-6 pixels apart, uneven speed). The hard set also joins
// two consecutive strokes of the kanji into one. The reported seed (HW_BENCH_SEED, default
// 20261215) is never used while tuning.
//
// Kana, digits and letters are measured again on the second writing, a hand drawn apart from
// the templates (data/handwriting/second_writing.txt): as drawn, and perturbed as above. Nothing
// is tuned on it. HW_BENCH_CONFUSIONS=1 lists every miss of kana, digits and letters (written →
// first candidate) on stderr, for looking at the confusions of a tuning seed;
// HW_BENCH_KANA_ONLY=1 leaves the kanji out of the plain set.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "platform/cp932.h"
#include "platform/utf.h"
#include "tools/handwriting/core/hw_code_class.h"
#include "tools/handwriting/core/hw_request.h"
#include "tools/handwriting/core/tests/hw_test_util.h"
#include "tools/handwriting/ptn_builder/stroke_file.h"

namespace {

using hw::Point;
using hw::StrokeList;

bool ReadStrokes(const char* path, std::vector<hw::StrokeFileEntry>* out) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string err;
  return in && hw::ParseStrokeFile(ss.str(), out, &err);
}

struct Data {
  std::vector<hw::StrokeFileEntry> entries;
  std::vector<hw::StrokeFileEntry> second;  // the second writing
  hw::PtnDictionaries dics;
  bool ok = false;
  bool second_ok = false;
  Data() {
    ok = ReadStrokes(OVRA_HW_STROKES, &entries) &&
         dics.TegakiLoadDic(u"", platform::Utf8ToUtf16(OVRA_HW_PTN)) == 0;
    second_ok = ReadStrokes(OVRA_HW_SECOND, &second);
  }
};

Data& D() {
  static Data d;
  return d;
}

uint32_t Seed() {
  const char* s = std::getenv("HW_BENCH_SEED");
  return s ? static_cast<uint32_t>(std::strtoul(s, nullptr, 10)) : 20261215u;
}

StrokeList Perturb(const StrokeList& src, std::mt19937& rng, bool join) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const double sx = 1 + 0.15 * u(rng), sy = 1 + 0.15 * u(rng);
  const double rot = 8.0 * u(rng) * M_PI / 180, shear = 0.12 * u(rng);
  const double c = std::cos(rot), s = std::sin(rot);
  std::vector<std::vector<std::pair<double, double>>> out;
  for (const auto& st : src) {
    double mx = 0, my = 0;
    for (const Point& p : st) mx += p.x, my += p.y;
    mx /= st.size();
    my /= st.size();
    const double len = 1 + 0.10 * u(rng), dx = 12 * u(rng), dy = 12 * u(rng);
    const double ph1 = 6.28 * u(rng), ph2 = 6.28 * u(rng), fr = 0.02 + 0.02 * (u(rng) + 1);
    std::vector<std::pair<double, double>> q;
    for (size_t i = 0; i < st.size(); ++i) {
      double x = mx + (st[i].x - mx) * len + dx, y = my + (st[i].y - my) * len + dy;
      x += 4.5 * std::sin(fr * i + ph1);
      y += 4.5 * std::sin(fr * i + ph2);
      x -= 150, y -= 150;
      x += shear * y;
      double X = sx * (c * x - s * y), Y = sy * (s * x + c * y);
      q.push_back({X + 150, Y + 150});
    }
    out.push_back(q);
  }
  if (join && out.size() >= 3) {
    size_t k = std::uniform_int_distribution<size_t>(0, out.size() - 2)(rng);
    out[k].insert(out[k].end(), out[k + 1].begin(), out[k + 1].end());
    out.erase(out.begin() + static_cast<long>(k) + 1);
  }
  // A mouse: points 2-6 pixels apart along the path, at an uneven speed.
  StrokeList res;
  std::uniform_real_distribution<double> gap(2.0, 6.0);
  for (const auto& q : out) {
    std::vector<Point> st;
    st.push_back({static_cast<int16_t>(std::lround(q[0].first)), static_cast<int16_t>(std::lround(q[0].second))});
    double need = gap(rng), acc = 0;
    for (size_t i = 1; i < q.size(); ++i) {
      double ddx = q[i].first - q[i - 1].first, ddy = q[i].second - q[i - 1].second;
      double l = std::sqrt(ddx * ddx + ddy * ddy);
      double t = 0;
      while (acc + l * (1 - t) >= need) {
        t += (need - acc) / l;
        acc = 0;
        st.push_back({static_cast<int16_t>(std::lround(q[i - 1].first + ddx * t)),
                      static_cast<int16_t>(std::lround(q[i - 1].second + ddy * t))});
        need = gap(rng);
      }
      acc += l * (1 - t);
    }
    st.push_back({static_cast<int16_t>(std::lround(q.back().first)), static_cast<int16_t>(std::lround(q.back().second))});
    res.push_back(std::move(st));
  }
  return res;
}

const char* ClassName(uint32_t cls) {
  switch (cls) {
    case hw::kClassKanji: return "kanji";
    case hw::kClassHiragana: return "hiragana";
    case hw::kClassKatakana: return "katakana";
    case hw::kClassDigit: return "digits";
    case hw::kClassUpper: case hw::kClassLower: return "letters";
    default: return "other";
  }
}

bool Confusions() {
  const char* s = std::getenv("HW_BENCH_CONFUSIONS");
  return s && *s && *s != '0';
}

// HW_BENCH_KANA_ONLY=1 leaves the kanji out of the plain set, for quick looks while tuning.
bool KanaOnly() {
  const char* s = std::getenv("HW_BENCH_KANA_ONLY");
  return s && *s && *s != '0';
}

std::string Utf8(uint16_t code) {
  return platform::Utf16ToUtf8(std::u16string(1, platform::cp932::DecodeChar(code)));
}

// Recognises one sample and counts it; a miss is listed when confusions are asked for.
void Tally(hw::HwRecognizer& r, const hw::StrokeFileEntry& e, const StrokeList& s,
           const std::string& cls, std::map<std::string, std::array<int, 3>>* tally) {
  std::vector<uint8_t> req = hw_test::MakeRequest(s);
  r.TegakiRecognize(req.data(), req.size());
  const hw::HWCANDLIST& l = r.candidates();
  auto& t = (*tally)[cls];
  ++t[0];
  int rank = -1;
  for (int j = 0; j < 10 && l.slot[j].code != 0x8140; ++j)
    if (l.slot[j].code == e.code) {
      rank = j;
      break;
    }
  if (rank == 0) ++t[1];
  if (rank >= 0) ++t[2];
  if (rank != 0 && cls != "kanji" && Confusions())
    std::fprintf(stderr, "miss %s %s -> %s (rank %d)\n", cls.c_str(), Utf8(e.code).c_str(),
                 Utf8(l.slot[0].code).c_str(), rank);
}

void Report(benchmark::State& state, const std::map<std::string, std::array<int, 3>>& tally) {
  for (const auto& [cls, t] : tally) {
    state.counters[cls + "_n"] = t[0];
    state.counters[cls + "_top1"] = 100.0 * t[1] / t[0];
    state.counters[cls + "_top10"] = 100.0 * t[2] / t[0];
  }
}

void Accuracy(benchmark::State& state, bool hard) {
  Data& d = D();
  if (!d.ok) {
    state.SkipWithError("no dictionary");
    return;
  }
  std::map<std::string, std::array<int, 3>> tally;  // samples, top-1, top-10
  for (auto _ : state) {
    std::mt19937 rng(Seed() + (hard ? 1 : 0));
    hw::HwRecognizer r(&d.dics);
    int k = 0;
    for (const auto& e : d.entries) {
      std::string cls = ClassName(e.class_mask);
      if (cls == "other" || e.class_mask == hw::kClassGesture) continue;
      bool kanji = cls == "kanji";
      // Small kana are written as their plain forms: size alone tells them apart.
      if (std::u16string(u"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ").find(
              platform::cp932::DecodeChar(e.code)) != std::u16string::npos)
        continue;
      if (hard && !kanji) continue;
      if (kanji && !hard && KanaOnly()) continue;
      // Every third kanji, every kana, digit and letter three times.
      int reps = kanji ? ((k++ % 3) == 0 ? 1 : 0) : 3;
      for (int i = 0; i < reps; ++i) Tally(r, e, Perturb(e.strokes, rng, hard), cls, &tally);
    }
  }
  Report(state, tally);
}

// The second writing, each writing once as drawn or three times perturbed.
void SecondWriting(benchmark::State& state, bool perturbed) {
  Data& d = D();
  if (!d.ok || !d.second_ok) {
    state.SkipWithError("no dictionary or no second writing");
    return;
  }
  std::map<std::string, std::array<int, 3>> tally;
  for (auto _ : state) {
    std::mt19937 rng(Seed() + 2);
    hw::HwRecognizer r(&d.dics);
    for (const auto& e : d.second) {
      std::string cls = ClassName(e.class_mask);
      if (!perturbed) {
        Tally(r, e, e.strokes, cls, &tally);
        continue;
      }
      for (int i = 0; i < 3; ++i) Tally(r, e, Perturb(e.strokes, rng, false), cls, &tally);
    }
  }
  Report(state, tally);
}

void BM_AccuracyPlain(benchmark::State& state) { Accuracy(state, false); }
void BM_AccuracyJoinedStrokes(benchmark::State& state) { Accuracy(state, true); }
void BM_SecondWritingAsDrawn(benchmark::State& state) { SecondWriting(state, false); }
void BM_SecondWritingPerturbed(benchmark::State& state) { SecondWriting(state, true); }
BENCHMARK(BM_AccuracyPlain)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_AccuracyJoinedStrokes)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SecondWritingAsDrawn)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SecondWritingPerturbed)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RecognizeTenStrokeKanji(benchmark::State& state) {
  Data& d = D();
  const hw::StrokeFileEntry* ten = nullptr;
  for (const auto& e : d.entries)
    if (e.class_mask == hw::kClassKanji && e.strokes.size() == 10) {
      ten = &e;
      break;
    }
  if (!d.ok || !ten) {
    state.SkipWithError("no dictionary");
    return;
  }
  std::mt19937 rng(Seed());
  std::vector<uint8_t> req = hw_test::MakeRequest(Perturb(ten->strokes, rng, false));
  hw::HwRecognizer r(&d.dics);
  for (auto _ : state) {
    std::vector<uint8_t> q = req;
    benchmark::DoNotOptimize(r.TegakiRecognize(q.data(), q.size()));
  }
}
BENCHMARK(BM_RecognizeTenStrokeKanji)->Unit(benchmark::kMillisecond);

}  // namespace
