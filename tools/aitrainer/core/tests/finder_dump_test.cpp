#include <gtest/gtest.h>
#include <cstdio>
#include "platform/utf.h"
#include "platform/cp932.h"
#include "tools/aitrainer/core/tests/learner_test_util.h"
namespace ovra::ait::test {
TEST(Dump, DISABLED_Morphs) {
  FreshLearner(nullptr, {});
  const char* env = getenv("DUMP");
  CCandidateFinder& f = AiGetLearner()->finder;
  ASSERT_TRUE(AiBeginRun(1));
  std::u16string t = U(env);
  ASSERT_EQ(f.AnalyzePiece(t), 1);
  auto* r = f.Handle()->GetAnalyzer()->GetResult(1);
  for (int i = 0; i < r->nGetMorphCnt(); ++i) {
    auto* m = r->GetMorph(i);
    std::string y; m->nGetYomiA(&y);
    std::u16string n = t.substr(m->nGetStart(), m->nGetLength());
    printf("%d code=%d chars=%d [%s] yomi=%s\n", i, m->nGetHinCode(), m->nGetCharCnt(), platform::Utf16ToUtf8(n).c_str(), platform::Utf16ToUtf8(platform::cp932::ToUtf16(y)).c_str());
  }
  AiEndRun();
}
}
