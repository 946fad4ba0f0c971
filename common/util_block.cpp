/*
 * Converts half-width Shift-JIS text to full-width, checks paths, wraps file access in numbered
 * handles and supplies small string and number helpers. Conversion uses JIS as the middle code: a
 * byte and its optional mark become a JIS code through the tables, arithmetic turns that into
 * Shift-JIS, and a requested substitution may then replace it. Path checks put their questions to
 * the UtFileSystem passed in, and the last separator is found by a forward scan that steps over
 * double-byte characters. Open files live in one process-wide table, guarded by a single lock,
 * whose index plus one is the handle.
 */
#include "common/util_block.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::ut {

namespace {

// Half-width symbols with their JIS code (row 0x21).
struct SymbolPair {
  uint8_t half;
  uint16_t jis;
};
// Searched from both sides: nUtHalfToJis looks for half, nUtJisToHalf for jis, and the first match
// wins, so a code should stand only once in its column. The entries 0x3A-0x40 and 0x5B-0x60 also
// keep those bytes from reaching the digit and letter rule at the end of nUtHalfToJis.
constexpr SymbolPair kSymbols[] = {
    {0x20, 0x2121}, {0x21, 0x212A}, {0x22, 0x2149}, {0x23, 0x2174}, {0x24, 0x2170},
    {0x25, 0x2173}, {0x26, 0x2175}, {0x27, 0x2147}, {0x28, 0x214A}, {0x29, 0x214B},
    {0x2A, 0x2176}, {0x2B, 0x215C}, {0x2C, 0x2124}, {0x2D, 0x215D}, {0x2E, 0x2125},
    {0x2F, 0x213F}, {0x3A, 0x2127}, {0x3B, 0x2128}, {0x3C, 0x2163}, {0x3D, 0x2161},
    {0x3E, 0x2164}, {0x3F, 0x2129}, {0x40, 0x2177}, {0x5B, 0x214E}, {0x5C, 0x216F},
    {0x5D, 0x214F}, {0x5E, 0x2130}, {0x5F, 0x2132}, {0x60, 0x212E}, {0x7B, 0x2150},
    {0x7C, 0x2143}, {0x7D, 0x2151}, {0x7E, 0x2131}, {0xA1, 0x2123}, {0xA2, 0x2156},
    {0xA3, 0x2157}, {0xA4, 0x2122}, {0xA5, 0x2126}, {0xDE, 0x212B}, {0xDF, 0x212C},
};

// Kana column (second JIS byte, rows 0x24 / 0x25) of the half-width kana 0xA6-0xDD; 0 for
// 0xB0 (ｰ), which is a fixed pair.
constexpr uint8_t kKanaColumn[0xDE - 0xA6] = {
    0x72,                                // ｦ
    0x21, 0x23, 0x25, 0x27, 0x29,        // ｧｨｩｪｫ
    0x63, 0x65, 0x67, 0x43,              // ｬｭｮｯ
    0x00,                                // ｰ
    0x22, 0x24, 0x26, 0x28, 0x2A,        // ｱｲｳｴｵ
    0x2B, 0x2D, 0x2F, 0x31, 0x33,        // ｶｷｸｹｺ
    0x35, 0x37, 0x39, 0x3B, 0x3D,        // ｻｼｽｾｿ
    0x3F, 0x41, 0x44, 0x46, 0x48,        // ﾀﾁﾂﾃﾄ
    0x4A, 0x4B, 0x4C, 0x4D, 0x4E,        // ﾅﾆﾇﾈﾉ
    0x4F, 0x52, 0x55, 0x58, 0x5B,        // ﾊﾋﾌﾍﾎ
    0x5E, 0x5F, 0x60, 0x61, 0x62,        // ﾏﾐﾑﾒﾓ
    0x64, 0x66, 0x68,                    // ﾔﾕﾖ
    0x69, 0x6A, 0x6B, 0x6C, 0x6D,        // ﾗﾘﾙﾚﾛ
    0x6F, 0x73,                          // ﾜﾝ
};
// The five further reading codes 0xE0-0xE4: ヰ ヱ ヵ ヶ ヮ.
constexpr uint8_t kExtraColumn[5] = {0x70, 0x71, 0x75, 0x76, 0x6E};

constexpr uint8_t kVoiced = 0xDE;
constexpr uint8_t kSemiVoiced = 0xDF;

// The voiced form lies in the next column: ｶ (0xB6) is at 0x2B and ガ at 0x2C. ｳ (0xB3) is left out
// because the column after it holds another kana, so ヴ is handled apart wherever marks are
// combined.
bool TakesVoiced(uint8_t b) { return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE); }
// The semi-voiced form lies two columns on: ﾊ is at 0x4F, バ at 0x50, パ at 0x51.
bool TakesSemiVoiced(uint8_t b) { return b >= 0xCA && b <= 0xCE; }

