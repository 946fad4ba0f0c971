// The process-wide engine object: the factory of the conversion contexts and the list of the
// contexts it made. The module creates it at process attach and deletes it at detach; deleting
// it deletes every context still on its list.
#pragma once

#include <list>

#include "ime/ce/ce_api.h"
#include "ime/imm/dual_string.h"

namespace ovra::imm {

class CContext;
class CLocalContext;

class CEngine {
 public:
  virtual ~CEngine() = default;
  virtual bool bIsReady() = 0;
  // A new conversion context with its own engine instance; null when it cannot be made.
  virtual CContext* pCreateContext() = 0;
  // Opens a short-lived instance, hands it the settings block's tables and closes it.
  virtual bool bReloadTables() = 0;
};

class CLocalEngine : public virtual CEngine {
 public:
  explicit CLocalEngine(const CDualString& nameSuffix);
  ~CLocalEngine() override;
  CLocalEngine(const CLocalEngine&) = delete;
  CLocalEngine& operator=(const CLocalEngine&) = delete;

  bool bIsReady() override { return true; }
  CContext* pCreateContext() override;
  bool bReloadTables() override;

  // Replaces the engine command function of every context of the process; the previous one.
  ce::PFN_OVRACMMU SetCommandFn(ce::PFN_OVRACMMU fn);

  void AddContext(CLocalContext* context);
  void RemoveContext(CLocalContext* context);
  size_t ContextCount() const { return contexts_.size(); }
  const CDualString& NameSuffix() const { return nameSuffix_; }

 private:
  std::list<CLocalContext*> contexts_;
  CDualString nameSuffix_;
};

// Null on any failure.
CEngine* CreateEngine(const CDualString& nameSuffix);

// The engine object of the process (null until the module created it).
CEngine* ProcessEngine();
void SetProcessEngine(CEngine* engine);

}  // namespace ovra::imm
