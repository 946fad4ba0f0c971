/*
 * Encrypts and decrypts buffers in place with an eight-round Feistel cipher on 8-byte blocks, and
 * computes two kinds of 16-byte digest. CRY_Open hashes the password with CRY_NHash, expands part
 * of that hash into the cipher's key schedule, and keeps a CRY_MdHash digest of the password
 * beside it. CRY_Encrypt, CRY_Decrypt and CRY_GetDigest only read that context, and CRY_Close
 * releases it. The bare functions need no context, but the two chaining functions expect a
 * schedule that CRY_FealKeySchedule has already expanded.
 */
#include "lib/misc/cry_cipher.h"

#include <cstdlib>
#include <cstring>

namespace misc {

// Arbitrary values of our own, frozen by the golden tests: changing them changes every digest.
const uint8_t kNHashInitial[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                   0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
const uint32_t kMdHashInitial[4] = {0x8A3C5E71u, 0x1D9B6F24u, 0xC4E2A059u, 0x7F18D3B6u};

namespace {

// FEAL works on bytes, the first byte of a word being its most significant.
inline uint8_t Rot2(uint8_t x) { return static_cast<uint8_t>((x << 2) | (x >> 6)); }
// The cast drops the carry before the rotation, so sums wrap at 256: S0(0xFF, 0x02) rotates 0x01
// and gives 0x04.
inline uint8_t S0(uint8_t a, uint8_t b) { return Rot2(static_cast<uint8_t>(a + b)); }
inline uint8_t S1(uint8_t a, uint8_t b) { return Rot2(static_cast<uint8_t>(a + b + 1)); }

// The round function f(alpha, beta), beta being a 16-bit subkey.
void F(const uint8_t a[4], const uint8_t b[2], uint8_t out[4]) {
  uint8_t f1 = a[1] ^ b[0] ^ a[0];
  uint8_t f2 = a[2] ^ b[1] ^ a[3];
  // The order matters: f2 takes in the new f1, and the outer bytes then take in the finished
  // middle bytes.
  f1 = S1(f1, f2);
  f2 = S0(f2, f1);
  out[0] = S0(a[0], f1);
  out[1] = f1;
  out[2] = f2;
  out[3] = S1(a[3], f2);
}

// The key-schedule function fK(alpha, beta).
void FK(const uint8_t a[4], const uint8_t b[4], uint8_t out[4]) {
  uint8_t k1 = a[1] ^ a[0];
  uint8_t k2 = a[2] ^ a[3];
  // Unlike F, which uses its subkey only at the start, this mixes a fresh byte of b into each of
  // the four substitutions.
  k1 = S1(k1, k2 ^ b[0]);
  k2 = S0(k2, k1 ^ b[1]);
  out[0] = S0(a[0], k1 ^ b[2]);
  out[1] = k1;
  out[2] = k2;
  out[3] = S1(a[3], k2 ^ b[3]);
}

inline void Xor(uint8_t* d, const uint8_t* s, size_t n) {
  for (size_t i = 0; i < n; ++i) d[i] ^= s[i];
}

// The 32-byte schedule is used in three parts: bytes 0 to 15 are the round subkeys, two per round,
// 16 to 23 are mixed in before the rounds and 24 to 31 after them.
void FealEncryptBlock(uint8_t block[8], const uint8_t* k) {
  uint8_t l[4], r[4], t[4];
  Xor(block, k + 16, 8);  // K8..K11
  std::memcpy(l, block, 4);
  std::memcpy(r, block + 4, 4);
  Xor(r, l, 4);
  for (int i = 0; i < 8; ++i) {
    F(r, k + 2 * i, t);
    // t becomes the new right half, l xor F(r). It has to be complete before l is overwritten with
    // the old r.
    Xor(t, l, 4);
    std::memcpy(l, r, 4);
    std::memcpy(r, t, 4);
  }
  // Output: (R8, L8 xor R8) xor K12..K15.
  Xor(l, r, 4);
  std::memcpy(block, r, 4);
  std::memcpy(block + 4, l, 4);
  Xor(block, k + 24, 8);
}

void FealDecryptBlock(uint8_t block[8], const uint8_t* k) {
  uint8_t l[4], r[4], t[4];
  Xor(block, k + 24, 8);
  // The encrypted block holds the right half first, and the second half is the left xored with the
  // right, so the Xor after the two copies recovers l.
  std::memcpy(r, block, 4);
  std::memcpy(l, block + 4, 4);
  Xor(l, r, 4);
  for (int i = 7; i >= 0; --i) {
    // After a round the left half is the old right half, so F gets the same input as in encryption
    // and the xor cancels it. F itself is never inverted, but the subkeys must run from 7 down to
    // 0.
    F(l, k + 2 * i, t);
    Xor(t, r, 4);
    std::memcpy(r, l, 4);
    std::memcpy(l, t, 4);
  }
  Xor(r, l, 4);
  std::memcpy(block, l, 4);
  std::memcpy(block + 4, r, 4);
  Xor(block, k + 16, 8);
}

// One N-Hash round stage on 16 bytes of data with a 16-byte stage key, built from the FEAL
// key-schedule function like N-Hash's processing stages.
void NHashStage(uint8_t x[16], const uint8_t key[16]) {
  uint8_t w[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) w[i][j] = x[4 * i + j] ^ key[4 * i + j];
  }
  uint8_t t[4];
  // Each step changes one word from two others, and later steps read the changed words, so the
  // four steps cannot be reordered.
  FK(w[0], w[3], t);
  Xor(w[1], t, 4);
  FK(w[2], w[1], t);
  Xor(w[3], t, 4);
  FK(w[1], w[2], t);
  Xor(w[0], t, 4);
  FK(w[3], w[0], t);
  Xor(w[2], t, 4);
  // The halves change places between stages.
  std::memcpy(x, w[2], 4);
  std::memcpy(x + 4, w[3], 4);
  std::memcpy(x + 8, w[0], 4);
  std::memcpy(x + 12, w[1], 4);
}

void NHashBlock(uint8_t h[16], const uint8_t m[16]) {
  uint8_t key[16], x[16], stage[16];
  // The stage keys come from the incoming h, which stays unchanged until the last loop folds the
  // result and the message into it.
  for (int i = 0; i < 16; ++i) key[i] = h[i] ^ 0xAA;
  std::memcpy(x, m + 8, 8);
  std::memcpy(x + 8, m, 8);
  for (int j = 0; j < 8; ++j) {
    // The added constant differs for each stage and byte and stays within a byte: 0x11 to 0x20 in
    // the first stage, 0x88 to 0x97 in the last.
    for (int i = 0; i < 16; ++i) stage[i] = key[i] ^ static_cast<uint8_t>(0x11 * (j + 1) + i);
    NHashStage(x, stage);
  }
  for (int i = 0; i < 16; ++i) h[i] ^= x[i] ^ m[i];
}

// s must lie between 1 and 31, since a shift by 32 is undefined; the amounts in kS run from 4 to
// 23.
inline uint32_t Rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

// The MD5 compression function of RFC 1321 over one 64-byte block from the given words.
void Md5Compress(uint32_t st[4], const uint8_t block[64]) {
  static const uint32_t kT[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
      0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
      0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
      0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
      0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
      0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
      0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
      0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
      0xeb86d391};
  static const int kS[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    // Words are read low byte first. The top byte is cast first because shifting it by 24 as an
    // int could reach the sign bit.
    x[i] = block[4 * i] | (block[4 * i + 1] << 8) | (block[4 * i + 2] << 16) |
           (static_cast<uint32_t>(block[4 * i + 3]) << 24);
  }
  uint32_t a = st[0], b = st[1], c = st[2], d = st[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const uint32_t t = d;
    d = c;
    c = b;
    // Each group of 16 steps cycles through its own four shifts: step 17 uses kS[5], which is 9,
    // and word (5 * 17 + 1) % 16 = 6.
    b = b + Rotl(a + f + kT[i] + x[g], kS[(i / 16) * 4 + i % 4]);
    a = t;
  }
  st[0] += a;
  st[1] += b;
  st[2] += c;
  st[3] += d;
}

}  // namespace
}  // namespace misc

