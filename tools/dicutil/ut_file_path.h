// The path holder of the utility's file fields and browse dialogs (CUtFilePath), the small
// Shift-JIS path helpers the dictionary settings share with it, and the start target taken from
// the program's command line.
//
// Paths are Shift-JIS (code page 932); a usable path holds at most 260 bytes. The file system
// is reached through the utility block's UtFileSystem so that the tests can stand in for it.
#pragma once

#include <cstddef>
#include <string>

#include "common/util_block.h"
#include "tools/dicutil/ut_dual_string.h"

namespace ovra::dicutil {

constexpr size_t kUtMaxPath = 260;

// 1 when both texts are non-empty and equal ignoring the case of ASCII letters.
int bUtStrEqualI(const char* a, const char* b);
// The byte index of the last "\" that is not the second byte of a double-byte character, or -1.
int nUtFindLastBackslash(const char* text);

// The start target named on the command line (the text after the program's name, blanks
// before it already skipped): the text between the first pair of double quotes, or up to the
// end when the closing quote is missing; an unquoted line whole, blanks included. At most 260
// bytes are copied, never half a double-byte character; buf holds 261 bytes and is terminated.
// 0 with a target, -1 (buf empty) when nothing is left.
int UtParseCommandLineTarget(const char* commandLine, char* buf);

// Whether a path has the shape of a file path: absolute (a drive, colon and backslash, or two
// leading backslashes), a file title after the last backslash, and no reserved device name as
// that title. Existence is not asked: a folder that is gone is what the callers walk up from.
bool bUtIsUsableFilePath(const std::string& path);

class CUtFilePath {
 public:
  explicit CUtFilePath(ut::UtFileSystem& fs = ut::UtDefaultFileSystem());
  virtual ~CUtFilePath();
  CUtFilePath(const CUtFilePath&) = default;
  CUtFilePath& operator=(const CUtFilePath&) = delete;

  // Stores the path; true when nCheckPath then answers 0.
  bool bSetPath(const CDualString& path);
  // 0 the file opens for reading; 1 longer than 260 bytes, not usable as a file name, or its
  // drive does not exist; 2 it cannot be opened (in practice: missing); 10 sharing violation.
  int nCheckPath();
  // The suite's install folder (nearest existing folder upwards, with its "\").
  void SetDefaultFolder();
  // Replaces a usable file path by its nearest existing folder (with its "\"); false, path
  // unchanged, when the path is not a usable file path or no folder of it exists.
  bool bToExistingFolder();
  // The path, a "\" when it has none at its end, and the name; false (unchanged) beyond 260
  // bytes.
  bool AppendFileName(const std::string& name);
  // kind 1 "txt", 2 "dic", other none: 0 when the path has no file name, else 1 with the
  // extension settled (a different extension is kept in lower case before the new one, a lone
  // "." is dropped).
  int SetDefaultExtension(int kind);

  CDualString& Path() { return path_; }
  const std::string& Narrow() { return path_.GetNarrow(); }

  // The install folder ("Ovra13" of the suite's setup key); tests put their own in its place
  // (an empty text restores the registry's).
  static std::string InstallFolder();
  static void SetInstallFolderForTesting(const std::string& folder);

 private:
  // The nearest existing folder of a start text: empty start = the install folder.
  bool WalkUp(const std::string& start, std::string* folder);

  ut::UtFileSystem* fs_;
  CDualString path_;
};

}  // namespace ovra::dicutil
