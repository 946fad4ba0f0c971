// A review exception list: readings the user committed after the clause review had changed
// them, so that the review leaves those readings alone from then on. The learning pass adds
// them; the review reads them. At most 100 readings and 199 bytes of text, the oldest giving way.
#pragma once

#include <cstdint>
#include <cstring>

namespace ovra::core {

class CReviewExceptList {
 public:
  static constexpr int kMaxReadings = 100;
  static constexpr int kMaxText = 199;

  bool bContains(const uint8_t* yomi, int len) const {
    for (int i = 0; i < count_; ++i) {
      if (len_[i] == len && std::memcmp(text_ + off_[i], yomi, size_t(len)) == 0) return true;
    }
    return false;
  }

  // Adds a reading (1-199 bytes) unless an equal one is there; false when it cannot be held.
  bool bAdd(const uint8_t* yomi, int len) {
    if (!yomi || len <= 0 || len > kMaxText) return false;
    if (bContains(yomi, len)) return true;
    while (count_ > 0 && (count_ >= kMaxReadings || used_ + len > kMaxText)) DropOldest();
    off_[count_] = int16_t(used_);
    len_[count_] = uint8_t(len);
    std::memcpy(text_ + used_, yomi, size_t(len));
    used_ += len;
    ++count_;
    return true;
  }

  int nCount() const { return count_; }
  void Clear() { count_ = used_ = 0; }

 private:
  void DropOldest() {
    const int n = len_[0];
    std::memmove(text_, text_ + n, size_t(used_ - n));
    used_ -= n;
    for (int i = 1; i < count_; ++i) {
      off_[i - 1] = int16_t(off_[i] - n);
      len_[i - 1] = len_[i];
    }
    --count_;
  }

  uint8_t text_[200] = {};
  int16_t off_[kMaxReadings] = {};
  uint8_t len_[kMaxReadings] = {};
  int count_ = 0;
  int used_ = 0;
};

}  // namespace ovra::core
