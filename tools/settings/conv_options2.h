// The options of the second input and conversion page (CONVOPTIONS2): key behaviour, candidate
// window, comments, warnings and special settings; their keys in the settings file and their
// live exchange with the running input method.
#pragma once

#include <cstdint>
#include <string>

#include "tools/settings/conv_options1.h"

namespace ovra::settings {

struct CONVOPTIONS2 {
  int16_t first[27];     // fields 1-27
  char customMark[15];   // field 28: at most 14 bytes and the terminator
  int16_t middle[6];     // fields 29-34
  int32_t last[4];       // fields 35-38
};

// Field n (1-38, not 28) as an int.
int ConvOption2(const CONVOPTIONS2& record, int field);
void SetConvOption2(CONVOPTIONS2* record, int field, int value);

void ResetConvOptions2(CONVOPTIONS2* record);
int NormalizeCandAfterCount(int value);
int ReadConvOptions2File(CONVOPTIONS2* record, const std::u16string& envFile);
int WriteConvOptions2File(const CONVOPTIONS2& record, const std::u16string& envFile);
// The option calls of the outside library with the wide-text calls of the comment border and
// mark.
class WideOptionsLive : public OptionsLive {
 public:
  // 0 when it filled *text.
  virtual int GetWide(int ordinal, int arg, std::u16string* text) = 0;
  virtual void SetWide(int ordinal, int arg, const std::u16string& text) = 0;
};
void GetLiveConvOptions2(WideOptionsLive& live, CONVOPTIONS2* record,
                         const std::u16string& envFile);
void SetLiveConvOptions2(WideOptionsLive& live, const CONVOPTIONS2& record);

}  // namespace ovra::settings
