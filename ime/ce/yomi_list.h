// A small list of 16-bit strings packed into one 1,024-byte image: the words the user removed
// from the committed-history candidates, which are not offered again. The image is saved with
// the history file in a scrambled form and loaded back from it; when it is full, the oldest
// entries make room for new ones.
//
// Image: records from offset 0, ended by a zero length word; the bytes after the chain are 0.
//   +0 big-endian length L = 2n + 4   +2 n big-endian units (none 0, 1 <= n <= 64)   +L-2 zero
#pragma once

#include <cstdint>

namespace ovra::core {
class CHenkanContext;
}

namespace ovra::ce {

constexpr int kYomiListBytes = 1024;
constexpr int kYomiListMaxUnits = 64;

class CYomiList {
 public:
  // ctx (may be null): strings are compared after its width settings when width conversion
  // applies to typed characters.
  explicit CYomiList(core::CHenkanContext* ctx);

  void Clear();
  // 1 when size is 1,024 and the image's chain ends cleanly; otherwise the list is cleared, 0.
  int bLoad(const uint8_t* image, int size);
  // Unscrambles and loads a saved image; 0 only for a wrong size (a bad chain clears the list).
  int bLoadScrambled(const uint8_t* image, int size);
  // Copies the image out scrambled; 0 for a wrong size.
  int bSave(uint8_t* out, int size) const;
  const uint8_t* pGetData() const { return image_; }

  // 1 when the string is in the list afterwards (oldest records are dropped to make room),
  // 0 when it cannot be (empty or longer than 64 units).
  int Insert(const char16_t* units, int count);
  int Contains(const char16_t* units, int count) const;
  int Remove(const char16_t* units, int count);

 private:
  int RecordUnits(int off) const;  // n of a valid record at off, -1 when there is none
  int ChainEnd() const;            // offset of the chain's end, -1 when it does not end cleanly
  bool Matches(int off, int n, const char16_t* units, int count) const;
  int Find(const char16_t* units, int count) const;
  bool RemoveAt(int off);

  uint8_t image_[kYomiListBytes];  // first, so that the object's address is the image's
  core::CHenkanContext* ctx_;
};

}  // namespace ovra::ce