// A result of 0 means no column, which includes 0xB0; callers must test for it before joining the
// value to a row.
int KanaColumn(uint8_t b) {
  if (b >= 0xA6 && b <= 0xDD) return kKanaColumn[b - 0xA6];
  if (b >= 0xE0 && b <= 0xE4) return kExtraColumn[b - 0xE0];
  return 0;
}

// Runs on the finished Shift-JIS code. Both the source byte and its standard partner must match,
// so other characters pass unchanged whichever bits are set.
uint16_t Substitute(uint16_t sjis, uint8_t half, unsigned substitutions) {
  if ((substitutions & kUtSubstTilde) && half == 0x7E && sjis == 0x8150) return 0x8160;
  if ((substitutions & kUtSubstGrave) && half == 0x60 && sjis == 0x814D) return 0x8165;
  if ((substitutions & kUtSubstAsterisk) && half == 0x2A && sjis == 0x8196) return 0x81A6;
  return sjis;
}

}  // namespace

// The gap between the two ranges holds the single-byte half-width kana 0xA1-0xDF.
bool bUtIsDbcsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }

// Splits code into character and mark, then tries the cases from special to general. With a mark,
// the kana column is raised by 1 or 2: 0xDEB6 gives 0x2B + 1 in row 0x25, so 0x252C. A mark the
// character cannot take gives 0 instead of the plain character.
uint16_t nUtHalfToJis(uint16_t code, int toHiragana) {
  const uint8_t c = static_cast<uint8_t>(code);
  uint8_t mark = static_cast<uint8_t>(code >> 8);
  if (mark == 0) mark = 0x20;
  const uint16_t row = toHiragana ? 0x2400 : 0x2500;
  // Fixed pairs first.
  if (mark == 0x20) {
    // These two stay in row 0x25 even for hiragana; the column lookup below would place them in
    // row 0x24.
    if (c == 0xE2) return 0x2575;
    if (c == 0xE3) return 0x2576;
    if (c == kVoiced) return 0x212B;
    if (c == kSemiVoiced) return 0x212C;
    if (c == 0xB0) return 0x213C;
  }
  // Has to precede the voiced test, which refuses 0xB3. For hiragana the pair does reach that test
  // and yields 0.
  if (!toHiragana && c == 0xB3 && mark == kVoiced) return 0x2574;  // ヴ
  if (mark == kVoiced) {
    return TakesVoiced(c) ? static_cast<uint16_t>(row | (KanaColumn(c) + 1)) : 0;
  }
  if (mark == kSemiVoiced) {
    return TakesSemiVoiced(c) ? static_cast<uint16_t>(row | (KanaColumn(c) + 2)) : 0;
  }
  if (mark != 0x20) return 0;
  for (const SymbolPair& s : kSymbols) {
    if (s.half == c) return s.jis;
  }
  const int column = KanaColumn(c);
  if (column != 0) {
    // Hiragana has no ヵ ヶ (fixed pairs above) and no ヴ; the rest share the columns.
    return static_cast<uint16_t>(row | column);
  }
  // Only digits and letters get this far, since the symbols between them were matched in kSymbols.
  // The byte itself is the column: 'A' (0x41) becomes 0x2341.
  if (c >= 0x30 && c <= 0x7A) return static_cast<uint16_t>(0x2300 | c);
  return 0;
}

