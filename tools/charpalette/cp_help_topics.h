// Help topic numbers of the palette's controls, pages and radical-dialog tabs, as the help
// file "OVRA13cp.hlp" numbers them.
#pragma once

namespace ovra::cp {

// 0 when the control has no topic of its own.
int CpHelpTopicOfControl(int controlId);
// Tab 0-5 of the main dialog; 0 for any other.
int CpHelpTopicOfPage(int tab);
// Tab 0-3 of the radical look-up dialog; 0 for any other.
int CpHelpTopicOfRadicalTab(int tab);

}  // namespace ovra::cp
