// OVRA13MC.DLL: the five entry points (ordinals 2-6, caller-cleans) over the one engine of the
// library, built empty at load and deleted at unload.
#include <windows.h>

#include <cstdint>

#include "common/morph_req.h"
#include "tools/morphclient/mc_engine.h"

namespace {
// Null when the allocation at load failed and again after unload, so each export tests it before
// use. All callers in the process share this one engine.
ovra::mc::CMcEngine* g_engine = nullptr;
}

extern "C" {

// Gives no result: without an engine the call does nothing, and the caller learns of it from the 0
// that later requests return.
__declspec(dllexport) void __cdecl MC_Init(const char* installFolder, const char* userFolder,
                                           const char* library, const char* systemLexicon,
                                           const char* userLexicon) {
  if (g_engine) g_engine->Init(installFolder, userFolder, library, systemLexicon, userLexicon);
}

// The unnamed int is ignored. error may be null; otherwise its value goes into the engine and the
// engine's value comes back. With no engine or block, 0 is returned and *error stays as it was.
__declspec(dllexport) uint8_t __cdecl MC_AnalyzeBlock(ovra::MORPHREQ* block, int,
                                                      int32_t* error) {
  if (!g_engine || !block) return 0;
  int err = error ? *error : 0;
  uint8_t ok = static_cast<uint8_t>(g_engine->AnalyzeBlock(block, &err));
  if (error) *error = err;
  return ok;
}

__declspec(dllexport) int32_t __cdecl MC_AnalyzeA(const char* text, void* buffer, uint32_t size,
                                                  int selection, const char* prefix) {
  if (!g_engine || !text) return 0;
  return g_engine->ConvListA(text, buffer, static_cast<int>(size), selection, prefix);
}

// A null buffer is let through, because a first call with null and size 0 asks for the size needed
// and a second one brings a buffer of that size.
__declspec(dllexport) int32_t __cdecl MC_AnalyzeW(const char16_t* text, void* buffer, uint32_t size,
                                                  int selection, const char* prefix) {
  if (!g_engine || !text) return 0;
  return g_engine->ConvListW(text, buffer, static_cast<int>(size), selection, prefix);
}

// Passes position on to the engine; the last int is ignored.
__declspec(dllexport) int32_t __cdecl MC_AnalyzeExW(const char16_t* text, void* buffer,
                                                    uint32_t size, int selection,
                                                    const char* prefix, int32_t position, int32_t) {
  if (!g_engine || !text) return 0;
  return g_engine->ConvListExW(text, buffer, static_cast<int>(size), selection, prefix, position);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // A failed allocation leaves null and the library still loads, with each request answering 0.
    g_engine = new (std::nothrow) ovra::mc::CMcEngine;
  } else if (reason == DLL_PROCESS_DETACH) {
    delete g_engine;
    g_engine = nullptr;
  }
  return TRUE;
}

}  // extern "C"
