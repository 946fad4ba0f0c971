/*
 * Keeps two lists of characters with their faces, a history and a registered set, in one binary
 * file: a fixed header holding both counts, then history records followed by registered ones. Open
 * checks the header and fills the lists, the Add methods change them in memory only, and Close
 * serializes both and replaces the file. Open therefore has to succeed before Close can save
 * anything. Faces are cut to the record's field size on the way in, so entries compare alike
 * before and after a reload.
 */
#include "tools/charpalette/cp_data_file.h"

#include <cstdio>
#include <cstring>

#include "platform/cp932.h"
#include "platform/file.h"

namespace ovra::cp {
namespace {

// The face as the record's field keeps it: at most 31 bytes, never ending inside a two-byte
// character.
std::string FieldFace(const std::string& face) {
  // With the 31-byte limit, 30 single bytes followed by a two-byte character stop at 30, since 32
  // would not fit.
  size_t n = 0;
  while (n < face.size() && face[n] != '\0') {
    const size_t len = platform::cp932::IsLeadByte(uint8_t(face[n])) ? 2 : 1;
    if (n + len > size_t(kDataFaceBytes - 1)) break;
    n += len;
  }
  // A lead byte that ends the string still counts as two, so n can be one past the size.
  return face.substr(0, std::min(n, face.size()));
}

}  // namespace

int CpCharList::Find(uint16_t code, const std::string& face) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].SameChar(code, face)) return int(i);
  }
  return -1;
}

// Out-of-range positions are clamped to the front or the end; only a full list refuses the item.
bool CpCharList::Insert(int index, const CPDATAITEM& item) {
  if (Count() >= kDataListMax) return false;
  if (index < 0) index = 0;
  if (index > Count()) index = Count();
  items_.insert(items_.begin() + index, item);
  return true;
}

bool CpCharList::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  items_.erase(items_.begin() + index);
  return true;
}

CPDATAITEM CpDataFile::MakeItem(uint16_t code, const std::string& face) const {
  CPDATAITEM item;
  item.code = code;
  item.face = FieldFace(face);
  // A face the font list does not know keeps its character; it is drawn with the first font.
  const int index = lookup_ ? lookup_(item.face) : -1;
  item.fontIndex = index < 0 ? 0 : index;
  return item;
}

// The text fills bytes 0 to 95, with the version at 64 and again at 80. The rest stays zero, so
// both counts at 96 to 99 read as empty lists.
std::string CpDataFile::NewHeader() {
  char text[kDataHeaderBytes + 1] = {};
  std::snprintf(text, sizeof text, "%-64s%-16s%-16s", kDataMagic, kDataVersion, kDataVersion);
  return std::string(text, kDataHeaderBytes);
}

CpDataOpenResult CpDataFile::Check(const std::u16string& path, std::string* bytes) const {
  if (path.empty() || !platform::FileExists(path)) return kDataMissing;
  if (platform::ReadWholeFile(path, bytes) != platform::Err::kOk) return kDataMissing;
  if (bytes->size() < size_t(kDataHeaderBytes)) return kDataBadFormat;
  if (bytes->compare(0, std::strlen(kDataMagic), kDataMagic) != 0) return kDataBadFormat;
  if (bytes->compare(64, std::strlen(kDataVersion), kDataVersion) != 0) return kDataBadFormat;
  return kDataOk;
}

// Only the first call does any work; later ones return its result whatever paths they pass. The
// fallback is tried only when the main file is missing or unreadable, not when its format is bad.
CpDataOpenResult CpDataFile::Open(const std::u16string& path, const std::u16string& fallback) {
  if (opened_) return openResult_;
  opened_ = true;
  std::string bytes;
  CpDataOpenResult r = Check(path, &bytes);
  std::u16string used = path;
  if (r == kDataMissing && !fallback.empty()) {
    std::string other;
    if (Check(fallback, &other) == kDataOk) {
      bytes.swap(other);
      used = fallback;
      r = kDataOk;
    }
  }
  if (r == kDataMissing) {
    if (path.empty()) {
      r = kDataCannotCreate;
    } else {
      // The new file gets its header now, as a file in use always has one.
      const platform::Err e = platform::WriteFileAtomic(path, NewHeader());
      r = e == platform::Err::kOk ? kDataOk : kDataCannotCreate;
      bytes = NewHeader();
    }
  }
  if (r == kDataOk && !Load(bytes)) r = kDataBadFormat;
  openResult_ = r;
  // An empty path makes Close skip writing, so a file rejected for its format is left untouched.
  path_ = r == kDataOk ? used : std::u16string();
  return r;
}

