// Message numbers of the word and example checks: the check results of readings, written
// forms and parts of speech (1-10) and the example operations' own codes (424, 429), for the
// first or second word of an example.
#pragma once

namespace ovra::dicutil {

constexpr int kMsgBadYoreiFormat = 115;  // "用例ﾌｧｲﾙの書式が不適切です"

// The message of a word's check code (word number 1 or 2); codes that only examples report,
// unknown codes and other word numbers give 115.
int nUtWordErrorMsgId(int code, int word);
// Replaces *code by the message of an example's check code for its word 1 or 2 and returns
// code.
int* nUtYoreiErrorMsgId(int* code, int word);

}  // namespace ovra::dicutil
