#include "tools/settings/style_file.h"

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "tools/settings/settings_text.h"

namespace ovra::settings {

const char16_t kStyleIdSection[] = u"環境";
const char16_t kStyleTableSection[] = u"カスタマイズ";

namespace {

// A value as the product's fixed buffers see it: at most size - 1 characters.
std::u16string FitBuffer(std::u16string s, size_t size) {
  if (s.size() > size - 1) s.resize(size - 1);
  return s;
}

struct Identity {
  std::u16string id, version;
};

bool ReadIdentity(const std::u16string& path, size_t idSize, size_t versionSize, Identity* out) {
  if (!platform::FileExists(path)) return false;
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(path))) return false;
  doc.GetString(kStyleIdSection, u"IDCode", &out->id);
  doc.GetString(kStyleIdSection, u"Version", &out->version);
  out->id = FitBuffer(out->id, idSize);
  out->version = FitBuffer(out->version, versionSize);
  return true;
}

}  // namespace

int bIsStyleFile(const std::u16string& path) {
  Identity id;
  if (!ReadIdentity(path, 32, 32, &id)) return 0;
  return id.id.compare(0, 9, u"OVRASTYLE") == 0 && id.id.size() >= 9 && id.version == u"5.00";
}

int bWriteStyleIdentity(const std::u16string& path) {
  platform::ProfileDocument doc;
  if (!platform::Ok(doc.Load(path))) return 0;
  if (!doc.SetString(kStyleIdSection, u"IDCode", u"OVRASTYLE13") ||
      !doc.SetString(kStyleIdSection, u"Version", u"5.00") ||
      !doc.SetString(kStyleIdSection, u"Revision", u"1.00")) {
    return 0;
  }
  return platform::Ok(doc.Save(path)) ? 1 : 0;
}

int nGetOldStyleVersion(const std::u16string& path) {
  Identity id;
  if (!ReadIdentity(path, 12, 12, &id)) return 0;
  struct Known {
    const char16_t* id;
    const char16_t* version;
    int number;
  };
  static const Known kKnown[] = {{u"OVRA9", u"1.00", 9},
                                 {u"OVRASTYLE10", u"2.00", 10},
                                 {u"OVRASTYLE11", u"3.00", 11},
                                 {u"OVRASTYLE12", u"4.00", 12}};
  for (const Known& k : kKnown) {
    if (id.id == k.id && id.version == k.version) return k.number;
  }
  return 0;
}

int nProbeFileWritable(const std::u16string& path) {
  platform::File f;
  if (platform::Ok(f.Open(path, platform::File::kReadWrite, platform::File::kShareNone,
                          platform::File::Disposition::kOpenExisting))) {
    uint8_t b = 0x1A;
    uint32_t got = 0;
    if (!platform::Ok(f.ReadAt(0, &b, 1, &got))) return 1;
    if (got == 0) b = 0x1A;
    return platform::Ok(f.WriteAt(0, &b, 1)) && platform::Ok(f.Close()) ? 0 : 1;
  }
  if (platform::Ok(f.Open(path, platform::File::kReadWrite, platform::File::kShareNone,
                          platform::File::Disposition::kCreateNew))) {
    return platform::Ok(f.Close()) ? 0 : 1;
  }
  return 1;
}

int nParseHexField(const std::string& text, size_t pos, int width) {
  if (pos >= text.size()) return -1;
  int value = 0;
  for (int i = 0; i < width && pos + i < text.size(); ++i) {
    const int d = HexDigit(text[pos + i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

void FormatHexByte(char* out, unsigned value) {
  static const char kDigits[] = "0123456789abcdef";
  out[0] = kDigits[(value >> 4) & 0xF];
  out[1] = kDigits[value & 0xF];
}

void AppendHex(std::string* out, unsigned value, int width) {
  static const char kDigits[] = "0123456789abcdef";
  for (int shift = 4 * (width - 1); shift >= 0; shift -= 4) {
    out->push_back(kDigits[(value >> shift) & 0xF]);
  }
}

std::u16string CutShiftJisBytes(const std::u16string& s, size_t bytes) {
  std::u16string out;
  size_t used = 0;
  for (char16_t c : s) {
    const size_t n = platform::cp932::FromUtf16(std::u16string(1, c)).size();
    if (used + n > bytes) break;
    used += n;
    out += c;
  }
  return out;
}

bool ReadStyleTable(const platform::ProfileDocument& doc, const char16_t* key, size_t size, std::string* out,
                    size_t* fullLength) {
  std::u16string v;
  if (!doc.GetString(kStyleTableSection, key, &v)) return false;
  *out = platform::cp932::FromUtf16(v);
  if (fullLength != nullptr) *fullLength = out->size();
  if (out->size() > size - 1) out->resize(size - 1);
  return true;
}

}  // namespace ovra::settings