// Undoes nUtHalfToJis by searching the same tables. Rows 0x24 and 0x25 share their columns, so
// hiragana and katakana give the same half-width kana: 0x2422 and 0x2522 both return 0x20B1. The
// codes 0xE0-0xE4 are not searched, so ヰ, for one, returns 0xFFFF.
uint16_t nUtJisToHalf(uint16_t jis) {
  for (const SymbolPair& s : kSymbols) {
    if (s.jis == jis) return static_cast<uint16_t>(s.half | 0x2000);
  }
  if (jis == 0x213C) return 0x20B0;
  const uint8_t hi = static_cast<uint8_t>(jis >> 8);
  const uint8_t lo = static_cast<uint8_t>(jis);
  if (hi == 0x23) {
    // Digits and letters only: the few other columns of row 0x23 are unused.
    if ((lo >= 0x30 && lo <= 0x39) || (lo >= 0x41 && lo <= 0x5A) || (lo >= 0x61 && lo <= 0x7A)) {
      return static_cast<uint16_t>(lo | 0x2000);
    }
    return 0xFFFF;
  }
  if (hi != 0x24 && hi != 0x25) return 0xFFFF;
  if (hi == 0x25 && lo == 0x74) return static_cast<uint16_t>(0xB3 | (kVoiced << 8));
  for (int b = 0xA6; b <= 0xDD; ++b) {
    const int column = KanaColumn(static_cast<uint8_t>(b));
    // Without this, 0xB0 with its column 0 would match a code whose low byte is 0.
    if (column == 0) continue;
    if (column == lo) return static_cast<uint16_t>(b | 0x2000);
    // For 0x252C the scan reaches 0xB6, whose column 0x2B plus 1 matches, and returns 0xDEB6.
    if (TakesVoiced(static_cast<uint8_t>(b)) && column + 1 == lo) {
      return static_cast<uint16_t>(b | (kVoiced << 8));
    }
    if (TakesSemiVoiced(static_cast<uint8_t>(b)) && column + 2 == lo) {
      return static_cast<uint16_t>(b | (kSemiVoiced << 8));
    }
  }
  return 0xFFFF;
}

// Two JIS rows share one Shift-JIS lead byte: the odd row takes the lower trail bytes, the even
// row those from 0x9F. So 0x2522 becomes 0x8341 and 0x2422 becomes 0x82A0. The input is not
// checked and must be a valid JIS code.
uint16_t nUtJisToSjis(uint16_t jis) {
  const unsigned j1 = jis >> 8;
  const unsigned j2 = jis & 0xFF;
  // Rows above 0x5E continue at lead byte 0xE0, past the half-width kana: row 0x5E gives 0x9F, row
  // 0x5F gives 0xE0.
  const unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  unsigned s2;
  if (j1 & 1) {
    // The extra 1 from 0x60 on leaves out trail byte 0x7F: 0x5F gives 0x7E and 0x60 gives 0x80.
    s2 = j2 + (j2 >= 0x60 ? 0x20 : 0x1F);
  } else {
    s2 = j2 + 0x7E;
  }
  return static_cast<uint16_t>((s1 << 8) | (s2 & 0xFF));
}

