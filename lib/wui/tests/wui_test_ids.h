// Templates and controls of the layer's test dialogs.
#pragma once

#define IDD_WUI_MAIN 100
#define IDD_WUI_PAGE 101
#define IDD_WUI_INNER 102
#define IDC_WUI_TAB 1000
#define IDC_WUI_EDIT 1001
#define IDC_WUI_DRAWN 1002
#define IDC_WUI_LABEL 1003
#define IDC_WUI_PAGE_EDIT 1101
