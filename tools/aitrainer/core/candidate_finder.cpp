#include "tools/aitrainer/core/candidate_finder.h"

namespace ovra::ait {

int GetTextCharKind(const char16_t* ch) { return *ch == 0 ? 0 : 50; }
unsigned MorphClass(const char16_t*, int) { return kClassOther; }

CCandidateFinder::CCandidateFinder(mc::CMorphBackend* backend) : backend_(backend) {}
CCandidateFinder::~CCandidateFinder() = default;

mc::CAnalyzerHandle* CCandidateFinder::Handle() {
  if (!handle_) handle_ = std::make_unique<mc::CAnalyzerHandle>(backend_);
  backend_ = nullptr;
  return handle_.get();
}
bool CCandidateFinder::Open() { return false; }
bool CCandidateFinder::EnsureOpen(bool open) { return initialised || (open && Open()); }
bool CCandidateFinder::NextCandidate(CSegmentedText*) { return false; }
int CCandidateFinder::CollectNameParts(std::vector<std::unique_ptr<AINAMEPART>>*) { return 0; }
int CCandidateFinder::FindReadings(const std::u16string&, int, std::vector<std::string>* out) {
  out->clear();
  return 0;
}
int CCandidateFinder::AnalyzePiece(const std::u16string&) { return 0; }

}  // namespace ovra::ait
