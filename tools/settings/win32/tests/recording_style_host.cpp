/*
 * Answers a table editor's dialog requests from preset fields instead of opening windows. Each
 * request is logged before anything else, so cancelled ones show in `calls` too. The editor's own
 * callback then does the real reading or writing on the preset path, and its result mostly decides
 * between IDOK and IDCANCEL.
 */
#include "tools/settings/win32/tests/recording_style_host.h"

namespace ovra::settings::fixtures {

INT_PTR RecordingStyleHost::RunNewStyleDialog(HWND, const std::function<bool(const std::u16string&)>& writeTable) {
  calls.push_back("new");
  // The callback's result is dropped here: newStyleAnswer is returned even when the write fails.
  if (newStyleAnswer == IDOK && !newStylePath.empty()) writeTable(newStylePath);
  return newStyleAnswer;
}

INT_PTR RecordingStyleHost::RunLoadDialog(HWND, const std::u16string&,
                                          const std::function<int(const StyleRecord&)>& read) {
  calls.push_back("load");
  if (loadPath.empty()) return IDCANCEL;
  StyleRecord record;
  record.path = loadPath;
  return read(record) ? IDOK : IDCANCEL;
}

INT_PTR RecordingStyleHost::RunTextOutputDialog(HWND, const std::function<bool(const std::u16string&)>& exportRomaji,
                                                const std::function<bool(const std::u16string&)>& exportKeys) {
  calls.push_back(std::string("output") + (exportRomaji ? " romaji" : "") + (exportKeys ? " keys" : ""));
  if (outputPath.empty()) return IDCANCEL;
  // The romaji part first, as the dialog writes them.
  if (exportRomaji && !exportRomaji(outputPath)) return IDCANCEL;
  if (exportKeys && !exportKeys(outputPath)) return IDCANCEL;
  return IDOK;
}

}  // namespace ovra::settings::fixtures
