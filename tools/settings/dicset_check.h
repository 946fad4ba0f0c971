// The checks of the dictionary-set page: whether a set's files can be used as its system, user
// and auxiliary dictionaries, whether a set may be left or be the basic set, and whether the ten
// sets may be kept. The questions and warnings are composed here; the page shows them and
// answers for the user through DicSetCheckHost.
#pragma once

#include <string>

#include "common/ovralib_defs.h"
#include "common/util_block.h"
#include "tools/settings/dicset_model.h"

namespace ovra::settings {

// The six dictionary slots of a set, in the order of the page's fields.
enum DicSlot : int {
  kSlotSystem = 0,
  kSlotUser = 1,
  kSlotAux1 = 2,  // auxiliary 1-4 are kSlotAux1 + 0..3
  kDicSlots = 6,
};
const char* DicSlotPath(const DICSETITEM& set, int slot);
char* DicSlotPath(DICSETITEM& set, int slot);
bool bAllDicSlotsEmpty(const DICSETITEM& set);

// Reasons a slot's file is refused (0: fine).
enum DicReason : int {
  kReasonNone = 0,
  kReasonEmpty = 1,
  kReasonBadName = 2,
  kReasonMissing = 3,
  kReasonNotDic = 4,
  kReasonVersion = 5,
  kReasonWrongKind = 6,  // a user dictionary in a system or auxiliary slot, or the reverse
};

// The library's own look at a dictionary file, for when the running input method cannot be
// asked: whether it exists, opens and starts with a dictionary header of the suite, its format
// and whether it is a user dictionary. 0 when info was filled; -1 when the file exists but
// another program holds it so that it cannot be read (then only bExists is set).
int nInspectDicFile(const std::string& path, ovl::OVLDICFILEINFO* info);

// The heading a dictionary file carries in its header (code page 932, at most 63 bytes); false
// when the file cannot be read or is no dictionary of the suite.
bool bReadDicFileTitle(const std::string& path, std::string* title);

// The reason for what is known of a file in a slot.
int nDicReasonOfInfo(int slot, const ovl::OVLDICFILEINFO& info);

// The reason a non-empty or empty path is refused in a slot: empty, not a usable file name, then
// what the running input method answers; when it cannot answer, what the library sees itself. A
// file the library cannot read because it is in use is taken as fine.
int nDicSlotReason(int slot, const std::string& path, DicSetLive* live,
                   ut::UtFileSystem& fs = ut::UtDefaultFileSystem());

// Shift-JIS helpers of the checks.
int nSjisCharCount(const std::string& text);
// Equal but for the case of ASCII letters, double-byte characters compared whole.
bool bSameIgnoringCase(const std::string& a, const std::string& b);

// What the checks need of the page.
class DicSetCheckHost {
 public:
  virtual ~DicSetCheckHost() = default;
  // Yes/No question; true for Yes.
  virtual bool Ask(const std::u16string& text) = 0;
  virtual void Warn(const std::u16string& text) = 0;
  virtual int nSlotReason(int slot, const std::string& path) = 0;
  // The current set's field of a slot takes the focus.
  virtual void FocusSlot(int slot) = 0;
  // The set's tree item is selected and its label editing starts.
  virtual void EditName(int set) = 0;
  // The current set's learning list shows "しない".
  virtual void SetLearningOff() = 0;
  virtual void SelectSet(int set) = 0;
};

enum class DicCheckMode { kLeave, kBasic };
// Results of nCheckDicSet.
constexpr int kCheckFine = 0;
constexpr int kCheckStay = 1;      // a problem and the user went back (or any problem, basic mode)
constexpr int kCheckAccepted = 2;  // a problem the user accepted

int nCheckDicSet(DICSETCONFIG* config, int n, DicCheckMode mode, DicSetCheckHost& host);
// The checks before the page may be left; true when it may (every set then counts as checked).
bool bValidateDicSets(DICSETCONFIG* config, int current, DicSetCheckHost& host);

}  // namespace ovra::settings
