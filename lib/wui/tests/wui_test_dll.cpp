// A library the layer's tests load and free: it answers one call.
#include <windows.h>

extern "C" __declspec(dllexport) int WuiTestAnswer() { return 42; }
