// A small writer of committed-history rings for the core's tests: records are built and placed
// the way the entry layer's writer places them (a record that does not fit before the ring's end
// is split, the rest written from offset 0, the write position becoming the rest's length and
// the wrapped flag set; a record that exactly reaches the end leaves the write position at the
// ring size).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ime/core/decision_hist.h"
#include "ime/core/tests/test_text.h"

namespace ovra::core::testing {

struct HistRec {
  std::string yomi;       // UTF-8 half-width katakana (or ASCII)
  std::string hyoki;      // UTF-8
  int kind = kHistOrdinary;
  int headYomi = -1;      // -1: the whole reading
  int headHyoki = -1;     // -1: the whole written form
  int infl = 0;
  uint8_t attr[6] = {};   // WORDATTR bytes 9-14
};

// A record: reading, written form, kind, head lengths (-1 the whole), inflection length and the
// grammar bytes 10-12 of its attributes.
inline HistRec MakeHistRec(const char* yomi, const char* hyoki, int kind = kHistOrdinary,
                           int head = -1, int headHyoki = -1, int infl = 0, uint8_t a10 = 0,
                           uint8_t a11 = 0, uint8_t a12 = 0) {
  HistRec r;
  r.yomi = yomi;
  r.hyoki = hyoki;
  r.kind = kind;
  r.headYomi = head;
  r.headHyoki = headHyoki;
  r.infl = infl;
  r.attr[1] = a10;
  r.attr[2] = a11;
  r.attr[3] = a12;
  return r;
}

class HistRingWriter {
 public:
  HistRingWriter() : block_(new DECISIONHIST) {
    std::memset(block_.get(), 0, sizeof(DECISIONHIST));
    block_->version = kHistVersion;
    block_->ringSize = kHistRingBytes;
  }
  DECISIONHIST* Block() { return block_.get(); }

  static std::vector<uint8_t> Build(const HistRec& r) {
    const std::string y = Yomi(r.yomi);
    const std::u16string w = U(r.hyoki);
    std::vector<uint8_t> rec;
    rec.push_back(uint8_t(y.size()));
    rec.push_back(uint8_t(w.size()));
    rec.push_back(uint8_t(r.infl));
    rec.push_back(uint8_t(r.headYomi < 0 ? y.size() : size_t(r.headYomi)));
    rec.push_back(uint8_t(r.headHyoki < 0 ? w.size() : size_t(r.headHyoki)));
    rec.push_back(uint8_t(r.kind));
    rec.push_back(0);
    rec.insert(rec.end(), y.begin(), y.end());
    for (char16_t c : w) {
      rec.push_back(uint8_t(c >> 8));
      rec.push_back(uint8_t(c & 0xFF));
    }
    rec.insert(rec.end(), r.attr, r.attr + 6);
    const size_t len = rec.size() + 2;
    rec.push_back(uint8_t(len >> 8));
    rec.push_back(uint8_t(len & 0xFF));
    return rec;
  }

  bool Add(const HistRec& r) { return AddRaw(Build(r)); }

  // Places any bytes as one record (a damaged one too).
  bool AddRaw(const std::vector<uint8_t>& rec) {
    DECISIONHIST& b = *block_;
    const int n = b.ringSize;
    const int len = int(rec.size());
    if (len >= n) return false;
    int w = b.writePos;
    if (w + len > n) {
      const int first = n - w;
      std::memcpy(b.ring + w, rec.data(), size_t(first));
      std::memcpy(b.ring, rec.data() + first, size_t(len - first));
      b.writePos = len - first;
      b.flags |= kHistWrapped;
    } else {
      std::memcpy(b.ring + w, rec.data(), size_t(len));
      b.writePos = w + len;
    }
    return true;
  }

 private:
  std::unique_ptr<DECISIONHIST> block_;
};

}  // namespace ovra::core::testing