// Inverse of nUtJisToSjis, with the trail byte telling the row of the pair. For 0x82A0 the base is
// 0x24 and the trail is at least 0x9F, giving 0x2422; for 0x8341 the base is 0x26, less 1 for the
// odd row, giving 0x2522.
uint16_t nUtSjisToJis(uint16_t sjis) {
  const unsigned s1 = sjis >> 8;
  const unsigned s2 = sjis & 0xFF;
  const unsigned base = 2 * (s1 - (s1 <= 0x9F ? 0x70 : 0xB0));
  unsigned j1, j2;
  if (s2 >= 0x9F) {
    j1 = base;
    j2 = s2 - 0x7E;
  } else {
    j1 = base - 1;
    j2 = s2 - (s2 >= 0x80 ? 0x20 : 0x1F);
  }
  return static_cast<uint16_t>(((j1 & 0xFF) << 8) | (j2 & 0xFF));
}

// Takes every byte as a half-width character, so text must hold no double-byte ones: 0x82 0xA0
// would come out as two blanks. Each round writes two bytes and consumes one or two, which is why
// 2 x length is enough. With katakana, 0xB6 0xDE becomes 0x252C and is written as 0x83 0x4B.
int nUtConvKanaWidth(int toHiragana, const uint8_t* text, int length, uint8_t* out,
                     unsigned substitutions) {
  int written = 0;
  int i = 0;
  while (i < length && text[i] != 0) {
    const uint8_t b = text[i];
    const uint8_t c = i + 1 < length ? text[i + 1] : 0;
    uint8_t mark = 0x20;
    // Accepts just the pairs nUtHalfToJis can combine. Any other mark stays in the text and is
    // converted by itself in the next round, so hiragana ｳﾞ becomes う followed by ゛.
    if ((c == kVoiced && (TakesVoiced(b) || (!toHiragana && b == 0xB3))) ||
        (c == kSemiVoiced && TakesSemiVoiced(b))) {
      mark = c;
    }
    uint16_t jis = nUtHalfToJis(static_cast<uint16_t>(b | (mark << 8)), toHiragana);
    if (jis == 0) jis = 0x2121;  // no full-width form: the full-width blank
    const uint16_t sjis = Substitute(nUtJisToSjis(jis), b, substitutions);
    out[written++] = static_cast<uint8_t>(sjis >> 8);
    out[written++] = static_cast<uint8_t>(sjis);
    i += mark == 0x20 ? 1 : 2;
  }
  return written;
}

// --- Files ---------------------------------------------------------------------------------

namespace {

// Compared with the whole part of the title before its first dot, ignoring case.
constexpr const char* kReservedNames[] = {"AUX",   "AUX1", "AUX2", "CON",  "PRN",
                                          "NUL",   "CLOCK", "COM1", "COM2", "LPT1"};

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

class PlatformFileSystem : public UtFileSystem {
 public:
  bool DirectoryExists(const std::string& path) override {
    return platform::DirectoryExists(platform::cp932::ToUtf16(path));
  }
  // Opens the file merely as a probe and asks for shared reading and writing, so that its own
  // share mode excludes as few other users as possible.
  int TryOpenForReading(const std::string& path) override {
    platform::File f;
    const platform::Err e = f.Open(platform::cp932::ToUtf16(path), platform::File::kRead,
                                   platform::File::kShareReadWrite,
                                   platform::File::Disposition::kOpenExisting);
    if (e == platform::Err::kOk) return 0;
    return e == platform::Err::kSharingViolation ? 3 : 1;
  }
  bool DriveKnown(const std::string& root) override {
    // The root comes without a trailing backslash, and on Windows a bare "C:" means the current
    // folder of that drive, not its root.
    return platform::DirectoryExists(platform::cp932::ToUtf16(root + "\\"));
  }
};

}  // namespace

UtFileSystem& UtDefaultFileSystem() {
  // Built on the first call and shared from then on, so the reference can serve as a default
  // argument.
  static PlatformFileSystem fs;
  return fs;
}

