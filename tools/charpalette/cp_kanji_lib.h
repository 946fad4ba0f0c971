// The palette's use of the outside kanji information library "ovra13te.dll" and its dictionary
// "OVRA13.dkd": loaded on first use by full path only (the install folder, then the program's
// folder; never the system's search path, so no other file of that name is picked up), the
// dictionary opened beside the library that was loaded, and the library's answers read within
// their fields and buffers whatever the library wrote. Every call answers 0 or the message id
// of the palette's string table to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/ovra13te/ovra13te.h"

namespace ovra::cp {

// Messages of the kanji look-ups.
enum : int {
  kMsgKanjiLibMissing = 16016,
  kMsgDicMissing = 16200,
  kMsgDicVersion = 16202,
  kMsgDicUnreadable = 16203,
  kMsgNoVariants = 16051,
  kMsgKanjiNotFound = 16054,
};

// The library's err code as a message id; codes outside the table give 16052.
int CpKanjiErrToMsg(int err);

// The six entries, as the library exports them.
struct CpKanjiEntries {
  using StartFn = int(OVRA13TE_CALL*)(const char*, int16_t*);
  using EndFn = int(OVRA13TE_CALL*)(int16_t*);
  using InfoFn = int(OVRA13TE_CALL*)(char16_t, KJINFO*, int16_t*);
  using DataFn = int(OVRA13TE_CALL*)(const COND*, char16_t*, int16_t*, int);
  using ItaijiFn = int(OVRA13TE_CALL*)(char16_t, char16_t*, int16_t*, uint16_t);
  using BusnoFn = int(OVRA13TE_CALL*)(char16_t, uint16_t*, int16_t*);
  StartFn start = nullptr;
  EndFn end = nullptr;
  InfoFn info = nullptr;
  DataFn data = nullptr;
  ItaijiFn itaiji = nullptr;
  BusnoFn busno = nullptr;
};

// Loads one library file by its full path and resolves the entries by name; the default one
// goes through platform::Library. Tests give a loader of their own.
class CpKanjiLibLoader {
 public:
  virtual ~CpKanjiLibLoader() = default;
  virtual bool Load(const std::u16string& path, CpKanjiEntries* out) = 0;
  virtual void Free() = 0;
};
std::unique_ptr<CpKanjiLibLoader> CpDefaultKanjiLibLoader();

// The files tried, in order: "ovra13te.dll" in the install folder, then in the program's folder
// (each folder with or without its trailing "\"; an empty folder is skipped, the same folder is
// tried once).
std::vector<std::u16string> CpKanjiLibCandidates(const std::u16string& installFolder,
                                                 const std::u16string& programFolder);

// A Shift-JIS text field of the library read up to its NUL or its end; a lead byte without its
// second byte at the end of the field is dropped.
std::string CpKanjiFieldText(const char* field, size_t cap);
// A KJINFO as the library filled it, made safe to read as C strings: every text ends inside its
// field (a half character at the field's end dropped) and the variant list inside its 32 units.
void CpTerminateKanjiInfo(KJINFO* info);
// The library's search output read up to its NUL or the end of the buffer.
std::u16string CpKanjiDataText(const char16_t* buffer, size_t units);

class CpKanjiLib {
 public:
  explicit CpKanjiLib(std::unique_ptr<CpKanjiLibLoader> loader = CpDefaultKanjiLibLoader());
  ~CpKanjiLib();

  void SetFolders(const std::u16string& installFolder, const std::u16string& programFolder);
  // 0 when loaded (or already), else 16016; a failure is tried again at the next use.
  int Load();
  // Loads and opens the dictionary once: 0, 16016, 16200, 16202 or 16203. A failed open is
  // tried again at the next use.
  int Open();
  bool IsOpen() const { return opened_; }
  // The path of the library loaded ("" before).
  const std::u16string& LoadedPath() const { return loadedPath_; }
  // The dictionary's path beside the library.
  std::u16string DictionaryPath() const;

  int GetKanjiInfo(char16_t ch, KJINFO* info);
  // The found kanji (mode 2), read within the 32,768-byte output.
  int GetKanjiData(const COND& cond, std::u16string* found);
  // The radicals a kanji splits into: the leading nonzero ones (at most five).
  int GetBusnoByKanji(char16_t ch, std::vector<uint16_t>* radicals);
  // Ends the dictionary's use (at the palette's exit); the library stays loaded.
  void Close();

 private:
  std::unique_ptr<CpKanjiLibLoader> loader_;
  CpKanjiEntries entries_;
  bool loaded_ = false;
  bool opened_ = false;
  std::u16string install_, program_, loadedPath_;
};

}  // namespace ovra::cp
