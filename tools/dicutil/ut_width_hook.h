// The half-width/full-width correspondence (半角全角対応) as the reading checks consult it: a
// full-width code whose row is switched on becomes its half-width character. The rows and
// their flags belong to the utility's string routines; the reading checks reach them only
// through this one call, which a test may redirect.
#pragma once

namespace ovra::dicutil {

// code: a Shift-JIS double-byte code in, the half-width byte out when replaced. 1 = replaced.
int UtYomiWidthCorr(unsigned* code);

using UtWidthCorrFn = int (*)(unsigned* code);
// Redirects the correspondence (null restores the utility's own); returns the previous one.
UtWidthCorrFn UtSetYomiWidthCorr(UtWidthCorrFn fn);

}  // namespace ovra::dicutil