// Scans from the front because, seen from the end, a 0x5C byte could be either a separator or a
// trail byte. In "C:\" followed by 0x95 0x5C the result is 2, not 4. *pos is left alone when
// nothing is found.
bool bUtFindLastBackslash(const std::string& text, size_t* pos) {
  bool found = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (bUtIsDbcsLead(b)) {
      ++i;  // the trail byte may be 0x5C and is not a separator
      continue;
    }
    if (b == '\\') {
      *pos = i;
      found = true;
    }
  }
  return found;
}

int nUtCheckFile(const std::string& path, UtFileSystem& fs) {
  const int opened = fs.TryOpenForReading(path);
  // Only a plain failure needs the drive question; success and a sharing violation are final
  // answers.
  if (opened == 0 || opened == 3) return opened;
  std::string root;
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    const size_t next = path.find('\\', 2);
    root = path.substr(0, next == std::string::npos ? path.size() : next);
    if (root.size() > 256) root.resize(256);
  } else {
    root = path.substr(0, 2);
  }
  return fs.DriveKnown(root) ? 1 : 2;
}

bool bUtIsBadFileName(const std::string& path, UtFileSystem& fs) {
  const bool unc = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
  const bool drive = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
  if (!unc && !drive) return true;
  size_t last = 0;
  if (!bUtFindLastBackslash(path, &last)) return true;
  const std::string title = path.substr(last + 1);
  if (title.empty()) return true;
  // Without a dot, find returns npos and the whole title is the stem. "C:\con.txt" gives "con",
  // which matches CON.
  const std::string stem = title.substr(0, title.find('.'));
  for (const char* reserved : kReservedNames) {
    if (nUtStrICmpA(stem.c_str(), reserved) == 0) return true;
  }
  if (fs.DirectoryExists(path)) return true;
  // For a network path the folder is not looked up; a missing one shows only when the file is
  // opened.
  if (unc) return false;
  const std::string folder = path.substr(0, last);
  // A file directly in a drive root, such as "C:\a.txt", leaves "C:" here and is accepted without
  // asking whether the drive exists.
  if (folder.size() == 2 && IsAsciiLetter(folder[0]) && folder[1] == ':') return false;
  return !fs.DirectoryExists(folder);
}

namespace {

struct OpenFile {
  platform::File file;
  // The offset of the next read or write. It is kept here because ReadAt and WriteAt take an
  // explicit offset.
  uint64_t position = 0;
};

// The open files of the process by handle; a closed handle's slot is reused.
std::vector<std::unique_ptr<OpenFile>>& OpenFiles() {
  static std::vector<std::unique_ptr<OpenFile>> files;
  return files;
}
std::mutex& OpenFilesLock() {
  static std::mutex lock;
  return lock;
}

// Call with OpenFilesLock held, and use the pointer only while holding it, as a close destroys the
// object. Gives null for a handle out of range and for an emptied slot.
OpenFile* Lookup(intptr_t handle) {
  std::vector<std::unique_ptr<OpenFile>>& files = OpenFiles();
  if (handle < 1 || static_cast<size_t>(handle) > files.size()) return nullptr;
  return files[static_cast<size_t>(handle) - 1].get();
}

intptr_t Open(const std::string& path, uint32_t access, uint32_t share,
              platform::File::Disposition disposition, int* error) {
  auto f = std::make_unique<OpenFile>();
  const platform::Err e = f->file.Open(platform::cp932::ToUtf16(path), access, share, disposition);
  if (e != platform::Err::kOk) {
    *error = e == platform::Err::kSharingViolation ? 3 : 1;
    return kUtInvalidHandle;
  }
  *error = 0;
  // Taken only after the file is open, so a slow open does not hold up work on other handles.
  std::lock_guard<std::mutex> hold(OpenFilesLock());
  std::vector<std::unique_ptr<OpenFile>>& files = OpenFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    // The lowest free slot wins: with 1, 2 and 3 open, closing 2 makes the next open return 2.
    // Callers must therefore forget a handle once it is closed.
    if (!files[i]) {
      files[i] = std::move(f);
      return static_cast<intptr_t>(i + 1);
    }
  }
  files.push_back(std::move(f));
  return static_cast<intptr_t>(files.size());
}

}  // namespace

