// Run-length mode of the memory manager: a block kept as runs of equal elements.
//
// Run page: a 16-byte header (first record, last record, free-record head, free-record count)
// and records of (width + 8) bytes from byte 16: next record, run count, value (width bytes).
// A run value is the element's bytes followed by zeros up to the width, so comparing values
// over the full width is the matching rule: an element matches a run only when the run's
// bytes past the element size are zero.
#include <algorithm>
#include <cstring>

#include "lib/misc/wmm_manager.h"

namespace misc {
namespace {

constexpr uint32_t kHeaderBytes = 16;
constexpr uint32_t kMaxCount = 0xFFFFFFFFu;

uint32_t RecordBytes(uint32_t width) { return width + 8; }
uint32_t RecordsPerPage(uint32_t width) { return (4096 - kHeaderBytes) / RecordBytes(width); }

int32_t Get32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Adds runs, merging a run into the last one when the values are equal and the count fits.
void Append(std::vector<WmmManager::Run>& runs, const uint8_t* value, uint32_t width,
            uint32_t count) {
  if (count == 0) return;
  if (!runs.empty() && std::memcmp(runs.back().value.data(), value, width) == 0) {
    const uint32_t room = kMaxCount - runs.back().count;
    const uint32_t k = std::min(room, count);
    runs.back().count += k;
    count -= k;
    if (count == 0) return;
  }
  runs.push_back({std::vector<uint8_t>(value, value + width), count});
}

}  // namespace

std::vector<WmmManager::Run> WmmManager::DecodeRuns(int32_t q, uint32_t width) const {
  std::vector<Run> runs;
  if (Page(q).used == 0) return runs;  // a fresh page has no header yet
  const uint8_t* d = PageData(q);
  const uint32_t limit = RecordsPerPage(width);
  int32_t r = Get32(d);
  for (uint32_t guard = 0; r >= 0 && static_cast<uint32_t>(r) < limit && guard < limit; ++guard) {
    const uint8_t* rec = d + kHeaderBytes + static_cast<size_t>(r) * RecordBytes(width);
    uint32_t count;
    std::memcpy(&count, rec + 4, 4);
    runs.push_back({std::vector<uint8_t>(rec + 8, rec + 8 + width), count});
    r = Get32(rec);
  }
  return runs;
}

bool WmmManager::EncodeRuns(WmmEntry& e, int32_t q, std::vector<Run>& runs) {
  const uint32_t width = Width(e);
  const uint32_t per_page = RecordsPerPage(width);
  // Cut the runs into page groups: at most per_page records and a count sum that fits.
  std::vector<size_t> group_start{0};
  uint64_t sum = 0;
  size_t in_group = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (in_group == per_page || sum + runs[i].count > kMaxCount) {
      group_start.push_back(i);
      in_group = 0;
      sum = 0;
    }
    ++in_group;
    sum += runs[i].count;
  }
  std::vector<int32_t> pages{q};
  for (size_t g = 1; g < group_start.size(); ++g) {
    const int32_t np = AllocPage(e, pages.back());
    if (np < 0) {
      for (size_t k = 1; k < pages.size(); ++k) FreePage(e, pages[k]);
      return false;
    }
    pages.push_back(np);
  }
  group_start.push_back(runs.size());
  for (size_t g = 0; g + 1 < group_start.size(); ++g) {
    uint8_t* d = PageData(pages[g]);
    const uint32_t n = static_cast<uint32_t>(group_start[g + 1] - group_start[g]);
    uint32_t used = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const Run& run = runs[group_start[g] + i];
      uint8_t* rec = d + kHeaderBytes + static_cast<size_t>(i) * RecordBytes(width);
      Put32(rec, i + 1 < n ? i + 1 : 0xFFFFFFFFu);
      Put32(rec + 4, run.count);
      std::memcpy(rec + 8, run.value.data(), width);
      used += run.count;
    }
    // The rest of the records form the free list in index order.
    for (uint32_t i = n; i < per_page; ++i) {
      uint8_t* rec = d + kHeaderBytes + static_cast<size_t>(i) * RecordBytes(width);
      Put32(rec, i + 1 < per_page ? i + 1 : 0xFFFFFFFFu);
      Put32(rec + 4, 0);
    }
    Put32(d, n > 0 ? 0 : 0xFFFFFFFFu);
    Put32(d + 4, n > 0 ? n - 1 : 0xFFFFFFFFu);
    Put32(d + 8, n < per_page ? n : 0xFFFFFFFFu);
    Put32(d + 12, per_page - n);
    Page(pages[g]).used = used;
  }
  return true;
}

