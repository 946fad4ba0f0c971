// Bounded reading and writing of record bytes: big-endian numbers and the 7/14-bit lengths of
// dictionary records (one byte below 128; otherwise the low seven bits with bit 7 set, then the
// value shifted right by seven; at most 32,767). Every read is checked against the bytes that
// remain, so a damaged record ends in a failed read, never outside the buffer.
#pragma once

#include <cstdint>
#include <cstring>

namespace ovra::dic {

constexpr uint32_t kMaxVarLen = 32767;

// Encoded size of a 7/14-bit length.
inline uint32_t nVarLenSize(uint32_t n) { return n < 128 ? 1u : 2u; }

inline uint16_t GetBE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t GetBE32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
inline void PutBE16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void PutBE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

class CDicByteReader {
 public:
  CDicByteReader(const uint8_t* p, uint32_t n) : p_(p), n_(n), pos_(0) {}

  uint32_t nPos() const { return pos_; }
  uint32_t nLeft() const { return n_ - pos_; }
  const uint8_t* pCur() const { return p_ + pos_; }

  bool bByte(uint8_t* v) {
    if (nLeft() < 1) return false;
    *v = p_[pos_++];
    return true;
  }
  bool bBE16(uint16_t* v) {
    if (nLeft() < 2) return false;
    *v = GetBE16(p_ + pos_);
    pos_ += 2;
    return true;
  }
  bool bBE32(uint32_t* v) {
    if (nLeft() < 4) return false;
    *v = GetBE32(p_ + pos_);
    pos_ += 4;
    return true;
  }
  bool bVarLen(uint32_t* v) {
    uint8_t b0;
    if (!bByte(&b0)) return false;
    if (b0 < 0x80) {
      *v = b0;
      return true;
    }
    uint8_t b1;
    if (!bByte(&b1)) return false;
    // A second byte of 0x100 or more cannot occur; 0 would encode a value below 128 in two
    // bytes, which no writer produces but which is still unambiguous, so it is accepted.
    *v = (static_cast<uint32_t>(b1) << 7) | (b0 & 0x7Fu);
    return *v <= kMaxVarLen;
  }
  bool bBytes(uint8_t* out, uint32_t n) {
    if (nLeft() < n) return false;
    if (n) std::memcpy(out, p_ + pos_, n);
    pos_ += n;
    return true;
  }
  // A window of n bytes without copying.
  bool bSpan(uint32_t n, const uint8_t** out) {
    if (nLeft() < n) return false;
    *out = p_ + pos_;
    pos_ += n;
    return true;
  }
  bool bSkip(uint32_t n) {
    if (nLeft() < n) return false;
    pos_ += n;
    return true;
  }

 private:
  const uint8_t* p_;
  uint32_t n_;
  uint32_t pos_;
};

// Writer into a buffer whose capacity the caller has checked (sizes come from nCalcSize); it
// still refuses to pass the end and reports it through bOk().
class CDicByteWriter {
 public:
  CDicByteWriter(uint8_t* p, uint32_t cap) : p_(p), cap_(cap), pos_(0), ok_(true) {}

  uint32_t nPos() const { return pos_; }
  bool bOk() const { return ok_; }

  void Byte(uint32_t v) {
    if (!Room(1)) return;
    p_[pos_++] = static_cast<uint8_t>(v);
  }
  void BE16(uint32_t v) {
    if (!Room(2)) return;
    PutBE16(p_ + pos_, v);
    pos_ += 2;
  }
  void BE32(uint32_t v) {
    if (!Room(4)) return;
    PutBE32(p_ + pos_, v);
    pos_ += 4;
  }
  void VarLen(uint32_t v) {
    if (v > kMaxVarLen) {
      ok_ = false;
      return;
    }
    if (v < 128) {
      Byte(v);
    } else {
      Byte((v & 0x7F) | 0x80);
      Byte(v >> 7);
    }
  }
  void Bytes(const uint8_t* src, uint32_t n) {
    if (!Room(n)) return;
    if (n) std::memcpy(p_ + pos_, src, n);
    pos_ += n;
  }

 private:
  bool Room(uint32_t n) {
    if (!ok_ || cap_ - pos_ < n) {
      ok_ = false;
      return false;
    }
    return true;
  }

  uint8_t* p_;
  uint32_t cap_;
  uint32_t pos_;
  bool ok_;
};

}  // namespace ovra::dic
