// The thirteen pages of the main dialog as the shell sees them: a modeless child dialog on its
// template, shown and hidden through its view interface. UtCreatePage is the one place that
// chooses the class of a page, so the shell knows none of them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "lib/wui/wui.h"

namespace ovra::dicutil {

constexpr int kUtPageCount = 13;

// What the main dialog calls on a page.
class CUtPageView {
 public:
  virtual ~CUtPageView() = default;
  // Makes the page visible; byKeyboard 1 (a switch made with Ctrl+Tab) also puts the focus on
  // its first field.
  virtual void ShowPage(uint8_t byKeyboard) = 0;
  virtual void HidePage() = 0;
};

// One page: its dialog object and its view.
struct UtPageSlot {
  std::unique_ptr<wui::CWuiDialog> dialog;
  CUtPageView* view = nullptr;
};

// The page table: group, page in the group, tab text, template, help context, Enter command
// (0 none).
struct UtPageInfo {
  int group;
  int page;
  const wchar_t* tab;
  int templateId;
  DWORD help;
  int enterCommand;
};
extern const UtPageInfo kUtPages[kUtPageCount];
extern const wchar_t* const kUtGroupTabs[6];
// Index into kUtPages of (group, page); -1 outside the table.
int nUtPageIndex(int group, int page);
int nUtPagesInGroup(int group);

// Creates the object of page index (0-12, page-table order).
UtPageSlot UtCreatePage(int index);

class CUtImeState;
// The application's input-method state of the fields while the main dialog runs (null before
// and after, and when the application has none): the reading and word fields of the pages
// switch the input method through it as the focus enters and leaves them.
CUtImeState* UtPageImeState();
void UtSetPageImeState(CUtImeState* state);
// The focus notifications of a page's reading field (reading true) or word field: EN_SETFOCUS
// applies the field's input-method state, EN_KILLFOCUS keeps it and restores the previous one.
void UtPageFieldFocus(HWND field, int code, bool reading);

}  // namespace ovra::dicutil
