#include "tools/dicutil/pages/ut_op_factory.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "tools/dicutil/pages/batch/ut_word_batch_op.h"
#include "tools/dicutil/pages/cleanup/ut_dic_cleanup_op.h"
#include "tools/dicutil/pages/commentbatch/ut_comment_batch_op.h"
#include "tools/dicutil/pages/dicfile/ut_dic_create_op.h"
#include "tools/dicutil/pages/listedit/ut_list_edit_op.h"
#include "tools/dicutil/pages/merge/ut_dic_merge_op.h"
#include "tools/dicutil/pages/output/ut_word_output_op.h"
#include "tools/dicutil/pages/reconv/ut_reconv_feedback_op.h"
#include "tools/dicutil/pages/regist/ut_word_regist_op.h"
#include "tools/dicutil/pages/yorei/ut_yorei_regist_op.h"
#include "tools/dicutil/pages/yoreibatch/ut_yorei_batch_op.h"
#include "tools/dicutil/pages/yoreimerge/ut_yorei_merge_op.h"
#include "tools/dicutil/pages/yoreiout/ut_yorei_output_op.h"

namespace ovra::dicutil {
namespace {

// The pages look their operation up by slot and cast it to their own type: a slot holding
// another type leaves the page on an operation of its own that nothing else shares.
TEST(UtProgramFactoryTest, EachSlotHoldsItsPagesOperation) {
  CUtOpFactoryImpl factory;
  ASSERT_TRUE(bUtCreateOperations(&factory));
  struct Case {
    int slot;
    const std::type_info& type;
    int jobKind;
  };
  const Case cases[] = {
      {kOpListEdit, typeid(CUtListEditOp), -1},
      {kOpWordOutput, typeid(CUtWordOutputOp), UTJOB_WORDOUTPUT},
      {kOpYoreiOutput, typeid(CUtYoreiOutputOp), UTJOB_YOREIOUTPUT},
      {kOpWordBatch, typeid(CUtWordBatchOp), UTJOB_WORDBATCH},
      {kOpYoreiBatch, typeid(CUtYoreiBatchOp), UTJOB_YOREIBATCH},
      {kOpCommentBatch, typeid(CUtCommentBatchOp), UTJOB_COMMENTBATCH},
      {kOpDicMerge, typeid(CUtDicMergeOp), UTJOB_DICMERGE},
      {kOpYoreiMerge, typeid(CUtYoreiMergeOp), UTJOB_YOREIMERGE},
      {kOpDicCleanup, typeid(CUtDicCleanupOp), UTJOB_DICCLEANUP},
      {kOpDicCreate, typeid(CUtDicCreateOp), -1},
      {kOpReconvFeedback, typeid(CUtReconvFeedbackOp), UTJOB_RECONV},
      {kOpWordRegist, typeid(CUtWordRegistOp), -1},
      {kOpYoreiRegist, typeid(CUtYoreiRegistOp), -1},
  };
  for (const Case& c : cases) {
    CUtOperation* op = UtGetOperation(c.slot);
    ASSERT_NE(op, nullptr) << c.slot;
    EXPECT_EQ(typeid(*op), c.type) << c.slot;
    EXPECT_EQ(op->nJobKind(), c.jobKind) << c.slot;
    EXPECT_EQ(op->nGetErrorId(), 0) << c.slot;
  }
  // The list edit's words are read by the page's own worker, never through the job table.
  EXPECT_EQ(UtOperationOfJob(UTJOB_LISTREAD), nullptr);
  UtDeleteOperations();
  EXPECT_EQ(UtGetOperation(kOpListEdit), nullptr);
}

}  // namespace
}  // namespace ovra::dicutil