intptr_t nUtOpenFile(const std::string& path, int mode, int* error) {
  using platform::File;
  switch (mode) {
    case 1: return Open(path, File::kRead, File::kShareRead, File::Disposition::kOpenExisting, error);
    case 2: return Open(path, File::kWrite, File::kShareNone, File::Disposition::kOpenExisting, error);
    case 3:
      return Open(path, File::kReadWrite, File::kShareNone, File::Disposition::kOpenExisting, error);
    default:
      *error = 1;
      return kUtInvalidHandle;
  }
}

intptr_t nUtCreateFile(const std::string& path, int mode, int* error) {
  using platform::File;
  if (mode != 10) {
    *error = 1;
    return kUtInvalidHandle;
  }
  return Open(path, File::kReadWrite, File::kShareNone, File::Disposition::kCreateAlways, error);
}

int nUtCloseFile(intptr_t handle) {
  std::lock_guard<std::mutex> hold(OpenFilesLock());
  OpenFile* f = Lookup(handle);
  if (f == nullptr) return -1;
  const bool ok = f->file.Close() == platform::Err::kOk;
  // The slot is freed even if Close reported an error, so a handle cannot be closed again after a
  // -1.
  OpenFiles()[static_cast<size_t>(handle) - 1].reset();
  return ok ? 0 : -1;
}

// *size is the request on entry and the count on success; on failure it and the position stay as
// they were. The lock is held during the transfer, so reads and writes on all handles run one
// after another.
int nUtReadFile(intptr_t handle, void* buffer, uint32_t* size) {
  std::lock_guard<std::mutex> hold(OpenFilesLock());
  OpenFile* f = Lookup(handle);
  uint32_t got = 0;
  if (f == nullptr || f->file.ReadAt(f->position, buffer, *size, &got) != platform::Err::kOk) return -1;
  f->position += got;
  *size = got;
  return static_cast<int>(got);
}

int nUtWriteFile(intptr_t handle, const void* buffer, uint32_t* size) {
  std::lock_guard<std::mutex> hold(OpenFilesLock());
  OpenFile* f = Lookup(handle);
  if (f == nullptr || f->file.WriteAt(f->position, buffer, *size) != platform::Err::kOk) return -1;
  // Success is taken to mean that all *size bytes were written.
  f->position += *size;
  return static_cast<int>(*size);
}

// Only moves the stored position. Going beyond the end is accepted; for a file of 100 bytes,
// method 2 with -10 gives 90 and with -101 gives -1.
int64_t nUtSeekFile(intptr_t handle, int64_t distance, int method) {
  std::lock_guard<std::mutex> hold(OpenFilesLock());
  OpenFile* f = Lookup(handle);
  if (f == nullptr) return -1;
  int64_t base = 0;
  if (method == 1) base = static_cast<int64_t>(f->position);
  if (method == 2) {
    uint64_t size = 0;
    if (f->file.Size(&size) != platform::Err::kOk) return -1;
    base = static_cast<int64_t>(size);
  }
  if (method < 0 || method > 2 || base + distance < 0) return -1;
  f->position = static_cast<uint64_t>(base + distance);
  return static_cast<int64_t>(f->position);
}

int nUtDeleteFile(const std::string& path) {
  return platform::DeleteFile(platform::cp932::ToUtf16(path)) == platform::Err::kOk ? 0 : 1;
}

