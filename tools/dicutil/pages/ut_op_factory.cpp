#include "tools/dicutil/pages/ut_op_factory.h"

#include <new>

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
#include "tools/dicutil/pages/yoreiout/ut_yorei_output_op.h"
#include "tools/dicutil/pages/yoreimerge/ut_yorei_merge_op.h"

namespace ovra::dicutil {

CUtOperation* CUtOpFactoryImpl::CreateListEditOp() { return new (std::nothrow) CUtListEditOp; }
CUtOperation* CUtOpFactoryImpl::CreateWordBatchOp() { return new (std::nothrow) CUtWordBatchOp; }
CUtOperation* CUtOpFactoryImpl::CreateWordOutputOp() { return new (std::nothrow) CUtWordOutputOp; }
CUtOperation* CUtOpFactoryImpl::CreateDicMergeOp() { return new (std::nothrow) CUtDicMergeOp; }
CUtOperation* CUtOpFactoryImpl::CreateDicCleanupOp() { return new (std::nothrow) CUtDicCleanupOp; }
CUtOperation* CUtOpFactoryImpl::CreateYoreiOutputOp() { return new (std::nothrow) CUtYoreiOutputOp; }
CUtOperation* CUtOpFactoryImpl::CreateYoreiBatchOp() { return new (std::nothrow) CUtYoreiBatchOp; }
CUtOperation* CUtOpFactoryImpl::CreateReconvFeedbackOp() {
  return new (std::nothrow) CUtReconvFeedbackOp;
}
CUtOperation* CUtOpFactoryImpl::CreateCommentBatchOp() {
  return new (std::nothrow) CUtCommentBatchOp;
}
CUtOperation* CUtOpFactoryImpl::CreateYoreiMergeOp() { return new (std::nothrow) CUtYoreiMergeOp; }
CUtOperation* CUtOpFactoryImpl::CreateDicCreateOp() { return new (std::nothrow) CUtDicCreateOp; }
CUtOperation* CUtOpFactoryImpl::CreateWordRegistOp() { return new (std::nothrow) CUtWordRegistOp; }
CUtOperation* CUtOpFactoryImpl::CreateYoreiRegistOp() {
  return new (std::nothrow) CUtYoreiRegistOp;
}

CUtOpFactory* UtGetOpFactory() {
  CUtOpFactory*& factory = UtOpFactoryPointer();
  if (factory == nullptr) factory = new (std::nothrow) CUtOpFactoryImpl;
  return factory;
}

}  // namespace ovra::dicutil
