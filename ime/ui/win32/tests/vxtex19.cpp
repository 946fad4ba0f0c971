// A text library that exports nineteen of the twenty entries the text layer binds (no
// TXISetWinDC): the layer must not use it at all.
extern "C" {
#define ENTRY(name) __declspec(dllexport) int name() { return 0; }
ENTRY(TXICreateDC)
ENTRY(TXIDeleteDC)
ENTRY(TXIGetSystemDC)
ENTRY(TXIGetWinDC)
ENTRY(TXINewTextFont)
ENTRY(TXIDeleteTextFont)
ENTRY(TXISelectTextFont)
ENTRY(TXIGetTextFont)
ENTRY(TXIGetTextMetrics)
ENTRY(TXISetTextColor)
ENTRY(TXISetTextBkColor)
ENTRY(TXISetTextBkMode)
ENTRY(TXIDrawText)
ENTRY(TXIGetTextBBox)
ENTRY(TXIMultiByteToWideChar)
ENTRY(TXIWideCharToMultiByte)
ENTRY(TXIGetKelvFont)
ENTRY(TXIFindFonts)
ENTRY(TXISetTextAlign)
#undef ENTRY
}
