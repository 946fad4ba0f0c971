// The program's operation factory: the real operation of every page that has one, a
// placeholder for the others. Each page family changes its own creator here.
#pragma once

#include "tools/dicutil/ut_operations.h"

namespace ovra::dicutil {

// Each creator answers null when memory runs out.
class CUtOpFactoryImpl : public CUtOpFactory {
 public:
  CUtOperation* CreateListEditOp() override;
  CUtOperation* CreateWordOutputOp() override;
  CUtOperation* CreateYoreiOutputOp() override;
  CUtOperation* CreateWordBatchOp() override;
  CUtOperation* CreateYoreiBatchOp() override;
  CUtOperation* CreateCommentBatchOp() override;
  CUtOperation* CreateDicMergeOp() override;
  CUtOperation* CreateYoreiMergeOp() override;
  CUtOperation* CreateDicCleanupOp() override;
  CUtOperation* CreateDicCreateOp() override;
  CUtOperation* CreateReconvFeedbackOp() override;
  CUtOperation* CreateWordRegistOp() override;
  CUtOperation* CreateYoreiRegistOp() override;
};

}  // namespace ovra::dicutil
