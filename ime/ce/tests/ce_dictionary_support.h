// An engine instance's current dictionary set opened on the system dictionary built next to the
// executable (bin/OVRA13S.DIC), with a user dictionary in memory.
#pragma once

#include <string>

#include "engine/dictionary/dic_param.h"
#include "ime/ce/ce_instance.h"
#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/system.h"

namespace ovra::ce::testing_support {

inline bool OpenSystemDictionary(CCeInstance& ce) {
  const std::string sys =
      platform::cp932::FromUtf16(platform::JoinPath(platform::ExecutableFolder(), u"OVRA13S.DIC"));
  dic::DICSETPATHS paths = {};
  paths.nSlot = 0;
  paths.pszPath[0] = const_cast<char*>("");
  paths.pszPath[1] = const_cast<char*>(sys.c_str());
  for (int i = 2; i < 6; ++i) paths.pszPath[i] = const_cast<char*>("");
  dic::DICPARAM open = {};
  open.pRec2 = &paths;
  if (!ce.pDicLink->bDicCommand(dic::DICCMD_OPENSET, &open)) return false;
  dic::DICPARAM cur = {};
  cur.nValue = 0;
  return ce.pDicLink->bDicCommand(dic::DICCMD_SETCURSET, &cur) != 0;
}

}  // namespace ovra::ce::testing_support
