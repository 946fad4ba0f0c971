// Builds the system dictionary from the word list through the dictionary engine's own utility
// commands, as the dictionary utility would: create the file as a system dictionary, open it as
// the target, add every word, split the oversized blocks and compact the file, close it.
//
// The file is built under a temporary name beside the output and renamed over it only when
// the whole build succeeded, so an interrupted or failed build never leaves a dictionary that
// looks complete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "tools/mkdic/note_list.h"
#include "tools/mkdic/word_relations.h"

namespace ovra::mkdic {

class CDicClient;

// Words the engine refuses to store are skipped and counted by the reason it gives; any other
// refusal (a full dictionary, a disk error) ends the build.
enum class SkipReason : uint32_t {
  kReading,      // reading too long, a byte that is no reading byte, or a mark at its start
  kWritten,      // written form too long or holding a control character
  kReadingFull,  // the reading already holds the most words it can
  kDuplicate,    // the same word is there already
  kCount,
};
const char* SkipReasonText(SkipReason r);

struct BuildStats {
  uint64_t words = 0;  // words in the list
  uint64_t added = 0;
  uint64_t skipped[static_cast<uint32_t>(SkipReason::kCount)] = {};
  NoteStats notes;          // the words' comments (usage notes)
  RelationStats relations;  // the word-relation step
  uint32_t blocks = 0;      // block count after the build
  uint64_t fileBytes = 0;
};

struct BuildOptions {
  // When not empty, only the words whose reading begins with one of these byte strings are
  // added (a quicker dictionary for tests); the others are not counted.
  std::vector<std::string> yomiPrefixes;
  // The comments of the words (a note list's text); added after the words.
  std::string_view notes;
  // The word-relation table (word_relations.h), attached after the words; none when empty.
  std::vector<RelationLine> relations;
};

// Called during the build: the phase ("adding", "splitting", "compacting"), steps done and the
// number of steps of the phase (0 when unknown).
using ProgressFn = std::function<void(const char* phase, uint64_t done, uint64_t total)>;

class CSysDicBuilder {
 public:
  // The title written into the file's header (Shift-JIS), the default heading of the kind.
  static const char kSystemTitle[];
  static const char kUserTitle[];

  explicit CSysDicBuilder(const dic::CDicEngineLibrary& lib) : lib_(lib) {}

  // Builds outPath from the word list (its text). False with a message in *error; outPath is
  // then left as it was.
  bool bBuild(std::string_view wordList, const std::u16string& outPath,
              const BuildOptions& options, BuildStats* stats, std::string* error,
              const ProgressFn& progress = nullptr);

  // Writes an empty user dictionary at path, replacing the file there.
  bool bCreateUserDic(const std::u16string& path, std::string* error);

 private:
  // Creates an empty dictionary file at path (a stale file there is removed first).
  bool bCreateAt(CDicClient* e, const std::u16string& path, bool user, std::string* error);

  const dic::CDicEngineLibrary& lib_;
};

}  // namespace ovra::mkdic
