// CDicHeaderSeg: the 128-byte header at the start of every dictionary file.
//
// DICHEADER byte map (all numbers big-endian):
//   0   8  magic "DIC" and five zero bytes (compared as a zero-terminated string)
//   8   8  product id, zero-terminated and zero-padded ("OVRA13" in new files)
//   16  2  reserved, 0
//   18  2  version: byte 18 = 0 and byte 19 = 7 or 8 in the current format (8 in new files)
//   20  1  creation mark, 1 in files the engine creates (never read back)
//   21  3  creation date: year % 100, month, day, each packed BCD
//   24  7  reserved, 0
//   31  1  fixed 1
//   32  28 reserved, 0
//   60  4  fixed stamp 19 89 02 22
//   64  64 title, zero-terminated, system code page (at most 63 bytes written)
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_segment.h"

namespace ovra::dic {

constexpr uint32_t kHeaderBytes = 128;
constexpr uint32_t kHeaderVersionHi = 18;
constexpr uint32_t kHeaderVersionLo = 19;
constexpr uint32_t kHeaderMark = 20;
constexpr uint32_t kHeaderDate = 21;
constexpr uint32_t kHeaderFixedOne = 31;
constexpr uint32_t kHeaderStamp = 60;
constexpr uint32_t kHeaderTitle = 64;
constexpr uint8_t kHeaderStampBytes[4] = {0x19, 0x89, 0x02, 0x22};

class CDicHeaderSeg : public CDicSegment {
 public:
  // Reads the 128 bytes at offset 0 and takes magic, product id, bytes 18-20 and the title.
  bool bLoad(CDicFile* file, uint32_t offset, uint32_t size) override;
  // Writes the image of BuildImage (size bytes of it, at most 128) at offset.
  bool bSave(CDicFile* file, uint32_t offset, uint32_t size) override;
  bool bReset() override;

  // Takes the fields from a 128-byte image (a template or a file's first bytes).
  void FromImage(const uint8_t* image);
  // The 128-byte image to write: zero but for magic, product id, bytes 18-20, the date,
  // byte 31 = 1, the fixed stamp and the title.
  void BuildImage(uint8_t* image) const;

  bool bIsDicMagic() const;
  void SetProductId(const uint8_t* id8);
  void SetComment(const uint8_t* title64);
  void SetDate(uint32_t year, uint32_t month, uint32_t day);

  uint8_t magic[8] = {};
  uint8_t productId[8] = {};
  uint8_t version18 = 0;
  uint8_t version19 = 0;
  uint8_t createMark = 0;
  uint8_t date[3] = {};
  uint8_t title[64] = {};
};

}  // namespace ovra::dic
