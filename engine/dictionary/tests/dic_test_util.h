// Shared helpers of the dictionary engine tests: a temporary folder, readings and word keys,
// a fixed creation date, and small dictionaries built through the engine's own operations.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/dictionary/dic_engine.h"
#include "engine/dictionary/dic_types.h"
#include "engine/dictionary/sys_dic_file.h"
#include "engine/dictionary/user_dic_file.h"
#include "platform/tests/temp_dir.h"

namespace ovra::dic::testing {

using platform_test::TempDir;

// Creation date 2001-02-03 for byte-exact new files, while the object lives.
class FixedDate {
 public:
  FixedDate();
  ~FixedDate();
};

// A reading as bytes: half-width katakana given as their byte values.
using Yomi = std::vector<uint8_t>;
Yomi Bytes(std::initializer_list<uint8_t> bytes);

// A word to register: reading, written form, part of speech and kind.
struct TestWord {
  std::string yomi;        // reading bytes (NUL-free)
  std::u16string hyoki;    // written form
  int32_t hinshi = 1;
  int32_t kind = 1;

  DICWORDKEY Key() const {
    return DICWORDKEY{reinterpret_cast<const uint8_t*>(yomi.c_str()), hyoki.c_str(), hinshi, kind};
  }
};

// A random reading of 1-8 half-width katakana (0xB1-0xDD), never starting with a mark.
std::string RandomYomi(std::mt19937& rng, uint32_t minLen = 1, uint32_t maxLen = 8);
// A written form that is not the kana form of any reading: "語" and a number.
std::u16string NumberedHyoki(uint32_t n);

// Creates an empty dictionary file (system or user) and returns the path.
bool CreateDic(const std::u16string& path, bool user, const char* title = "test");
// Opens a dictionary of the given class for reading, or for reading and writing.
std::unique_ptr<CSysDicFile> OpenDic(const std::u16string& path, bool user, bool write);

// Registers the words in an open dictionary (stops at the first failure).
bool AddWords(CSysDicFile* dic, const std::vector<TestWord>& words);
// Creates a dictionary holding the words, written back and closed.
bool BuildDic(const std::u16string& path, bool user, const std::vector<TestWord>& words);

// Whole-file bytes (empty on failure).
std::string ReadAll(const std::u16string& path);
bool WriteAll(const std::u16string& path, const std::string& bytes);
// Size of a file (also while it is open elsewhere); 0 when missing.
uint64_t FileSize(const std::u16string& path);

// Looks a written form up by reading: true when the word list of the reading holds it.
bool HasWord(CSysDicFile* dic, const std::string& yomi, const std::u16string& hyoki);

// Checks the block table and every block of an open dictionary: the table's invariants, each
// block loads, every reading sorts inside its block's key range and is found by its own
// look-up. Returns an empty string when everything holds, else what failed.
std::string CheckInvariants(CSysDicFile* dic);

// A CDicEngine driven through its commands the way a client does (Shift-JIS paths).
class CommandEngine {
 public:
  bool Init(const std::u16string& folder);
  bool OpenSet(const std::string& user, const std::string& sys);
  // Every candidate of the reading in DICIME_SEARCH / DICIME_SEARCHNEXT order; false (with the
  // error in *error when given) when the search itself fails.
  bool Search(const std::string& yomi, std::vector<std::u16string>* out,
              int32_t* error = nullptr);
  std::vector<std::u16string> Search(const std::string& yomi);
  // DICCMD_REGISTERWORD / DICCMD_DELETEWORD of a noun; false with the block's +0 in *result.
  bool Register(const std::string& yomi, const std::u16string& hyoki, int32_t* result = nullptr);
  bool Delete(const std::string& yomi, const std::u16string& hyoki, int32_t* result = nullptr);
  // DICCMD_CLOSECURSET: the current set's files are closed, as a client does after a conversion.
  bool CloseSet();
  CDicEngine e_;
};

std::string Sjis(const std::u16string& s);

// The switch that makes dic_tests play another process of a cross-process test, and that
// process's side (its exit code: 0, or what failed).
constexpr char kChildSwitch[] = "--dic-test-child";
int RunChild(const std::vector<std::string>& args);

}  // namespace ovra::dic::testing
