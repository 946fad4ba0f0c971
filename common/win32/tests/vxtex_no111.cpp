// A text library with nineteen of the twenty entries the utility binds: everything but the last
// (ordinal 111). The binder must refuse it.
extern "C" {
#define ENTRY(name) int name() { return 0; }
ENTRY(TXIGetSystemFont)
ENTRY(TXINewTextFont)
ENTRY(TXISelectTextFont)
ENTRY(TXIGetSystemDC)
ENTRY(TXICreateDC)
ENTRY(TXIDeleteDC)
ENTRY(TXIDeleteTextFont)
ENTRY(TXIMultiByteToWideChar)
ENTRY(TXIWideCharToMultiByte)
ENTRY(TXISetTextColor)
ENTRY(TXISetTextBkColor)
ENTRY(TXISetTextBkMode)
ENTRY(Plain105)
ENTRY(Plain106)
ENTRY(CharToWide110)
ENTRY(Sync112)
#undef ENTRY
}
