#include "tools/dicutil/ut_operations.h"

#include <new>

namespace ovra::dicutil {

// --- Factory and the operation pointers -----------------------------------------------------

namespace {

CUtOpFactory* g_factory = nullptr;
CUtOperation* g_ops[kUtOpCount + 1] = {};

}  // namespace

// The factory's pointer; ut_op_factory.cpp makes the object.
CUtOpFactory*& UtOpFactoryPointer() { return g_factory; }

void UtDeleteOpFactory() {
  delete g_factory;
  g_factory = nullptr;
}

bool bUtCreateOperations(CUtOpFactory* factory) {
  if (factory == nullptr) return false;
  using Creator = CUtOperation* (CUtOpFactory::*)();
  struct Entry {
    int slot;
    Creator create;
  };
  // The example output before the word output, as the main dialog has always made them.
  static const Entry kOrder[kUtOpCount] = {
      {kOpListEdit, &CUtOpFactory::CreateListEditOp},
      {kOpYoreiOutput, &CUtOpFactory::CreateYoreiOutputOp},
      {kOpWordOutput, &CUtOpFactory::CreateWordOutputOp},
      {kOpWordBatch, &CUtOpFactory::CreateWordBatchOp},
      {kOpYoreiBatch, &CUtOpFactory::CreateYoreiBatchOp},
      {kOpCommentBatch, &CUtOpFactory::CreateCommentBatchOp},
      {kOpDicMerge, &CUtOpFactory::CreateDicMergeOp},
      {kOpYoreiMerge, &CUtOpFactory::CreateYoreiMergeOp},
      {kOpDicCleanup, &CUtOpFactory::CreateDicCleanupOp},
      {kOpDicCreate, &CUtOpFactory::CreateDicCreateOp},
      {kOpReconvFeedback, &CUtOpFactory::CreateReconvFeedbackOp},
      {kOpWordRegist, &CUtOpFactory::CreateWordRegistOp},
      {kOpYoreiRegist, &CUtOpFactory::CreateYoreiRegistOp},
  };
  for (const Entry& e : kOrder) {
    g_ops[e.slot] = (factory->*e.create)();
    if (g_ops[e.slot] == nullptr) return false;
  }
  return true;
}

void UtDeleteOperations() {
  for (int slot = 1; slot <= kUtOpCount; ++slot) {
    delete g_ops[slot];
    g_ops[slot] = nullptr;
  }
}

CUtOperation* UtGetOperation(int slot) {
  return slot >= 1 && slot <= kUtOpCount ? g_ops[slot] : nullptr;
}

CUtOperation* UtOperationOfJob(int kind) {
  static const int kSlotOfJob[] = {
      0,                  // UTJOB_LISTREAD runs on the page, not an operation
      kOpWordOutput,      kOpWordOutput,  kOpYoreiOutput, kOpWordBatch,
      kOpYoreiBatch,      kOpCommentBatch, kOpDicMerge,   kOpDicMerge,
      kOpYoreiMerge,      kOpDicCleanup,  kOpReconvFeedback,
  };
  if (kind < UTJOB_WORDOUTPUT || kind > UTJOB_RECONV) return nullptr;
  return UtGetOperation(kSlotOfJob[kind]);
}

// --- Worker thread --------------------------------------------------------------------------

bool CUtWinThread::bStart() {
  if (!m_thread.Start(&CUtWinThread::ThreadProc, this)) return false;
  m_started.Set();
  return true;
}

bool CUtWinThread::InitInstance() {
  CUtOperation* op = m_pOp != nullptr ? m_pOp : UtOperationOfJob(m_nJobKind);
  if (op != nullptr) op->RunJob(m_nJobKind, m_pJobArg);
  return false;
}

uint32_t CUtWinThread::ThreadProc(void* argument) {
  auto* self = static_cast<CUtWinThread*>(argument);
  // The object is ours to delete only once bStart has finished with it.
  self->m_started.Wait(platform::kWaitInfinite);
  self->InitInstance();
  // The job has returned: the thread object goes with its thread.
  self->m_thread.Detach();
  delete self;
  return 0;
}

// --- The list-edit page's reading job -------------------------------------------------------

std::shared_ptr<CUtListReadJob> CUtListReadJob::Create(CUtListReadPage* page) {
  return std::shared_ptr<CUtListReadJob>(new (std::nothrow) CUtListReadJob(page));
}

CUtListReadJob::CUtListReadJob(CUtListReadPage* page) : m_pPage(page) {}

CUtListReadJob::~CUtListReadJob() { m_thread.Detach(); }

bool CUtListReadJob::bStart() {
  m_self = shared_from_this();
  if (m_thread.Start(&CUtListReadJob::ThreadProc, this)) return true;
  m_self.reset();
  return false;
}

void CUtListReadJob::Resume() { m_resume.Set(); }

void CUtListReadJob::Stop() {
  m_bStop = 1;
  m_nState = 2;
  m_resume.Set();
  // Once the lock is ours no page call is in progress, and none follows.
  m_pageLock.Lock();
  m_pPage = nullptr;
  m_pageLock.Unlock();
}

uint32_t CUtListReadJob::ThreadProc(void* argument) {
  auto* self = static_cast<CUtListReadJob*>(argument);
  // The job lives until its loop has returned, whoever else lets go of it.
  std::shared_ptr<CUtListReadJob> keep = std::move(self->m_self);
  self->Loop();
  return 0;
}

void CUtListReadJob::Loop() {
  // Created suspended: the first resume starts the reading. The resume is an auto-reset
  // event, so a resume that comes before the wait is kept, not lost.
  m_resume.Wait(platform::kWaitInfinite);
  for (;;) {
    if (m_bStop != 0) return;
    int state = 0;
    uint8_t flag = 0;
    {
      m_pageLock.Lock();
      CUtListReadPage* page = m_pPage;
      if (page != nullptr) {
        page->ReadOnePage(&state, &flag);
        if (state != 0) {
          if (flag != 0) page->PostListRead(flag);
          page->UpdatePage();
        }
      }
      m_pageLock.Unlock();
      if (page == nullptr) return;
    }
    if (m_bStop == 0) m_nState = state;
    if (state != 0) {
      m_resume.Wait(platform::kWaitInfinite);
      if (m_bStop != 0 || m_nState == 2) return;
    }
  }
}

}  // namespace ovra::dicutil

namespace ovra::dicutil {

void UtReplaceOperationForTesting(int slot, CUtOperation* op) {
  if (slot >= 1 && slot <= kUtOpCount) g_ops[slot] = op;
}

}  // namespace ovra::dicutil
