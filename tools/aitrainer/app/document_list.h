// Which files a run takes: the exclusion list for chosen and dropped files, the file-type test
// of a folder search, and the folder search itself (by full paths, so the process's current
// folder is never changed and an abort leaves nothing behind).
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace ovra::ai {

// File types of the main dialog's list: 0 every readable file, 1 text, 2 HTML, 3 and later the
// document reader's kinds (their extension tables, in list order).
struct FileTypes {
  std::vector<std::vector<std::u16string>> kindExtensions;
};

// A chosen or dropped file is refused when its extension (after the last ".", any letter
// case) names a program, a system file, a picture, a sound, a font or an archive.
bool IsExcludedFile(const std::u16string& path);

// The type test of a folder search: the file's extension against the selected type.
bool MatchesFileType(const std::u16string& name, int type, const FileTypes& types);

enum class SearchResult { kFound, kEmpty, kAborted, kNoFolder };

// Full paths of the matching files of folder (and of its subfolders when asked), skipping
// folders, system and hidden files; stops when abort becomes true.
SearchResult SearchFolder(const std::u16string& folder, int type, bool subfolders,
                          const FileTypes& types, const std::atomic<bool>& abort,
                          std::vector<std::u16string>* files);

}  // namespace ovra::ai
