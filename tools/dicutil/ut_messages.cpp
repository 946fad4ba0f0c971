/*
 * Turns a check code and a word number into a message number by searching one table, shared by
 * plain words and examples.
 */
#include "tools/dicutil/ut_messages.h"

namespace ovra::dicutil {
namespace {

struct ErrorMsgRow {
  int code;
  int word1;
  int word2;
  bool examplesOnly;
};

const ErrorMsgRow kErrorMsgs[] = {
    {1, 403, 414, false},  {2, 407, 418, true},   {3, 409, 420, true},
    {4, 402, 413, false},  {5, 406, 417, false},  {6, 400, 411, false},
    {7, 401, 412, false},  {8, 404, 415, false},  {10, 408, 419, false},
    {424, 425, 426, true}, {429, 410, 421, true},
};

int Lookup(int code, int word, bool example) {
  if (word != 1 && word != 2) return kMsgBadYoreiFormat;
  for (const ErrorMsgRow& row : kErrorMsgs) {
    if (row.code != code) continue;
    // Code 2 gives 407 for an example's first word, but 115 for a plain word, because its row is
    // marked for examples only.
    if (row.examplesOnly && !example) return kMsgBadYoreiFormat;
    return word == 1 ? row.word1 : row.word2;
  }
  return kMsgBadYoreiFormat;
}

}  // namespace

int nUtWordErrorMsgId(int code, int word) { return Lookup(code, word, false); }

int* nUtYoreiErrorMsgId(int* code, int word) {
  *code = Lookup(*code, word, true);
  return code;
}

}  // namespace ovra::dicutil