uint32_t WmmManager::RunInsertAt(WmmEntry& e, int32_t q, uint32_t o, uint32_t n,
                                 const uint8_t* src) {
  const uint32_t width = Width(e);
  const uint32_t es = ElementSize(e);
  // No page count can overflow here: a block's length, which bounds them, is checked first.
  if (!SaveStep(e, q, kSaveInsert)) return 0;
  std::vector<Run> runs = DecodeRuns(q, width);
  std::vector<Run> out;
  std::vector<uint8_t> value(width, 0);
  uint32_t at = 0;
  size_t i = 0;
  bool inserted = false;
  auto put_new = [&]() {
    for (uint32_t k = 0; k < n; ++k) {
      std::fill(value.begin(), value.end(), 0);
      std::memcpy(value.data(), src + static_cast<size_t>(k) * es, es);
      Append(out, value.data(), width, 1);
    }
    inserted = true;
  };
  for (; i < runs.size(); ++i) {
    const Run& run = runs[i];
    if (!inserted && o <= at) put_new();
    if (!inserted && o < at + run.count) {
      Append(out, run.value.data(), width, o - at);
      put_new();
      Append(out, run.value.data(), width, at + run.count - o);
    } else {
      Append(out, run.value.data(), width, run.count);
    }
    at += run.count;
  }
  if (!inserted) put_new();
  if (!EncodeRuns(e, q, out)) return 0;
  return n;
}

uint32_t WmmManager::RunTransfer(WmmEntry& e, int32_t q, uint32_t o, uint32_t n, uint8_t* dst,
                                 const uint8_t* src) {
  const uint32_t width = Width(e);
  const uint32_t es = ElementSize(e);
  uint32_t done = 0;
  while (done < n && q != -1) {
    const int32_t next = Page(q).next;
    if (src != nullptr) SaveStep(e, q, kSaveOverwrite);
    std::vector<Run> runs = DecodeRuns(q, width);
    std::vector<Run> out;
    uint32_t at = 0;
    for (const Run& run : runs) {
      const uint32_t from = std::max(at, o);
      const uint32_t to = static_cast<uint32_t>(
          std::min<uint64_t>(static_cast<uint64_t>(at) + run.count, static_cast<uint64_t>(o) + (n - done)));
      if (from >= to) {
        if (src != nullptr) Append(out, run.value.data(), width, run.count);
        at += run.count;
        continue;
      }
      if (dst != nullptr) {
        for (uint32_t k = from; k < to; ++k) {
          std::memcpy(dst + static_cast<size_t>(done + (k - o)) * es, run.value.data(), es);
        }
      } else {
        // An overwrite replaces the first element-size bytes of each element and keeps the
        // bytes past them.
        Append(out, run.value.data(), width, from - at);
        std::vector<uint8_t> value = run.value;
        for (uint32_t k = from; k < to; ++k) {
          std::memcpy(value.data(), src + static_cast<size_t>(done + (k - o)) * es, es);
          Append(out, value.data(), width, 1);
        }
        Append(out, run.value.data(), width, at + run.count - to);
      }
      at += run.count;
    }
    const uint32_t here = std::min(n - done, Page(q).used - o);
    if (src != nullptr && !EncodeRuns(e, q, out)) return done;
    done += here;
    o = 0;
    q = next;
  }
  return done;
}

void WmmManager::RunDeleteAt(WmmEntry& e, int32_t q, uint32_t o, uint32_t n) {
  const uint32_t width = Width(e);
  int32_t last_alive = -1;
  while (n > 0 && q != -1) {
    const int32_t next = Page(q).next;
    const uint32_t here = std::min(n, Page(q).used - o);
    if (here < Page(q).used) SaveStep(e, q, kSaveDelete);  // a page that goes whole is handed over
    std::vector<Run> runs = DecodeRuns(q, width);
    std::vector<Run> out;
    uint32_t at = 0;
    for (const Run& run : runs) {
      const uint64_t end = static_cast<uint64_t>(at) + run.count;
      const uint32_t keep_before = o > at ? std::min(o - at, run.count) : 0;
      const uint64_t cut_end = static_cast<uint64_t>(o) + here;
      const uint32_t keep_after = end > cut_end ? static_cast<uint32_t>(end - std::max<uint64_t>(cut_end, at)) : 0;
      Append(out, run.value.data(), width, keep_before);
      Append(out, run.value.data(), width, keep_after);
      at += run.count;
    }
    if (out.empty()) {
      FreePage(e, q);
    } else {
      EncodeRuns(e, q, out);  // fewer runs than before: always fits
      last_alive = q;
    }
    n -= here;
    o = 0;
    q = next;
  }
  // Merge the last page touched with its successor when both fit in one page.
  if (last_alive != -1 && (Page(last_alive).flags & 1) && Page(last_alive).next != -1) {
    const int32_t nx = Page(last_alive).next;
    std::vector<Run> a = DecodeRuns(last_alive, width);
    const std::vector<Run> b = DecodeRuns(nx, width);
    const size_t free_records = RecordsPerPage(width) - a.size();
    if (free_records >= 8 && b.size() <= free_records &&
        static_cast<uint64_t>(Page(last_alive).used) + Page(nx).used <= kMaxCount) {
      SaveStep(e, last_alive, kSaveDelete);
      SaveStep(e, nx, kSaveDelete);
      for (const Run& run : b) Append(a, run.value.data(), width, run.count);
      FreePage(e, nx);
      EncodeRuns(e, last_alive, a);
    }
  }
}

std::vector<uint32_t> WmmManager::RunCounts(WmmHandle h) const {
  std::vector<uint32_t> counts;
  if (!ValidHandle(h) || !RunMode(*h)) return counts;
  for (int32_t q = h->first; q != -1; q = Page(q).next) {
    if (!counts.empty()) counts.push_back(0);
    for (const Run& run : DecodeRuns(q, Width(*h))) counts.push_back(run.count);
  }
  return counts;
}

}  // namespace misc
