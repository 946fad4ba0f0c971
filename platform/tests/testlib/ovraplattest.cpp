// The loader tests' library: one entry reached by name, one reached only by ordinal.
#ifdef _WIN32
#define OVRAPLATTEST_EXPORT
#else
#define OVRAPLATTEST_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

OVRAPLATTEST_EXPORT int ovraplattest_add(int a, int b) { return a + b; }

// Has no exported name in either build: the .def gives it ordinal 7 without one, and on POSIX
// only the ordinal's symbol below is visible.
int ovraplattest_secret() { return 0x0BAD5EED; }

#ifndef _WIN32
OVRAPLATTEST_EXPORT int ovra_ordinal_7() { return ovraplattest_secret(); }
#endif

}  // extern "C"