std::string UtBrowseStartFolder(const std::string& start, const std::string& installFolder,
                                UtFileSystem& fs) {
  std::string folder;
  if (start.empty()) {
    folder = installFolder;
    if (folder.empty() || folder.back() != '\\') folder += '\\';
  } else {
    size_t last = 0;
    // The drive and folder of the start path: everything up to its last backslash.
    folder = bUtFindLastBackslash(start, &last) ? start.substr(0, last + 1) : std::string();
  }
  size_t last = 0;
  // Each round drops the last component. If "C:\a\b" is missing, "C:\a" is tried, then "C:" is
  // accepted unasked and "C:\" returned. Cutting off the backslash before the next search is what
  // ends the loop.
  while (bUtFindLastBackslash(folder, &last)) {
    folder.resize(last + 1);
    const std::string bare = folder.substr(0, last);
    // A drive root stands as it is ("C:\"); any other folder must exist.
    if ((bare.size() == 2 && bare[1] == ':') || fs.DirectoryExists(bare)) return folder;
    folder.resize(last);
  }
  return std::string();
}

// --- Strings and numbers -------------------------------------------------------------------

char* UtMbsNCpy(char* dst, const char* src, size_t n) {
  size_t i = 0;
  while (src[i] != 0) {
    // A lead byte right before the NUL counts as a single byte; taking two would carry the copy
    // past the end of src.
    const bool lead = bUtIsDbcsLead(static_cast<uint8_t>(src[i])) && src[i + 1] != 0;
    const size_t width = lead ? 2 : 1;
    // With n = 2, "A" followed by a double-byte character copies only "A", as 1 + 2 exceeds 2.
    // dst[i] then still lies within n + 1 bytes.
    if (i + width > n) break;
    std::memcpy(dst + i, src + i, width);
    i += width;
  }
  dst[i] = 0;
  return dst;
}

namespace {
int Sign(int d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }
// Folds to upper case, so '_' (0x5F) sorts after the letters in the comparisons without case.
int Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 0x20 : c; }

int Compare(const char* a, const char* b, size_t n, bool fold) {
  for (size_t i = 0; i < n; ++i) {
    // Unsigned, so that bytes from 0x80 sort after ASCII whether or not plain char is signed.
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i]);
    const int d = fold ? Fold(ca) - Fold(cb) : ca - cb;
    if (d != 0) return Sign(d);
    // Both texts end here, as the bytes were equal. The callers that pass SIZE_MAX depend on this
    // to stop.
    if (ca == 0) return 0;
  }
  return 0;
}
}  // namespace

int nUtStrCmpA(const char* a, const char* b) { return Compare(a, b, SIZE_MAX, false); }
int nUtStrNCmpA(const char* a, const char* b, size_t n) { return Compare(a, b, n, false); }
int nUtStrICmpA(const char* a, const char* b) { return Compare(a, b, SIZE_MAX, true); }
int nUtStrNICmpA(const char* a, const char* b, size_t n) { return Compare(a, b, n, true); }

char* UtIntToStr(int value, char* buf) {
  char digits[12];
  int n = 0;
  // Work in the negative range so that the smallest int has a form too.
  int v = value < 0 ? value : -value;
  do {
    // v is zero or negative, so v % 10 lies between -9 and 0 and subtracting it gives the digit.
    // Digits come out last first: 305 yields '5', '0', '3', and the loop below turns them round.
    digits[n++] = static_cast<char>('0' - v % 10);
    v /= 10;
  } while (v != 0);
  int out = 0;
  if (value < 0) buf[out++] = '-';
  while (n > 0) buf[out++] = digits[--n];
  buf[out] = 0;
  return buf;
}

// Accepts no sign, so a negative result can only mean an error. The limit is tested before
// multiplying: after 214748364 a 7 still fits and gives 2147483647, while an 8 returns -1.
int nUtStrToInt(const char* text) {
  int value = 0;
  for (const char* p = text; *p != 0; ++p) {
    if (*p < '0' || *p > '9') return -1;
    // A number too large for an int is as unusable as a bad character.
    if (value > (INT_MAX - (*p - '0')) / 10) return -1;
    value = value * 10 + (*p - '0');
  }
  return value;
}

}  // namespace ovra::ut
