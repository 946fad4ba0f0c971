// The kanji information library (outside the system, optional): opened at the first HW_Open,
// asked for a candidate's readings, closed when the library unloads.
#pragma once

#include <string>

#include "tools/handwriting/palette/hw_candidates.h"

namespace hw {

// Folder of the suite ("" when unknown), with one trailing backslash when not empty.
std::u16string HwInstallFolder();
// Starts a program of the suite from the install folder, with that folder as its current
// directory; `commandLine` is the file name and its arguments. Waits until it is idle (at most
// 5 seconds). False when it could not be started.
bool HwStartProcess(const std::u16string& commandLine);
bool HwOpenKanjiDic();
void HwCloseKanjiDic();
// The readings lookup for tips; empty when the kanji library is not there.
HwKanjiInfoFn HwKanjiInfo();

}  // namespace hw
