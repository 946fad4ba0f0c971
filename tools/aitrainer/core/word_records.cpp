#include "tools/aitrainer/core/ai_learner.h"

namespace ovra::ait {
}  // namespace ovra::ait
