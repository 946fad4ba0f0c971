// The palette data file "OVRACP.BIN" and the two lists it keeps: list 0, the committed history
// (every character handed over is added at its head), and list 1, the registered characters.
//
// File layout (little-endian):
//   0    64  "OVRA CHARACTER PALET MOJI DATA DICTIONARY" padded with blanks
//   64   16  "1.00" padded with blanks (format version)
//   80   16  "1.00" padded with blanks
//   96    2  records of list 0
//   98    2  records of list 1
//   100  28  zero
//   128  ..  64-byte records (CPDATAREC) in blocks of 50 (3,200 bytes): list 0 from its head,
//            then list 1 directly after it; the last block is written whole, zero-filled.
//
// The file is read whole when the store opens and written whole, to a temporary file beside it
// that then replaces it, when the store closes: a crash while saving leaves the old file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovra::cp {

constexpr char kDataFileName[] = "OVRACP.BIN";
constexpr char kDataMagic[] = "OVRA CHARACTER PALET MOJI DATA DICTIONARY";
constexpr char kDataVersion[] = "1.00";
constexpr int kDataHeaderBytes = 128;
constexpr int kDataRecordBytes = 64;
constexpr int kDataBlockRecords = 50;
constexpr int kDataBlockBytes = kDataRecordBytes * kDataBlockRecords;  // 3,200
constexpr int kDataListMax = 1000;
constexpr int kDataFaceBytes = 32;  // the record's face field; the text keeps at most 31 bytes

struct CPDATAHEADER {
  char magic[64];
  char version[16];
  char version2[16];
  uint16_t count0;
  uint16_t count1;
  uint8_t zero[28];
};
static_assert(sizeof(CPDATAHEADER) == 128);
static_assert(offsetof(CPDATAHEADER, version) == 64 && offsetof(CPDATAHEADER, version2) == 80);
static_assert(offsetof(CPDATAHEADER, count0) == 96 && offsetof(CPDATAHEADER, count1) == 98);

struct CPDATAREC {
  uint16_t code;        // UTF-16 code unit
  char face[32];        // NUL-terminated; the reader forces a NUL at offset 34
  uint8_t zero[30];
};
static_assert(sizeof(CPDATAREC) == 64);
static_assert(offsetof(CPDATAREC, face) == 2 && offsetof(CPDATAREC, zero) == 34);

// One entry in memory. The face name is the font's narrow (code page 932) face name.
struct CPDATAITEM {
  int32_t fontIndex = 0;
  uint16_t code = 0;
  std::string face;
  bool SameChar(uint16_t c, const std::string& f) const { return code == c && face == f; }
};

// A list of at most 1,000 entries, head first.
class CpCharList {
 public:
  int Count() const { return int(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const CPDATAITEM& At(int i) const { return items_[size_t(i)]; }
  // Position of the entry with that code and face, -1 when there is none.
  int Find(uint16_t code, const std::string& face) const;
  // Inserts before index (appends when index is at or beyond the end); false when full.
  bool Insert(int index, const CPDATAITEM& item);
  bool Append(const CPDATAITEM& item) { return Insert(Count(), item); }
  bool Remove(int index);
  void RemoveTail() { if (!items_.empty()) items_.pop_back(); }
  void Clear() { items_.clear(); }

 private:
  std::vector<CPDATAITEM> items_;
};

// Index of a face in the palette's font list, -1 when it is not there.
using CpFontLookup = std::function<int(const std::string& face)>;

// Results of opening: 0 the file is in use; 1 it cannot be opened; 2 it is too short or of
// another format; 3 it cannot be created; 4 its header cannot be written.
enum CpDataOpenResult { kDataOk = 0, kDataMissing = 1, kDataBadFormat = 2, kDataCannotCreate = 3,
                        kDataCannotWriteHeader = 4 };

// Results of the adds.
enum CpAddResult { kAdded = 0, kNotAdded = 1, kAddedDroppedOldest = 2 };       // history
enum CpRegisterResult { kRegistered = 0, kAlreadyRegistered = 1, kRegisteredFull = 2 };

// The store of the two lists and the file behind them.
class CpDataFile {
 public:
  explicit CpDataFile(CpFontLookup lookup = nullptr) : lookup_(std::move(lookup)) {}

  // Opens the file once: path first; when it cannot be opened, the file of the same name in
  // the Windows folder (fallback, may be empty) when that one is valid; else a new file at
  // path. Later calls return the first result. A result other than kDataOk leaves the lists
  // empty and the store unsaved (the caller shows 16015).
  CpDataOpenResult Open(const std::u16string& path, const std::u16string& fallback);
  bool Opened() const { return opened_; }
  bool InUse() const { return !path_.empty(); }
  const std::u16string& Path() const { return path_; }

  // The lists from a file image; false (lists untouched) when the header is short or foreign.
  // Counts the records present cannot hold are clamped to them; at most 1,000 a list are
  // taken.
  bool Load(const std::string& bytes);
  // The file image of the two lists.
  std::string Serialize() const;
  static std::string NewHeader();

  // Writes the lists back (temporary file, then replace) when the file is in use; false when
  // that failed (the old file stays). The store is then no longer in use.
  bool Close();

  CpAddResult AddHistory(uint16_t code, const std::string& face);
  CpRegisterResult AddRegistered(uint16_t code, const std::string& face);

  CpCharList& List(int n) { return n == 0 ? history_ : registered_; }
  const CpCharList& List(int n) const { return n == 0 ? history_ : registered_; }
  CPDATAITEM MakeItem(uint16_t code, const std::string& face) const;

 private:
  CpDataOpenResult Check(const std::u16string& path, std::string* bytes) const;

  CpFontLookup lookup_;
  CpCharList history_;
  CpCharList registered_;
  std::u16string path_;  // the file written at closing; empty when not in use
  bool opened_ = false;
  CpDataOpenResult openResult_ = kDataMissing;
};

// The folder rule of the file: the configured folder, else the per-user folder, else the
// install folder; a "\" is added when missing, then "OVRACP.BIN". Empty when all are empty.
std::u16string CpDataFilePath(const std::u16string& configured, const std::u16string& privateFolder,
                              const std::u16string& installFolder);

}  // namespace ovra::cp
