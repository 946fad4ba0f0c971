// What the two picture programs under Wine share: an application window with a line of text
// and a caret where the composition goes, the module's default display colours, and small
// rectangle helpers for the pictures.
#pragma once

#include <windows.h>

#include <string>

#include "common/settings_block.h"
#include "ime/ui/win32/tests/ui_test_support.h"
#include "ime/ui/win32/ui_private.h"

namespace ovra::ui::testing {

RECT WindowRectOf(HWND w);
// The union with a visible window's rectangle.
RECT Union(RECT a, HWND w);
RECT Inflated(RECT r, int d);
// The module's default display colours: the first colour of an entry behind the text, the
// second the text's; the converted clauses underlined.
void DefaultColors(SETTINGSBLOCK& sb);
// An application window showing `label` on its first line; caretX > 0 draws a caret there.
HWND CreateEditor(int x, int y, int w, int h, const wchar_t* label, int caretX = 0);
// A context whose window is the editor.
void UseEditor(TestContext& ctx, HWND editor);
// An editor of the context with the context's font set (fontHeight in pixels, negative).
HWND StartScene(TestContext& ctx, RECT at, const wchar_t* label, int fontHeight, const wchar_t* face,
                int caretX = 0);
// The context's UI window with the composition started and laid out, and the candidate list
// opened when asked; the messages are pumped until the windows are painted.
HWND StartComposing(TestContext& ctx, bool openCandidates);
// Destroys the UI window and the editor and lets the screen settle.
void EndScene(HWND ui, HWND editor);
UIPRIVATE PrivateOf(HWND ui);
void Refresh(HWND w);
// Saves a screen rectangle as <folder>\<name>.bmp.
void SavePicture(const std::string& folder, const RECT& r, const char* name);

}  // namespace ovra::ui::testing
