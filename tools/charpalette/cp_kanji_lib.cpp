/*
 * Finds a kanji information library, binds its exported functions at run time and turns its
 * answers into bounded texts and message ids. Each look-up in CpKanjiLib first clears its output,
 * then calls Open, which itself calls Load, so the only set-up a caller does is SetFolders before
 * the first use. Load asks the loader for one candidate file after another and keeps the entry
 * pointers of the first usable one; Open then starts the dictionary beside it. The loaded and
 * opened states are kept apart, so the dictionary can be closed and reopened without loading the
 * library again.
 */
#include "tools/charpalette/cp_kanji_lib.h"

#include <cstring>

#include "platform/cp932.h"
#include "platform/library.h"

namespace ovra::cp {
namespace {

class CpPlatformLoader : public CpKanjiLibLoader {
 public:
  bool Load(const std::u16string& path, CpKanjiEntries* out) override {
    // There is one library handle for all candidates, so the previous file is let go before the
    // next is tried.
    lib_.Free();
    if (!platform::Ok(lib_.Load(path))) return false;
    // Entries that cannot be found do not fail the load here; CpKanjiLib::Load decides which of
    // them are required.
    out->start = reinterpret_cast<CpKanjiEntries::StartFn>(lib_.Resolve("KanDicAccessStart"));
    out->end = reinterpret_cast<CpKanjiEntries::EndFn>(lib_.Resolve("KanDicAccessEnd"));
    out->info = reinterpret_cast<CpKanjiEntries::InfoFn>(lib_.Resolve("Get_KanjiInfoW"));
    out->data = reinterpret_cast<CpKanjiEntries::DataFn>(lib_.Resolve("Get_KanjiDataW"));
    out->itaiji = reinterpret_cast<CpKanjiEntries::ItaijiFn>(lib_.Resolve("Get_ItaijiDataW"));
    out->busno = reinterpret_cast<CpKanjiEntries::BusnoFn>(lib_.Resolve("GetBusnoByKanjiW"));
    return true;
  }
  void Free() override { lib_.Free(); }

