#include "tools/aitrainer/core/ai_learner.h"

namespace ovra::ait {

namespace {
CAiLearner* g_learner = nullptr;
const AiWordList g_noWords;
}  // namespace

CAiLearner::CAiLearner(mc::CMorphBackend* backend) : finder(backend), bridge(0, kModuleVersion) {}
CAiLearner::~CAiLearner() = default;

CAiLearner* AiGetLearner() {
  if (g_learner == nullptr) g_learner = new CAiLearner();
  return g_learner;
}
void AiDestroyLearner() {
  delete g_learner;
  g_learner = nullptr;
}
void AiSetAnalyzerBackend(mc::CMorphBackend*) {}
void AiSetBridgeHost(CImeBridgeHost* host) { AiGetLearner()->bridge.SetHost(host); }
void AiSetLexicons(const std::string&, const std::string&) {}
bool AiOpenAnalyzer() { return false; }
int AiCloseAnalyzer() { return 1; }
bool AiAttachWindow(WindowId window) { return AiGetLearner()->bridge.Attach(window); }
void AiSetOption(int, int) {}
bool AiBeginRun(int) { return false; }
bool AiSetDocumentText(const std::u16string&) { return false; }
int AiStep(int* percent) {
  *percent = 100;
  return kStepDocumentDone;
}
const AiWordList& AiGetWords() { return g_noWords; }
const AiNamePartList& AiGetNameParts() { return AiGetLearner()->nameParts; }
int AiEndRun() { return 1; }

}  // namespace ovra::ait