bool CpDataFile::Load(const std::string& bytes) {
  if (bytes.size() < size_t(kDataHeaderBytes)) return false;
  if (bytes.compare(0, std::strlen(kDataMagic), kDataMagic) != 0) return false;
  const auto count = [&](size_t at) { return uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8); };
  // Records the file does not hold are not read: the counts shrink to what is there.
  const size_t present = (bytes.size() - kDataHeaderBytes) / kDataRecordBytes;
  size_t n0 = std::min<size_t>(count(96), present);
  // History has first claim on the records present: with counts 2 and 5 but three whole records,
  // n0 is 2 and n1 is 1.
  size_t n1 = std::min<size_t>(count(98), present - n0);
  history_.Clear();
  registered_.Clear();
  for (size_t i = 0; i < n0 + n1; ++i) {
    CPDATAREC rec;
    std::memcpy(&rec, bytes.data() + kDataHeaderBytes + i * kDataRecordBytes, sizeof rec);
    // The extra byte terminates a face that fills its whole field.
    char face[kDataFaceBytes + 1] = {};
    std::memcpy(face, rec.face, kDataFaceBytes);
    const uint16_t code = uint16_t(uint8_t(bytes[kDataHeaderBytes + i * kDataRecordBytes]) |
                                   (uint8_t(bytes[kDataHeaderBytes + i * kDataRecordBytes + 1]) << 8));
    CpCharList& list = i < n0 ? history_ : registered_;
    if (list.Count() < kDataListMax) list.Append(MakeItem(code, face));
  }
  return true;
}

std::string CpDataFile::Serialize() const {
  std::string out = NewHeader();
  const size_t n0 = size_t(history_.Count()), n1 = size_t(registered_.Count());
  out[96] = char(n0 & 0xFF);
  out[97] = char(n0 >> 8);
  out[98] = char(n1 & 0xFF);
  out[99] = char(n1 >> 8);
  const size_t total = n0 + n1;
  // Rounds up to whole blocks; the zero fill pads unused records and terminates each face.
  const size_t blocks = (total + kDataBlockRecords - 1) / kDataBlockRecords;
  out.resize(kDataHeaderBytes + blocks * kDataBlockBytes, '\0');
  for (size_t i = 0; i < total; ++i) {
    const CPDATAITEM& item = i < n0 ? history_.At(int(i)) : registered_.At(int(i - n0));
    char* rec = &out[kDataHeaderBytes + i * kDataRecordBytes];
    rec[0] = char(item.code & 0xFF);
    rec[1] = char(item.code >> 8);
    const std::string face = FieldFace(item.face);
    std::memcpy(rec + 2, face.data(), face.size());
  }
  return out;
}

bool CpDataFile::Close() {
  if (path_.empty()) return true;
  const bool ok = platform::WriteFileAtomic(path_, Serialize()) == platform::Err::kOk;
  // Cleared even after a failed write, so a second Close does nothing and returns true.
  path_.clear();
  return ok;
}

CpAddResult CpDataFile::AddHistory(uint16_t code, const std::string& face) {
  const CPDATAITEM item = MakeItem(code, face);
  // Only the newest entry is compared, so A, B, A keeps three entries.
  if (!history_.Empty() && history_.At(0).SameChar(item.code, item.face)) return kNotAdded;
  CpAddResult r = kAdded;
  if (history_.Count() >= kDataListMax) {
    history_.RemoveTail();
    r = kAddedDroppedOldest;
  }
  history_.Insert(0, item);
  return r;
}

CpRegisterResult CpDataFile::AddRegistered(uint16_t code, const std::string& face) {
  const CPDATAITEM item = MakeItem(code, face);
  // Tested before the limit, so a character already in a full list reports kAlreadyRegistered.
  if (registered_.Find(item.code, item.face) >= 0) return kAlreadyRegistered;
  if (registered_.Count() >= kDataListMax) return kRegisteredFull;
  registered_.Insert(0, item);
  return kRegistered;
}

std::u16string CpDataFilePath(const std::u16string& configured, const std::u16string& privateFolder,
                              const std::u16string& installFolder) {
  std::u16string folder = !configured.empty() ? configured
                        : !privateFolder.empty() ? privateFolder : installFolder;
  // With no folder at all the path is empty, which Open reports as kDataCannotCreate unless its
  // fallback loads.
  if (folder.empty()) return {};
  if (folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder + u"OVRACP.BIN";
}

}  // namespace ovra::cp
