/*
 * Keeps each mapping with one owner: moving hands over the fields and leaves the source empty, so
 * its destructor releases nothing.
 */
#include "platform/mapped_file.h"

#include <utility>

namespace platform {

MappedFile::~MappedFile() { Close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      handle_(std::exchange(other.handle_, -1)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  // Moving an object onto itself would otherwise close its own mapping.
  if (this != &other) {
    Close();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

}  // namespace platform
