// The options of the first input and conversion page (CONVOPTIONS1): the record, its keys in
// section "入力・変換" of the settings file and its live exchange with the running input method
// through the outside library's getters and setters.
#pragma once

#include <cstdint>
#include <string>

namespace ovra::settings {

// Fields 1-87 of the record are 16-bit; field n is v[n - 1]. Fields 88 and 89 are 32-bit.
constexpr int kConvOptions1Shorts = 87;
constexpr int kWidthSymbols = 38;
constexpr int kFirstSymbolField = 43;  // fields 43-80: the 38 symbols in code order

struct CONVOPTIONS1 {
  int16_t v[kConvOptions1Shorts];
  int32_t commitSave;    // field 88 確定語保存
  int32_t predictFreq;   // field 89 推測変換候補の表示頻度
  int16_t& operator[](int field) { return v[field - 1]; }
  int16_t operator[](int field) const { return v[field - 1]; }
};

// The outside library's option calls, by ordinal, on the caller's input context. The next issue
// binds the real library; tests record the calls.
class OptionsLive {
 public:
  virtual ~OptionsLive() = default;
  virtual int Get(int ordinal) = 0;
  virtual int GetIndexed(int ordinal, int index) = 0;
  // 0 when it filled *text.
  virtual int GetText(int ordinal, int kind, std::string* text) = 0;
  virtual void Set(int ordinal, int value) = 0;
  virtual void SetIndexed(int ordinal, int index, int value) = 0;
  virtual void SetText(int ordinal, int kind, const std::string& text) = 0;
};

// The 38 symbols in code order.
const uint8_t* WidthSymbols();

void ResetConvOptions1(CONVOPTIONS1* record);
void ResetWidthSymbols(CONVOPTIONS1* record);
void MarkWidthSymbols(CONVOPTIONS1* record, const std::string& symbols, int value);
std::string BuildWidthSymbolString(const CONVOPTIONS1& record, int value);

// 0 (nothing read) when the file is not a settings file of the suite.
int ReadConvOptions1File(CONVOPTIONS1* record, const std::u16string& envFile);
// Every key in one load and one save; 0 when a key cannot be stored or the save fails.
int WriteConvOptions1File(const CONVOPTIONS1& record, const std::u16string& envFile);
void GetLiveConvOptions1(OptionsLive& live, CONVOPTIONS1* record, const std::u16string& envFile);
void SetLiveConvOptions1(OptionsLive& live, const CONVOPTIONS1& record,
                         const std::u16string& envFile);

}  // namespace ovra::settings
