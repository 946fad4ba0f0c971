// The cipher and digests of VXMISC32: FEAL-8 in cipher-block chaining, an N-Hash style digest
// and a digest built on the MD5 compression function, bare and behind a small context that
// turns a password into a key and a password digest.
//
// None of this protects anything: FEAL-8 is broken, and CRY_MdHash compresses every block
// from its initial words, so only the last 64-byte block and the length decide the digest.
// The functions exist for callers that need their exact results, not for security.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/misc/misc_part2_api.h"

namespace misc {

// Context: key kind, the FEAL-8 key schedule (sixteen 16-bit subkeys in FEAL's byte order),
// the password digest and its length. 44 bytes in 32-bit builds.
struct CryContext {
  uint32_t kind;
  uint8_t schedule[32];
  uint8_t* digest;
  uint32_t digest_length;
};
static_assert(sizeof(void*) != 4 || sizeof(CryContext) == 44, "context is 44 bytes");
static_assert(offsetof(CryContext, schedule) == 4, "schedule at offset 4");

enum CryResult : int32_t {
  kCryOk = 0,
  kCryShortBuffer = -10,
  kCryNoMemory = -11,
  kCryNullContext = -12,
  kCryBadKind = -13,
};

// The library's fixed starting values of the two digests.
extern const uint8_t kNHashInitial[16];
extern const uint32_t kMdHashInitial[4];

}  // namespace misc

extern "C" {
int32_t VXMAPI CRY_Open(uint32_t kind, const void* password, uint32_t length,
                        misc::CryContext** out);
int32_t VXMAPI CRY_Close(misc::CryContext* context);
int32_t VXMAPI CRY_Encrypt(misc::CryContext* context, void* buffer, uint32_t length);
int32_t VXMAPI CRY_Decrypt(misc::CryContext* context, void* buffer, uint32_t length);
int32_t VXMAPI CRY_GetDigest(misc::CryContext* context, void* buffer, uint32_t size);
int32_t VXMAPI CRY_Digest(uint32_t kind, const void* data, uint32_t length, void* out,
                          uint32_t size);
void VXMAPI CRY_FealKeySchedule(uint8_t* key_and_schedule);
void VXMAPI CRY_FealEncryptCbc(void* buffer, uint32_t length, const uint8_t* schedule);
void VXMAPI CRY_FealDecryptCbc(void* buffer, uint32_t length, const uint8_t* schedule);
void VXMAPI CRY_NHash(const void* data, uint32_t length, uint8_t* out);
void VXMAPI CRY_MdHash(const void* data, uint32_t length, uint8_t* out);
}