using namespace misc;

extern "C" {

// ks must have room for 32 bytes: the key is read from the first 8, then the schedule overwrites
// them. Eight passes write 4 bytes each.
void VXMAPI CRY_FealKeySchedule(uint8_t* ks) {
  uint8_t a[4], b[4], d[4] = {0, 0, 0, 0}, bx[4], nb[4];
  std::memcpy(a, ks, 4);
  std::memcpy(b, ks + 4, 4);
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j) bx[j] = b[j] ^ d[j];
    FK(a, bx, nb);
    // d keeps the a of this pass for the next one, so these copies must run in this order.
    std::memcpy(d, a, 4);
    std::memcpy(a, b, 4);
    std::memcpy(b, nb, 4);
    std::memcpy(ks + 4 * i, nb, 4);
  }
}

void VXMAPI CRY_FealEncryptCbc(void* buffer, uint32_t length, const uint8_t* schedule) {
  uint8_t* p = static_cast<uint8_t*>(buffer);
  const uint8_t* chain = schedule;  // K0..K3 start the chain
  // Only whole blocks are processed. With a length of 20, the last 4 bytes stay as they were.
  for (uint32_t i = 0; i + 8 <= length; i += 8) {
    Xor(p + i, chain, 8);
    FealEncryptBlock(p + i, schedule);
    chain = p + i;
  }
}

void VXMAPI CRY_FealDecryptCbc(void* buffer, uint32_t length, const uint8_t* schedule) {
  uint8_t* p = static_cast<uint8_t*>(buffer);
  uint8_t chain[8], saved[8];
  std::memcpy(chain, schedule, 8);
  for (uint32_t i = 0; i + 8 <= length; i += 8) {
    // Decryption overwrites the block, but the next one needs its encrypted form for the chain.
    std::memcpy(saved, p + i, 8);
    FealDecryptBlock(p + i, schedule);
    Xor(p + i, chain, 8);
    std::memcpy(chain, saved, 8);
  }
}

