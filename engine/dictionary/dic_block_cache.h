// CDicBlockCache: the bytes of the blocks a dictionary file object read lately, kept so that a
// conversion, which looks up readings spread over a few dozen blocks again and again, reads each
// block from the file once instead of once a look-up (and its word lists not one by one).
//
// The cache only repeats what the file held when it was read. It is emptied when the object
// reloads the file (another process changed it: its write generation moved) and whenever the
// object itself wrote anything (CDicFile::WriteCount), so it never answers with bytes the file
// no longer holds for this object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovra::dic {

class CDicFile;

class CDicBlockCache {
 public:
  // About a dozen blocks cover the readings of one sentence; more keep the blocks of the
  // sentences before it. At most ~26 KB a block, so at most ~830 KB.
  static constexpr size_t kMaxBlocks = 32;

  // The n bytes at offset: from the cache, else read from the file and kept (the least recently
  // used block makes room). Null when the read failed (the file's error is set). The bytes stay
  // valid until the next Get or Clear.
  const uint8_t* Get(CDicFile* file, uint32_t offset, uint32_t n);
  void Clear();
  size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    uint32_t offset = 0;
    uint64_t used = 0;
    std::vector<uint8_t> bytes;
  };
  std::vector<Entry> entries_;
  uint64_t tick_ = 0;
  uint64_t writes_ = 0;  // the file's write count the entries were read under
};

}  // namespace ovra::dic
