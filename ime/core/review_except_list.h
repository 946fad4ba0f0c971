// A review exception list: readings the user committed after the clause review had changed
// them, so that the review leaves those readings alone from then on. The learning after a commit
// adds them; the review compares a clause's head reading with them.
//
// Layout (404 bytes): text area of 200 bytes holding the readings zero-terminated, oldest first;
// 100 16-bit offsets into it, used as a ring from `start` (the oldest) for `count` readings;
// start; count. A list holds at most 100 readings and 199 bytes of reading text with their
// terminators; an add that does not fit makes the oldest readings give way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ovra::core {

class CReviewExceptList {
 public:
  static constexpr int kMaxReadings = 100;
  static constexpr int kTextBytes = 200;

  // Whether the reading (len bytes, no terminator needed) is in the list.
  bool bContains(const uint8_t* yomi, int len) const {
    if (!yomi || len <= 0) return false;
    for (int i = 0; i < count_; ++i) {
      int n = 0;
      const uint8_t* e = pReading(i, &n);
      if (e && n == len && std::memcmp(e, yomi, size_t(len)) == 0) return true;
    }
    return false;
  }

  // Adds a reading of 1-199 bytes (a zero byte inside is refused) unless an equal one is there;
  // the oldest readings give way to it. False when it cannot be held at all.
  bool bAdd(const uint8_t* yomi, int len) {
    if (!yomi || len <= 0 || len >= kTextBytes || std::memchr(yomi, 0, size_t(len))) return false;
    if (bContains(yomi, len)) return true;
    while (count_ > 0 && (count_ >= kMaxReadings || nUsed() + len + 1 > kTextBytes)) DropOldest();
    const int at = nUsed();
    std::memcpy(text_ + at, yomi, size_t(len));
    text_[at + len] = 0;
    offset_[(start_ + count_) % kMaxReadings] = int16_t(at);
    ++count_;
    return true;
  }

  int nCount() const { return count_; }
  void Clear() {
    start_ = 0;
    count_ = 0;
  }

 private:
  // Reading i counted from the oldest; null when its offset lies outside the text area.
  const uint8_t* pReading(int i, int* len) const {
    const int at = offset_[(start_ + i) % kMaxReadings];
    if (at < 0 || at >= kTextBytes) return nullptr;
    const auto* p = reinterpret_cast<const char*>(text_ + at);
    *len = int(strnlen(p, size_t(kTextBytes - at)));
    return text_ + at;
  }

  // Bytes in use: the newest reading and its terminator end them (the text is kept packed).
  int nUsed() const {
    if (count_ == 0) return 0;
    int n = 0;
    const uint8_t* p = pReading(count_ - 1, &n);
    return p ? int(p - text_) + n + 1 : kTextBytes;
  }

  void DropOldest() {
    int n = 0;
    const uint8_t* p = pReading(0, &n);
    const int drop = p ? int(p - text_) + n + 1 : 0;
    const int used = nUsed();
    if (drop > 0 && drop <= used) std::memmove(text_, text_ + drop, size_t(used - drop));
    start_ = int16_t((start_ + 1) % kMaxReadings);
    --count_;
    for (int i = 0; i < count_; ++i) {
      int16_t& o = offset_[(start_ + i) % kMaxReadings];
      o = int16_t(o - drop);
    }
  }

  uint8_t text_[kTextBytes] = {};
  int16_t offset_[kMaxReadings] = {};
  int16_t start_ = 0;
  int16_t count_ = 0;
};
static_assert(sizeof(CReviewExceptList) == 404);

}  // namespace ovra::core
