// The table of word costs of a build without the system dictionary's word list: empty, so
// that no segmentation is weighed by word costs.
#include <cstdint>

namespace ovra::core {
extern const uint32_t kWordCostCount = 0;
extern const uint32_t kWordCostBucketStarts[] = {0};  // never read: the count is 0
extern const uint16_t kWordCostLowKeys[] = {0};
extern const uint8_t kWordCostValues[] = {0};
}  // namespace ovra::core
