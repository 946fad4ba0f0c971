// The program's operation factory: the thirteen pages' operations, which the pages, their
// progress dialogs and sub-dialogs reach by slot for the program's life. Each page family
// changes its own creator here.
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
