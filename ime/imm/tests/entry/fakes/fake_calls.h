// The records the stand-in outside libraries fill with the arguments they were called with:
// the test passes one as the owner window and reads it back.
#pragma once

#include <string>

struct FakePropertyCall {
  int calls;
  int kind;
  void* himc;
  int perUser;
  int profileIn;
  int reentryResult;
  int (*reenter)();
};

struct FakeQuickRegCall {
  int calls;
  void* himc;
  std::u16string word;
  std::string reading;
  bool hadWord, hadReading;
  int oldHost;
  int reentryResult;
  int (*reenter)();
};
