// The process-wide engine object: the factory of the conversion contexts and the list of the
// contexts it made, and the owner of word registration (register, unregister, the word styles)
// for the Input Method Manager's functions that belong to no input context. The module creates
// it at process attach and deletes it at detach; deleting it deletes every context still on its
// list.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "ime/ce/ce_api.h"
#include "ime/imm/dual_string.h"

namespace ovra::imm {

class CContext;
class CLocalContext;

// One word style of registration: a part-of-speech value and its display name.
struct WORDSTYLE {
  int32_t value = 0;
  CDualString name;
};

class CEngine {
 public:
  virtual ~CEngine() = default;
  virtual bool bIsReady() = 0;
  // A new conversion context with its own engine instance; null when it cannot be made.
  virtual CContext* pCreateContext() = 0;
  // Opens a short-lived instance, hands it the settings block's tables and closes it.
  virtual bool bReloadTables() = 0;
  // Registers or deletes a word of a part of speech through a short-lived instance.
  virtual bool bRegisterWord(CDualString& reading, CDualString& word, int style) = 0;
  virtual bool bUnregisterWord(CDualString& reading, CDualString& word, int style) = 0;
  // The part-of-speech styles offered for registration (asked of the engine once per process);
  // the caller's vector receives a copy.
  virtual std::vector<WORDSTYLE>& GetWordStyles(std::vector<WORDSTYLE>& styles) = 0;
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
  bool bRegisterWord(CDualString& reading, CDualString& word, int style) override;
  bool bUnregisterWord(CDualString& reading, CDualString& word, int style) override;
  std::vector<WORDSTYLE>& GetWordStyles(std::vector<WORDSTYLE>& styles) override;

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

// Forgets the word styles asked of the engine (tests; the process keeps them otherwise).
void ResetWordStyleCache();

// The module-wide switch of the text display library: flag 0 switches it off for the process
// (the user interface's text layer reads it before it loads the library).
void SetTextLibOff(int flag);
bool TextLibAllowed();

}  // namespace ovra::imm
