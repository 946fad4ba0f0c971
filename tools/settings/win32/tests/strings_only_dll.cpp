// A library holding the settings string table and none of the dialog templates: the page tests
// make it the library's resources to see a detail dialog that cannot start.
extern "C" __declspec(dllexport) int OvraStringsOnly() { return 0; }