 private:
  platform::Library lib_;
};

bool EndsWithSeparator(const std::u16string& s) {
  return !s.empty() && (s.back() == u'\\' || s.back() == u'/');
}

std::u16string WithSeparator(const std::u16string& folder) {
  return EndsWithSeparator(folder) ? folder : folder + u'\\';
}

// Copies the text of a field back into it, ending with a NUL inside: the text is read within
// the bytes that leave room for the NUL, so that no character is cut.
void Terminate(char* field, size_t cap) {
  // The text must be copied out before the field is zeroed. With a cap of 4 and two double-byte
  // characters filling it, only 3 bytes are read, the second character is dropped as half, and two
  // zero bytes follow the first.
  const std::string text = CpKanjiFieldText(field, cap - 1);
  std::memset(field, 0, cap);
  std::memcpy(field, text.data(), text.size());
}

}  // namespace

std::unique_ptr<CpKanjiLibLoader> CpDefaultKanjiLibLoader() {
  return std::make_unique<CpPlatformLoader>();
}

int CpKanjiErrToMsg(int err) {
  switch (err) {
    case -4: return 16055;
    // A failed call that left its error code at 0 is shown as "not found", the same as code 4.
    case 0:
    case 4: return 16054;
    case 1: return 16051;
    case 2: return 16052;
    case 3: return 16053;
    case 5: return 16056;
    case 6: return 16057;
    case 7: return 16058;
    case 8: return 16059;
    case 9: return 16060;
  }
  return 16052;  // a code the table does not know: the condition was not usable
}

std::vector<std::u16string> CpKanjiLibCandidates(const std::u16string& installFolder,
                                                 const std::u16string& programFolder) {
  std::vector<std::u16string> out;
  for (const std::u16string* folder : {&installFolder, &programFolder}) {
    if (folder->empty()) continue;
    const std::u16string path = WithSeparator(*folder) + u"ovra13te.dll";
    bool seen = false;
    // Compares finished paths, so the same folder given once with and once without its trailing
    // separator is listed once.
    for (const auto& p : out) seen = seen || p == path;
    if (!seen) out.push_back(path);
  }
  return out;
}

std::string CpKanjiFieldText(const char* field, size_t cap) {
  size_t n = 0;
  while (n < cap && field[n] != 0) ++n;
  // Walk the characters: a lead byte whose second byte lies past the text is half a character.
  size_t i = 0;
  while (i < n) {
    if (platform::cp932::IsLeadByte(static_cast<uint8_t>(field[i]))) {
      // For 8A BF 8A the first pair moves i to 2; the last byte has no partner, so 2 bytes are
      // returned.
      if (i + 1 >= n) break;
      i += 2;
    } else {
      ++i;
    }
  }
  return std::string(field, i);
}

void CpTerminateKanjiInfo(KJINFO* info) {
  Terminate(info->OnYomi, sizeof info->OnYomi);
  Terminate(info->KunYomi, sizeof info->KunYomi);
  Terminate(info->BushuYomi, sizeof info->BushuYomi);
  info->Itaiji[31] = 0;
}

std::u16string CpKanjiDataText(const char16_t* buffer, size_t units) {
  size_t n = 0;
  while (n < units && buffer[n] != 0) ++n;
  return std::u16string(buffer, n);
}

CpKanjiLib::CpKanjiLib(std::unique_ptr<CpKanjiLibLoader> loader) : loader_(std::move(loader)) {}

CpKanjiLib::~CpKanjiLib() {
  // Close calls into the library, so it must run before Free unloads it.
  Close();
  if (loaded_) loader_->Free();
}

void CpKanjiLib::SetFolders(const std::u16string& installFolder,
                            const std::u16string& programFolder) {
  // The folders are read only by a Load that still has to find the library; once one is loaded,
  // new folders change nothing.
  install_ = installFolder;
  program_ = programFolder;
}

int CpKanjiLib::Load() {
  if (loaded_) return 0;
  for (const std::u16string& path : CpKanjiLibCandidates(install_, program_)) {
    CpKanjiEntries e;
    if (!loader_->Load(path, &e)) continue;
    // The first four entries are needed for everything the palette does.
    if (e.start && e.end && e.info && e.data) {
      // Kept only when complete, so entries_ never points into a library that is freed below.
      entries_ = e;
      loaded_ = true;
      loadedPath_ = path;
      return 0;
    }
    loader_->Free();
  }
  return kMsgKanjiLibMissing;
}

std::u16string CpKanjiLib::DictionaryPath() const {
  // The separator stays in the kept part, so the file name can be appended directly.
  const size_t slash = loadedPath_.find_last_of(u"\\/");
  return (slash == std::u16string::npos ? std::u16string() : loadedPath_.substr(0, slash + 1)) +
         u"OVRA13.dkd";
}

int CpKanjiLib::Open() {
  // Load must come first, because DictionaryPath is built from the path of the library it found.
  if (const int m = Load()) return m;
  if (opened_) return 0;
  bool lossy = false;
  const std::string path = platform::cp932::FromUtf16(DictionaryPath(), &lossy);
  int16_t err = 0;
  // A path the library's Shift-JIS argument cannot name is a dictionary it cannot find.
  if (lossy || !entries_.start(path.c_str(), &err)) {
    int16_t ignored = 0;
    // A start that was called and failed is still paired with an end; its error goes to a separate
    // variable so that err keeps the cause for the next line.
    if (!lossy) entries_.end(&ignored);
    return lossy || err == 0 ? kMsgDicMissing : err == 1 ? kMsgDicVersion : kMsgDicUnreadable;
  }
  opened_ = true;
  return 0;
}

int CpKanjiLib::GetKanjiInfo(char16_t ch, KJINFO* info) {
  std::memset(info, 0, sizeof *info);
  if (const int m = Open()) return m;
  int16_t err = 0;
  const int ok = entries_.info(ch, info, &err);
  CpTerminateKanjiInfo(info);
  if (!ok) {
    // On failure the caller gets an all-zero record, not whatever the library had partly written.
    std::memset(info, 0, sizeof *info);
    return CpKanjiErrToMsg(err);
  }
  return 0;
}

int CpKanjiLib::GetKanjiData(const COND& cond, std::u16string* found) {
  found->clear();
  if (const int m = Open()) return m;
  std::vector<char16_t> out(kKanjiDataBytes / sizeof(char16_t), 0);
  int16_t err = 0;
  if (!entries_.data(&cond, out.data(), &err, 2)) return CpKanjiErrToMsg(err);
  *found = CpKanjiDataText(out.data(), out.size());
  return 0;
}

int CpKanjiLib::GetBusnoByKanji(char16_t ch, std::vector<uint16_t>* radicals) {
  radicals->clear();
  if (const int m = Open()) return m;
  // Load accepts a library without this entry, so it is the one look-up that has to test its
  // pointer.
  if (!entries_.busno) return kMsgKanjiLibMissing;
  uint16_t busno[5] = {};
  int16_t err = 0;
  if (!entries_.busno(ch, busno, &err)) return CpKanjiErrToMsg(err);
  for (uint16_t b : busno) {
    if (b == 0) break;
    radicals->push_back(b);
  }
  return 0;
}

void CpKanjiLib::Close() {
  // Repeated calls do nothing. The entries stay bound, so a later look-up simply opens the
  // dictionary again.
  if (!opened_) return;
  int16_t err = 0;
  entries_.end(&err);
  opened_ = false;
}

}  // namespace ovra::cp
