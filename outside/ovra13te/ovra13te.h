// Ovra13te: the kanji information library over the kanji dictionary "OVRA13.dkd". The palette
// loads ovra13te.dll at run time and resolves these six entries by name; the handwriting
// library links it and uses the first three. Every entry returns nonzero on success and
// reports a 16-bit error code through err (the codes are listed in te_entries.h).
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#define OVRA13TE_CALL __stdcall
#else
#define OVRA13TE_CALL
#endif

extern "C" {

#pragma pack(push, 2)
// Texts are Shift-JIS and NUL-terminated within their fields; readings are separated by ",".
struct KJINFO {
  char OnYomi[64];
  char KunYomi[96];
  char BushuYomi[64];
  uint16_t Kakusu;
  char16_t Itaiji[32];  // variant characters, NUL-terminated; empty = none
  uint16_t Jouyou;      // nonzero: a kanji of the common-use list
  uint16_t Haitou;      // school year the kanji is taught in, 0 = none
  uint16_t Reserved;
};

// Search condition: up to five radicals (0 = none) with their places + 1 (1 上, 2 下, 3 左,
// 4 右, 5 anywhere; 0 with no radical), a reading and a stroke condition ("%d" or "%d-%d").
struct COND {
  uint16_t Busno[5];
  uint16_t BusnoPos[5];
  char16_t Yomi[64];
  char16_t Kakusu[10];
};
#pragma pack(pop)

static_assert(sizeof(KJINFO) == 296, "KJINFO crosses the library boundary");
static_assert(offsetof(KJINFO, Kakusu) == 224 && offsetof(KJINFO, Itaiji) == 226,
              "KJINFO layout");
static_assert(offsetof(KJINFO, Jouyou) == 290 && offsetof(KJINFO, Haitou) == 292,
              "KJINFO layout");
static_assert(sizeof(COND) == 168 && offsetof(COND, Yomi) == 20 && offsetof(COND, Kakusu) == 148,
              "COND crosses the library boundary");

// The size in bytes of the output buffer of Get_KanjiDataW.
constexpr size_t kKanjiDataBytes = 32768;

}  // extern "C"
