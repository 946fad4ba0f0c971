// The morphological-analysis client as the module binds it (ordinals 2-6), for the tests of its
// loading. Built twice: complete, and without ordinal 6 (OVRA_FAKE_PARTIAL).
#include <cstdint>
#include <cstring>

#define ENTRY extern "C" __attribute__((visibility("default")))

namespace {
char g_names[5][261];
}

ENTRY int ovra_ordinal_2(const char* folder, const char* userFolder, const char* library,
                         const char* lexicon, const char* userLexicon) {
  const char* texts[5] = {folder, userFolder, library, lexicon, userLexicon};
  for (int i = 0; i < 5; ++i) std::strncpy(g_names[i], texts[i] ? texts[i] : "", 260);
  return 1;
}
// The block analysis answers with the number of the name it was initialised with (the lexicon's
// length) as the unit count, so a test sees that MC_Init ran first.
ENTRY uint8_t ovra_ordinal_3(void* request, int, int32_t* error) {
  auto* bytes = static_cast<uint8_t*>(request);
  const int32_t count = int32_t(std::strlen(g_names[3]));
  std::memcpy(bytes + 7172, &count, 4);
  *error = 0;
  return 1;
}
ENTRY int32_t ovra_ordinal_4(const char*, void*, uint32_t, int, const char*) { return 44; }
ENTRY int32_t ovra_ordinal_5(const char16_t*, void*, uint32_t, int, const char*) { return 55; }
#ifndef OVRA_FAKE_PARTIAL
ENTRY int32_t ovra_ordinal_6(const char16_t*, void*, uint32_t, int, const char*, int32_t, int32_t) {
  return 66;
}
#endif