void VXMAPI CRY_NHash(const void* data, uint32_t length, uint8_t* out) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint8_t h[16];
  std::memcpy(h, kNHashInitial, 16);
  for (uint32_t i = 0; i < length; i += 16) {
    // A short last piece is filled up with zeros. Empty input skips the loop and yields
    // kNHashInitial itself.
    uint8_t m[16] = {};
    std::memcpy(m, p + i, length - i < 16 ? length - i : 16);
    NHashBlock(h, m);
  }
  std::memcpy(out, h, 16);
}

void VXMAPI CRY_MdHash(const void* data, uint32_t length, uint8_t* out) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // Every block starts from the initial words, so only the last one decides the digest; the
  // earlier ones are not compressed at all.
  const uint32_t rest = length % 64;
  const uint32_t bits = length * 8u;
  uint8_t block[64] = {};
  if (rest < 56) {
    // A non-zero multiple of 64 leaves no room for the marker in its last piece: one more
    // block holds the marker and the length, as for an empty final piece.
    std::memcpy(block, p + (length - rest), rest);
    // For 100 bytes, rest is 36: bytes 64 to 99 are copied, the marker goes to block[36], and the
    // bit count 800 (0x320) ends the block as 0x03, 0x20.
    block[rest] = 0x80;
  }
  // A final piece of 56 to 63 bytes takes the marker, and the length goes in one more block
  // of zeros, which is then the last block.
  block[60] = static_cast<uint8_t>(bits >> 24);
  block[61] = static_cast<uint8_t>(bits >> 16);
  block[62] = static_cast<uint8_t>(bits >> 8);
  block[63] = static_cast<uint8_t>(bits);
  uint32_t st[4];
  std::memcpy(st, kMdHashInitial, sizeof(st));
  Md5Compress(st, block);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(st[i] >> (8 * j));
  }
}

int32_t VXMAPI CRY_Digest(uint32_t kind, const void* data, uint32_t length, void* out,
                          uint32_t size) {
  // The size is tested before the kind, so a short buffer with an unknown kind reports
  // kCryShortBuffer.
  if (size < 16) return kCryShortBuffer;
  if (kind == 1) CRY_MdHash(data, length, static_cast<uint8_t*>(out));
  else if (kind == 2) CRY_NHash(data, length, static_cast<uint8_t*>(out));
  else return kCryBadKind;
  return kCryOk;
}

int32_t VXMAPI CRY_Open(uint32_t kind, const void* password, uint32_t length, CryContext** out) {
  if (out == nullptr) return kCryNullContext;
  *out = nullptr;
  if (kind != 1 && kind != 2) return kCryBadKind;
  auto* c = static_cast<CryContext*>(std::calloc(1, sizeof(CryContext)));
  if (c == nullptr) return kCryNoMemory;
  c->kind = kind;
  uint8_t hash[16];
  // Kind 2 derives the key from the first half of the password's bytes, rounded down, while the
  // stored digest below covers the full length for both kinds.
  CRY_NHash(password, kind == 1 ? length : length / 2, hash);
  // Bytes 4 to 11 of the hash become the key, placed where CRY_FealKeySchedule expects it.
  std::memcpy(c->schedule, hash + 4, 8);
  CRY_FealKeySchedule(c->schedule);
  c->digest = static_cast<uint8_t*>(std::calloc(1, 16));
  if (c->digest == nullptr) {
    std::memset(c, 0, sizeof(*c));
    std::free(c);
    return kCryNoMemory;
  }
  c->digest_length = 16;
  CRY_Digest(1, password, length, c->digest, 16);
  *out = c;
  return kCryOk;
}

int32_t VXMAPI CRY_Close(CryContext* c) {
  if (c == nullptr) return kCryOk;
  // The digest has to go first, because clearing the context loses the pointer to it.
  if (c->digest != nullptr) {
    std::memset(c->digest, 0, 16);
    std::free(c->digest);
  }
  std::memset(c, 0, sizeof(*c));
  std::free(c);
  return kCryOk;
}

int32_t VXMAPI CRY_Encrypt(CryContext* c, void* buffer, uint32_t length) {
  if (c == nullptr) return kCryNullContext;
  if (c->kind != 1 && c->kind != 2) return kCryBadKind;
  // Each call restarts the chain from the schedule, so data encrypted in several calls must be
  // decrypted with the same block-aligned pieces.
  CRY_FealEncryptCbc(buffer, length, c->schedule);
  return kCryOk;
}

int32_t VXMAPI CRY_Decrypt(CryContext* c, void* buffer, uint32_t length) {
  if (c == nullptr) return kCryNullContext;
  if (c->kind != 1 && c->kind != 2) return kCryBadKind;
  CRY_FealDecryptCbc(buffer, length, c->schedule);
  return kCryOk;
}

int32_t VXMAPI CRY_GetDigest(CryContext* c, void* buffer, uint32_t size) {
  if (c == nullptr) return kCryNullContext;
  if (size < 16) return kCryShortBuffer;
  std::memcpy(buffer, c->digest, 16);
  return kCryOk;
}

}  // extern "C"
