// The dictionary utility's input-method interface (IUtImeLib) bound to the outside library
// OVRALIB through its client: windows and contexts cross as the library's handles.
#pragma once

#include "common/win32/ovralib_client.h"
#include "tools/dicutil/ut_ime_state.h"

namespace ovra::dicutil {

class CUtOvraImeLib : public IUtImeLib {
 public:
  // The library must stay loaded for as long as this object is in use.
  explicit CUtOvraImeLib(const ovl::COvraLib& lib) : lib_(lib) {}

  void* GetContext(void* window) override;
  void ReleaseContext(void* window, void* context) override;
  void SetEditOptions(void* context, void* window, int flag, uint32_t options) override;
  void ResetEditOptions(void* context, void* window, int flag) override;
  int IsOvraActive() override;
  int GetImeLink() override;
  int CanQuerySettings() override;
  int GetOkuriganaMode(void* context) override;
  int OpenIme(void* context) override;
  int CloseIme(void* context) override;
  int GetConvMode(void* context) override;
  int SetConvMode(void* context, int value) override;
  int SetSubMode(void* context, int value) override;
  int GetFieldOption(void* context) override;
  int SetFieldOption(void* context, int value) override;
  int GetOpenValue(void* context) override;

 private:
  const ovl::COvraLib& lib_;
};

}  // namespace ovra::dicutil
