// The parts of file.h that need no OS call of their own: path helpers, whole-file reading and
// atomic replacement, folder trees and the write-fault hook.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>

#include "platform/file.h"
#include "platform/platform_internal.h"
#include "platform/system.h"

namespace platform {

namespace {

std::atomic<int> g_write_fault_countdown{0};
std::atomic<uint32_t> g_temp_counter{0};
std::atomic<bool> g_times_frozen{false};

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string Decimal(uint32_t v) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
    v /= 10;
  } while (v != 0);
  return digits;
}

}  // namespace

namespace internal {

bool ConsumeWriteFault() {
  int v = g_write_fault_countdown.load();
  while (v > 0) {
    if (g_write_fault_countdown.compare_exchange_weak(v, v - 1)) return v == 1;
  }
  return false;
}

uint64_t ReportedWriteTime(uint64_t actual) {
  // 2001-01-01 00:00 UTC: any fixed value will do.
  constexpr uint64_t kFrozenTime = 126227808000000000ull;
  return g_times_frozen.load() ? kFrozenTime : actual;
}

}  // namespace internal

void FailNthWriteForTesting(int n) { g_write_fault_countdown.store(n > 0 ? n : 0); }

void FreezeFileTimesForTesting(bool frozen) { g_times_frozen.store(frozen); }

Err File::OpenWaiting(const std::u16string& path, uint32_t access, uint32_t share,
                      Disposition disposition, uint32_t wait_ms) {
  constexpr uint32_t kLongestPause = 16;
  const uint32_t start = TickCount();
  uint32_t pause = 1;
  for (;;) {
    const Err e = Open(path, access, share, disposition);
    if (e != Err::kSharingViolation) return e;
    const uint32_t waited = TickCount() - start;
    if (waited >= wait_ms) return e;
    SleepMs(std::min(pause, wait_ms - waited));
    pause = std::min(pause * 2, kLongestPause);
  }
}

std::u16string JoinPath(const std::u16string& a, const std::u16string& b) {
  if (a.empty()) return b;
  size_t skip = 0;
  while (skip < b.size() && IsSeparator(b[skip])) ++skip;
  std::u16string out = a;
  if (!IsSeparator(out.back())) out.push_back(kPathSeparator);
  out.append(b, skip, std::u16string::npos);
  return out;
}

std::u16string DirName(const std::u16string& path) {
  size_t pos = path.size();
  while (pos > 0 && !IsSeparator(path[pos - 1])) --pos;
  if (pos == 0) return std::u16string();
  --pos;  // at the last separator
  while (pos > 0 && IsSeparator(path[pos - 1])) --pos;
  // Keep the separator of a root ("/", "\\", "C:\\"): without it the result would name the
  // current folder (or the current folder of the drive) instead.
  if (pos == 0) return path.substr(0, 1);
  if (pos == 2 && path[1] == u':') return path.substr(0, 3);
  return path.substr(0, pos);
}

Err CreateDirectories(const std::u16string& path) {
  std::u16string p = path;
  while (p.size() > 1 && IsSeparator(p.back()) && !(p.size() == 3 && p[1] == u':')) p.pop_back();
  if (p.empty()) return Err::kInvalidArgument;
  if (DirectoryExists(p)) return Err::kOk;
  const std::u16string parent = DirName(p);
  if (!parent.empty() && parent != p && !DirectoryExists(parent)) {
    const Err e = CreateDirectories(parent);
    if (!Ok(e)) return e;
  }
  const Err e = CreateDirectory(p);
  if (e == Err::kExists && DirectoryExists(p)) return Err::kOk;  // made by someone else meanwhile
  return e;
}

Err ReadWholeFile(const std::u16string& path, std::string* bytes) {
  if (bytes == nullptr) return Err::kInvalidArgument;
  File f;
  // Writers of whole files replace them atomically, so a reader need not keep them out.
  Err e = f.Open(path, File::kRead, File::kShareReadWrite, File::Disposition::kOpenExisting);
  if (!Ok(e)) return e;
  uint64_t size = 0;
  e = f.Size(&size);
  if (!Ok(e)) return e;
  std::string out;
  try {
    if (size >= out.max_size()) return Err::kNoMemory;
    out.reserve(static_cast<size_t>(size));
    // Read until end of file rather than to the size seen above: the file may change length.
    constexpr uint32_t kChunk = 1u << 16;
    std::string buffer(kChunk, '\0');
    uint64_t offset = 0;
    for (;;) {
      uint32_t got = 0;
      e = f.ReadAt(offset, &buffer[0], kChunk, &got);
      if (!Ok(e)) return e;
      if (got > out.max_size() - out.size()) return Err::kNoMemory;
      out.append(buffer, 0, got);
      offset += got;
      if (got < kChunk) break;
    }
  } catch (const std::bad_alloc&) {
    return Err::kNoMemory;
  }
  e = f.Close();
  if (!Ok(e)) return e;
  bytes->swap(out);
  return Err::kOk;
}

Err WriteFileAtomic(const std::u16string& path, const std::string& bytes) {
  if (path.empty() || IsSeparator(path.back())) return Err::kInvalidArgument;
  // The temporary file sits beside the target so that the final rename stays on one volume.
  File f;
  std::u16string temp;
  Err e = Err::kExists;
  for (int attempt = 0; attempt < 100 && e == Err::kExists; ++attempt) {
    temp = path + u".~" + Decimal(CurrentProcessId()) + u"-" + Decimal(g_temp_counter++) +
           u".tmp";
    e = f.Open(temp, File::kWrite, File::kShareNone, File::Disposition::kCreateNew);
  }
  if (!Ok(e)) return e;

  uint64_t offset = 0;
  size_t done = 0;
  while (Ok(e) && done < bytes.size()) {
    const size_t left = bytes.size() - done;
    const uint32_t n = left > (1u << 30) ? (1u << 30) : static_cast<uint32_t>(left);
    e = f.WriteAt(offset, bytes.data() + done, n);
    done += n;
    offset += n;
  }
  if (Ok(e)) e = f.Flush();
  const Err closed = f.Close();
  if (Ok(e)) e = closed;
  if (Ok(e)) e = MoveFileReplace(temp, path);
  if (!Ok(e)) DeleteFile(temp);
  return e;
}

}  // namespace platform
