// Helpers of the OVRA13DE acceptance tests: the library bound by ordinal, an engine object on the
// caller's side, and small wrappers that fill the parameter blocks the way a client does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "engine/dictionary/dic_param.h"
#include "platform/tests/temp_dir.h"

namespace dicapi_test {

using namespace ovra::dic;

constexpr char kChildSwitch[] = "--dicapi-test-child";

// The library, loaded once per process.
CDicEngineLibrary& Lib();

// One engine object as a client holds it.
class Engine {
 public:
  Engine() { Lib().pConstruct(&obj_); }
  ~Engine() { Lib().pDestruct(&obj_); }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  DICBOOL Cmd(int32_t code, DICPARAM* p) { return Lib().pCommand(&obj_, code, p); }
  DICBOOL Ime(int32_t code, DICPARAM* p) { return Lib().pImeCommand(&obj_, code, p); }
  DICBOOL Ut(int32_t code, DICUTPARAM* p) { return Lib().pUtCommand(&obj_, code, p); }

  bool Init(const std::u16string& folder1, const std::u16string& folder2);
  // Opens slot with a user and a system dictionary (Shift-JIS paths).
  bool OpenSet(int slot, const std::string& user, const std::string& system, DICPARAM* out = nullptr,
               const std::vector<std::string>& aux = {});
  int32_t SlotCommand(int32_t code, int slot, int32_t value = 0, int32_t type = 0);
  // Registers through DICCMD_REGISTERWORD; returns the block's +0 (register result on FALSE).
  bool Register(const std::string& yomi, const std::u16string& hyoki, int32_t* result = nullptr);
  bool Delete(const std::string& yomi, const std::u16string& hyoki);
  // Every candidate of the reading, in the order DICIME_SEARCH / DICIME_SEARCHNEXT give them.
  std::vector<std::u16string> Search(const std::string& yomi);
  // The candidate id of a written form among the reading's candidates (0xFFFFFFFF when absent).
  uint32_t CandId(const std::string& yomi, const std::u16string& hyoki);
  int32_t LastError();
  // DICIME_CHECKYOMI: the status (0, 1, 2).
  int32_t CheckYomi(const std::string& yomi);
  // DICIME_GETCANDINFO: the written form of a candidate id ("" when status 0).
  std::u16string CandInfo(const std::string& yomi, uint32_t id);
  // A conversion-time command on a learning record (reading, written form, candidate id, the
  // attribute record at its condition field); returns the BOOL, *status the record's status.
  DICBOOL Learn(int32_t code, const std::string& yomi, const std::u16string& hyoki,
                uint32_t cand_id = 0, const uint8_t* attr = nullptr, int32_t sub = 0,
                int32_t* status = nullptr);
  // The written forms DICIME_REGCACHE_FIRST / NEXT give for the reading.
  std::vector<std::u16string> Cached(const std::string& yomi);

 private:
  DICENGINE obj_{};
};

struct Word {
  std::string yomi;
  std::u16string hyoki;
  int32_t hinshi = 1;
};

// Creates a dictionary file and fills it through the utility commands (create, open as a
// target file, add, close).
bool MakeDic(Engine& e, const std::string& path, bool user, const std::vector<Word>& words);

// A utility handle on a set slot, opened with DICUT_OPENDIC (*err: the block's error).
DICBOOL OpenSlot(Engine& e, DICUTHANDLE* h, int slot, uint32_t access, int32_t* err = nullptr);
DICBOOL CloseHandle(Engine& e, DICUTHANDLE* h);

// A fresh folder, removed afterwards; its files are named by Shift-JIS paths, as the entries
// take them.
class TempDir : public platform_test::TempDir {
 public:
  std::string File(const char* name) const;
};

std::string Sjis(const std::u16string& s);

// ｷｮｳ, ｶﾜ and other readings used by the tests.
extern const std::string kKyou;
extern const std::string kKawa;
extern const std::string kSora;

// The child of the cross-process test; returns its exit code.
int RunChild(const std::vector<std::string>& args);

}  // namespace dicapi_test
