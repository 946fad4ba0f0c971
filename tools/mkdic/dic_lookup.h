// Looks readings up in a dictionary set the way the conversion engine does (DICIME_SEARCH and
// DICIME_SEARCHNEXT on the current set) and names each candidate's parts of speech through the
// utility's word look-up (DICUT_FINDWORD on the set opened for reading). Everything goes
// through OVRA13DE's five entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "tools/mkdic/dic_client.h"

namespace ovra::mkdic {

struct LookupCandidate {
  std::u16string hyoki;
  uint32_t candId = 0;
  std::vector<int32_t> hinshi;  // parts of speech 1-41 the dictionaries hold for it
};

class CDicLookup {
 public:
  explicit CDicLookup(const dic::CDicEngineLibrary& lib);
  ~CDicLookup();

  // Opens set slot 0 with the system dictionary and the user dictionary (may be empty: the
  // set then has a memory-only user dictionary). On failure *file names what was refused: the
  // dictionary whose path the engine cannot take, else the system dictionary (and the user
  // dictionary, when there is one) of the set the engine could not open.
  bool bOpen(const std::u16string& sysPath, const std::u16string& userPath, std::string* error,
             std::u16string* file = nullptr);
  // Every candidate of the reading (engine reading bytes), in the engine's order; with
  // classes, each with the parts of speech the dictionaries hold for its written form.
  bool bSearch(const std::string& yomi, std::vector<LookupCandidate>* out, std::string* error,
               bool classes = true);
  // The engine's name of a part of speech (Shift-JIS), empty when unknown.
  std::string HinshiName(int32_t hinshi) const;

 private:
  CDicClient e_;
  std::vector<std::string> names_;
  dic::DICUTHANDLE read_{};
  std::string sys_, user_;
};

// A reading typed by a person in half-width katakana ("ｶﾞｯｺｳ") as engine reading bytes; false
// when a character is no half-width katakana.
bool bReadingFromText(const std::u16string& text, std::string* yomi);

}  // namespace ovra::mkdic
