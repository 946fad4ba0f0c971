/*
 * Converts the file header between its 128-byte image and separate fields: bLoad reads an image
 * and hands it to FromImage, and bSave writes what BuildImage makes. FromImage does not take the
 * date, so a later save writes the date this object holds, not the one in the file.
 */
#include "engine/dictionary/dic_header_seg.h"

#include <cstring>

#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

bool CDicHeaderSeg::bLoad(CDicFile* file, uint32_t /*offset*/, uint32_t /*size*/) {
  uint8_t image[kHeaderBytes];
  if (!file->bReadAt(0, image, kHeaderBytes)) return false;
  FromImage(image);
  return true;
}

void CDicHeaderSeg::FromImage(const uint8_t* image) {
  std::memcpy(magic, image, 8);
  std::memcpy(productId, image + 8, 8);
  version18 = image[kHeaderVersionHi];
  version19 = image[kHeaderVersionLo];
  createMark = image[kHeaderMark];
  std::memcpy(title, image + kHeaderTitle, 64);
}

void CDicHeaderSeg::BuildImage(uint8_t* image) const {
  // Clearing the whole image first makes the reserved gaps zero; otherwise leftover stack bytes
  // would reach the file.
  std::memset(image, 0, kHeaderBytes);
  std::memcpy(image, magic, 8);
  std::memcpy(image + 8, productId, 8);
  image[kHeaderVersionHi] = version18;
  image[kHeaderVersionLo] = version19;
  image[kHeaderMark] = createMark;
  std::memcpy(image + kHeaderDate, date, 3);
  image[kHeaderFixedOne] = 1;
  std::memcpy(image + kHeaderStamp, kHeaderStampBytes, 4);
  std::memcpy(image + kHeaderTitle, title, 64);
}

bool CDicHeaderSeg::bSave(CDicFile* file, uint32_t offset, uint32_t size) {
  uint8_t image[kHeaderBytes];
  BuildImage(image);
  // A size of 0 or above 128 means the whole header. A smaller one writes just the front: 64
  // leaves the title in the file as it was.
  if (size == 0 || size > kHeaderBytes) size = kHeaderBytes;
  if (!file->bWriteAt(offset, image, size)) return false;
  dirty_ = false;
  return true;
}

bool CDicHeaderSeg::bReset() {
  std::memset(magic, 0, sizeof(magic));
  std::memset(productId, 0, sizeof(productId));
  version18 = version19 = createMark = 0;
  std::memset(date, 0, sizeof(date));
  std::memset(title, 0, sizeof(title));
  return CDicSegment::bReset();
}

// The comparison ends at the zero in byte 3, so bytes 4 to 7 have no influence.
bool CDicHeaderSeg::bIsDicMagic() const {
  // "DIC" compared as a zero-terminated string: "DICPLS1" is another family.
  return magic[0] == 'D' && magic[1] == 'I' && magic[2] == 'C' && magic[3] == 0;
}

void CDicHeaderSeg::SetProductId(const uint8_t* id8) { std::memcpy(productId, id8, 8); }

void CDicHeaderSeg::SetComment(const uint8_t* title64) { std::memcpy(title, title64, 64); }

void CDicHeaderSeg::SetDate(uint32_t year, uint32_t month, uint32_t day) {
  // Packs two decimal digits into one byte: year 2024 becomes 24 and is stored as 0x24. Digits
  // above the tens are dropped.
  auto bcd = [](uint32_t v) { return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10)); };
  date[0] = bcd(year % 100);
  date[1] = bcd(month);
  date[2] = bcd(day);
}

}  // namespace ovra::dic
