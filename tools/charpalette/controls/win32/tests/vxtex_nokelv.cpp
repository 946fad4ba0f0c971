// A text library with every entry the palette binds by name except TXIGetKelvFont, which the
// palette never calls: the binding must still refuse it.
extern "C" {
#define ENTRY(name) int name() { return 0; }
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
ENTRY(TXIFindFonts)
}
