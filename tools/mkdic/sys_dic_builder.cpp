#include "tools/mkdic/sys_dic_builder.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_param.h"
#include "engine/dictionary/dic_types.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "tools/mkdic/dic_client.h"
#include "tools/mkdic/word_list.h"

namespace ovra::mkdic {

using namespace ovra::dic;

// "OVRA13ｼｽﾃﾑ辞書" and "OVRA13ﾕｰｻﾞｰ辞書", the headings the dictionary utility gives new files.
const char CSysDicBuilder::kSystemTitle[] = "OVRA13\xBC\xBD\xC3\xD1\x8E\xAB\x8F\x91";
const char CSysDicBuilder::kUserTitle[] = "OVRA13\xD5\xB0\xBB\xDE\xB0\x8E\xAB\x8F\x91";

namespace {

constexpr int32_t kCurrentKind = 13;
constexpr uint64_t kProgressEvery = 1024;
// The clean-up steps move through the block table; a well-formed file needs far fewer steps
// than this, so reaching it means the engine keeps answering "more" and the build stops.
constexpr uint32_t kMaxCleanupSteps = 1u << 20;

// A word of the list with the line it came from, for the messages.
struct ListedWord {
  WordLine word;
  uint32_t line = 0;
};

// The order the words are added in: the words of each reading together, in the order the list
// gives them (the order they are offered in), and the readings in a scattered order. The engine
// splits a full block at its middle, so readings added in sorted order leave every block half
// full behind them, and the file reaches the format's bound on blocks with half its room unused;
// added in a scattered order, as a B-tree fills under random keys, the blocks end about two
// thirds full. The order is a fixed shuffle (a generator of its own, the same on every build and
// platform), so one list always gives the same file.
std::vector<size_t> ScatteredOrder(const std::vector<ListedWord>& words) {
  std::vector<size_t> byReading(words.size());
  for (size_t i = 0; i < words.size(); ++i) byReading[i] = i;
  std::stable_sort(byReading.begin(), byReading.end(), [&words](size_t a, size_t b) {
    return words[a].word.yomi < words[b].word.yomi;
  });
  std::vector<size_t> starts;
  for (size_t i = 0; i < byReading.size(); ++i) {
    if (i == 0 || words[byReading[i]].word.yomi != words[byReading[i - 1]].word.yomi)
      starts.push_back(i);
  }
  uint64_t state = 0x9E3779B97F4A7C15ull;  // splitmix64 from a fixed seed
  auto next = [&state]() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  std::vector<size_t> groups(starts.size());
  for (size_t i = 0; i < groups.size(); ++i) groups[i] = i;
  for (size_t i = groups.size(); i > 1; --i) std::swap(groups[i - 1], groups[next() % i]);
  std::vector<size_t> order;
  order.reserve(words.size());
  for (size_t g : groups) {
    const size_t end = g + 1 < starts.size() ? starts[g + 1] : byReading.size();
    for (size_t i = starts[g]; i < end; ++i) order.push_back(byReading[i]);
  }
  return order;
}

bool bSkipReason(int32_t err, SkipReason* reason) {
  switch (err) {
    case DICERR_YOMI_TOOLONG:
    case DICERR_YOMI_BADCHAR:
    case DICERR_YOMI_BADSTART:
      *reason = SkipReason::kReading;
      return true;
    case DICERR_HYOKI_TOOLONG:
    case DICERR_HYOKI_BADCHAR:
      *reason = SkipReason::kWritten;
      return true;
    case DICERR_READINGFULL:
      *reason = SkipReason::kReadingFull;
      return true;
    case DICERR_DUPLICATE:
      *reason = SkipReason::kDuplicate;
      return true;
    default:
      return false;
  }
}

std::string EngineFailure(const char* what, int32_t err) {
  return std::string(what) + ": engine error " + std::to_string(err) + " (" + DicErrorName(err) +
         ")";
}

std::string HexOf(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

// A utility handle on one file, closed (without regard to the result) when it goes out of
// scope unless it was closed already.
class CFileHandle {
 public:
  CFileHandle(CDicClient* e, const std::string& path) : e_(e), path_(path) {
    h_.nKind = 0;
    h_.nSlot = -1;
    h_.pszPath = path_.c_str();
    h_.pPaths = nullptr;
  }
  ~CFileHandle() {
    if (h_.nKind != 0) bClose(nullptr);
  }
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;

  bool bOpen(uint32_t access, int32_t* blocks, int32_t* err) {
    DICUTPARAM p{};
    p.pHandle = &h_;
    p.nArg40 = kCurrentKind;
    p.nArg44 = static_cast<int32_t>(access);
    if (!e_->Ut(DICUT_OPENDIC, &p)) {
      *err = p.nError;
      return false;
    }
    if (blocks != nullptr) *blocks = p.nArg48;
    return true;
  }
  bool bClose(int32_t* err) {
    DICUTPARAM p{};
    p.pHandle = &h_;
    const bool ok = e_->Ut(DICUT_CLOSEDIC, &p) != 0;
    h_.nKind = 0;
    if (!ok && err != nullptr) *err = p.nError;
    return ok;
  }
  DICUTHANDLE* Handle() { return &h_; }

 private:
  CDicClient* e_;
  std::string path_;
  DICUTHANDLE h_{};
};

}  // namespace

const char* SkipReasonText(SkipReason r) {
  switch (r) {
    case SkipReason::kReading: return "reading the dictionary refuses";
    case SkipReason::kWritten: return "written form the dictionary refuses";
    case SkipReason::kReadingFull: return "reading already holds the most words it can";
    case SkipReason::kDuplicate: return "same word already added";
    default: return "?";
  }
}

const char* DicErrorName(int32_t code) {
  switch (code) {
    case DICERR_BADARG: return "bad argument";
    case DICERR_IO: return "disk or access failure";
    case DICERR_WRITEPROTECT: return "write-protected";
    case DICERR_NOTFOUND: return "file not found";
    case DICERR_EXISTS: return "file exists";
    case DICERR_INUSE: return "in use";
    case DICERR_BADFORMAT: return "not a dictionary or damaged";
    case DICERR_BADVERSION: return "unknown version";
    case DICERR_DUPLICATE: return "already registered";
    case DICERR_NOWORD: return "not found";
    case DICERR_NOBLOCK: return "no room for a block";
    case DICERR_DICFULL: return "dictionary full";
    case DICERR_READINGFULL: return "reading full";
    case DICERR_NOSET: return "no set, or wrong dictionary role";
    case DICERR_NOSYSDIC: return "no system dictionary";
    case DICERR_YOMI_TOOLONG: return "reading too long";
    case DICERR_YOMI_BADCHAR: return "bad reading byte";
    case DICERR_YOMI_BADSTART: return "bad reading start";
    case DICERR_HYOKI_TOOLONG: return "written form too long";
    case DICERR_HYOKI_BADCHAR: return "bad written-form character";
    case DICERR_NOMEMORY: return "out of memory";
    case DICERR_NOTREADY: return "drive not ready";
    default: return "other";
  }
}

std::u16string ArgText(const char* arg) {
  const std::string_view bytes(arg);
  const std::u16string text = platform::Utf8ToUtf16(bytes);
  const bool replaced = text.find(u'\uFFFD') != std::u16string::npos;
  if (replaced && bytes.find("\xEF\xBF\xBD") == std::string_view::npos) {
    return platform::cp932::ToUtf16(bytes);
  }
  return text;
}

bool bEnginePath(const std::u16string& path, std::string* out, int maxBytes) {
  bool lossy = false;
  *out = platform::cp932::FromUtf16(path, &lossy);
  return !lossy && !path.empty() && maxBytes > 0 && out->size() <= static_cast<size_t>(maxBytes);
}

bool CSysDicBuilder::bCreateAt(CDicClient* e, const std::u16string& path, bool user,
                               std::string* error) {
  std::string sjis;
  if (!bEnginePath(path, &sjis)) {
    *error = "the path cannot be given to the dictionary engine (not code page 932, or over " +
             std::to_string(kMaxPathBytes) + " bytes)";
    return false;
  }
  const platform::Err del = platform::DeleteFile(path);
  if (!platform::Ok(del) && del != platform::Err::kNotFound &&
      del != platform::Err::kPathNotFound) {
    *error = std::string("cannot remove the stale temporary file: ") + platform::ErrName(del);
    return false;
  }
  DICUTHANDLE h{0, -1, sjis.c_str(), nullptr};
  DICUTPARAM p{};
  p.pHandle = &h;
  p.nFlag20 = user ? 1 : 0;
  p.pRec80 = const_cast<char*>(user ? kUserTitle : kSystemTitle);
  if (!e->Ut(DICUT_CREATEDICFILE, &p)) {
    *error = EngineFailure("creating the dictionary file", p.nError);
    return false;
  }
  return true;
}

bool CSysDicBuilder::bCreateUserDic(const std::u16string& path, std::string* error) {
  const std::u16string temp = path + u".tmp";
  CDicClient e(lib_);
  if (!e.bInit(platform::DirName(path), u"")) {
    *error = "the dictionary engine cannot start";
    return false;
  }
  if (!bCreateAt(&e, temp, true, error)) return false;
  const platform::Err mv = platform::MoveFileReplace(temp, path);
  if (!platform::Ok(mv)) {
    platform::DeleteFile(temp);
    *error = std::string("cannot put the user dictionary in place: ") + platform::ErrName(mv);
    return false;
  }
  return true;
}

bool CSysDicBuilder::bBuild(std::string_view wordList, const std::u16string& outPath,
                            const BuildOptions& options, BuildStats* stats, std::string* error,
                            const ProgressFn& progress) {
  *stats = BuildStats{};
  auto wanted = [&options](const WordLine& w) {
    if (options.yomiPrefixes.empty()) return true;
    for (const std::string& p : options.yomiPrefixes) {
      if (w.yomi.compare(0, p.size(), p) == 0) return true;
    }
    return false;
  };
  // A damaged list stops the build before anything is written.
  std::vector<ListedWord> listed;
  {
    CWordListReader reader(wordList);
    ListedWord l;
    for (;;) {
      const CWordListReader::Result r = reader.Next(&l.word, error);
      if (r == CWordListReader::Result::kEnd) break;
      if (r == CWordListReader::Result::kError) {
        *error = "word list " + *error;
        return false;
      }
      if (!wanted(l.word)) continue;
      l.line = reader.nLine();
      listed.push_back(l);
    }
    stats->words = listed.size();
  }

  const std::u16string temp = outPath + u".tmp";
  std::string temp_sjis;
  if (!bEnginePath(temp, &temp_sjis)) {
    *error = "the output path cannot be given to the dictionary engine";
    return false;
  }
  bool ok = false;
  {
    CDicClient e(lib_);
    if (!e.bInit(platform::DirName(outPath), u"")) {
      *error = "the dictionary engine cannot start";
      return false;
    }
    if (!bCreateAt(&e, temp, false, error)) return false;
    ok = [&]() {
      CFileHandle file(&e, temp_sjis);
      int32_t err = 0;
      if (!file.bOpen(DICACCESS_READWRITE, nullptr, &err)) {
        *error = EngineFailure("opening the new dictionary", err);
        return false;
      }

      uint64_t done = 0;
      if (progress) progress("adding", 0, stats->words);
      for (size_t i : ScatteredOrder(listed)) {
        const WordLine& w = listed[i].word;
        DICWORDKEY key{reinterpret_cast<const uint8_t*>(w.yomi.c_str()), w.hyoki.c_str(),
                       w.hinshi, 1};
        DICUTPARAM a{};
        a.pHandle = file.Handle();
        a.pKey = &key;
        if (e.Ut(DICUT_ADDWORD, &a)) {
          ++stats->added;
        } else {
          SkipReason why;
          if (!bSkipReason(a.nError, &why)) {
            *error = EngineFailure(("adding the word of line " + std::to_string(listed[i].line) +
                                    " (reading " + HexOf(w.yomi) + ")").c_str(),
                                   a.nError);
            return false;
          }
          ++stats->skipped[static_cast<uint32_t>(why)];
        }
        ++done;
        if (progress && done % kProgressEvery == 0) progress("adding", done, stats->words);
      }
      if (progress) progress("adding", done, stats->words);
      if (!options.relations.empty()) {
        if (progress) progress("relations", 0, 0);
        if (!bAddWordRelations(&e, file.Handle(), options.relations, &stats->relations, error))
          return false;
      }

      // The words' usage notes, through the engine's own comment command.
      if (!options.notes.empty()) {
        if (progress) progress("notes", 0, 0);
        if (!bAddNotes(&e, file.Handle(), options.notes, &stats->notes, error)) return false;
      }

      // Blocks that grew past the split limits are split, then every block is moved up behind
      // its predecessor and the file cut after the last one.
      struct Cleanup {
        int32_t code;
        int32_t first;       // block the first step starts at
        const char* phase;   // for the progress report
        bool percent;        // the steps report a percentage (else the count of steps)
        const char* what;
        const char* endless;
      };
      const Cleanup kCleanups[] = {
          {DICUT_CLEANUPWRITE, 0, "splitting", true, "splitting the large blocks",
           "splitting the blocks does not come to an end"},
          {DICUT_CLEANUPSCAN, -1, "compacting", false, "compacting the file",
           "compacting the file does not come to an end"},
      };
      for (const Cleanup& c : kCleanups) {
        int32_t at = c.first;
        for (uint32_t step = 0;; ++step) {
          if (step == kMaxCleanupSteps) {
            *error = c.endless;
            return false;
          }
          DICUTPARAM s{};
          s.pHandle = file.Handle();
          s.nArg40 = at;
          if (!e.Ut(c.code, &s)) {
            *error = EngineFailure(c.what, s.nError);
            return false;
          }
          if (progress) {
            if (c.percent) {
              progress(c.phase, static_cast<uint64_t>(s.nArg48), 100);
            } else {
              progress(c.phase, step + 1u, 0);
            }
          }
          if (s.nStatus == 0) break;
          at = s.nArg44;
        }
      }
      if (!file.bClose(&err)) {
        *error = EngineFailure("closing the new dictionary", err);
        return false;
      }

      // The finished file must open as a system dictionary.
      int32_t blocks = 0;
      if (!file.bOpen(DICACCESS_READ, &blocks, &err)) {
        *error = EngineFailure("opening the finished dictionary", err);
        return false;
      }
      stats->blocks = static_cast<uint32_t>(blocks);
      file.bClose(nullptr);
      return true;
    }();
  }
  if (!ok) {
    platform::DeleteFile(temp);
    return false;
  }
  platform::FileInfo info;
  if (platform::Ok(platform::GetFileInfo(temp, &info))) stats->fileBytes = info.size;
  const platform::Err mv = platform::MoveFileReplace(temp, outPath);
  if (!platform::Ok(mv)) {
    platform::DeleteFile(temp);
    *error = std::string("cannot put the dictionary in place: ") + platform::ErrName(mv);
    return false;
  }
  return true;
}

}  // namespace ovra::mkdic
