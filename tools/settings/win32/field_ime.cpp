#include "tools/settings/win32/field_ime.h"

namespace ovra::settings {
namespace {

FieldImeModes* g_modes = nullptr;

// The dialog window's context for the length of one step.
class ContextHold {
 public:
  ContextHold(FieldImeModes& modes, HWND window)
      : modes_(modes), window_(window), context_(modes.GetContext(window)) {}
  ~ContextHold() { modes_.ReleaseContext(window_, context_); }
  ContextHold(const ContextHold&) = delete;
  ContextHold& operator=(const ContextHold&) = delete;
  HIMC get() const { return context_; }

 private:
  FieldImeModes& modes_;
  HWND window_;
  HIMC context_;
};

}  // namespace

FieldImeModes* PropFieldImeModes() { return g_modes; }
void SetPropFieldImeModes(FieldImeModes* modes) { g_modes = modes; }

void CFieldImeState::Begin(HWND dialog, int convMode, int subMode, const std::vector<Field>& fields) {
  modes_ = PropFieldImeModes();
  dialog_ = dialog;
  fields_ = fields;
  if (modes_ == nullptr) return;
  ContextHold context(*modes_, dialog_);
  savedOpen_ = modes_->GetOpenStatus(context.get());
  savedConv_ = modes_->SetConvMode(context.get(), convMode);
  savedSub_ = modes_->SetSubMode(context.get(), subMode);
}

CFieldImeState::Field* CFieldImeState::Find(int id) {
  for (Field& f : fields_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

void CFieldImeState::OnSetFocus(int id) {
  Field* field = Find(id);
  if (modes_ == nullptr || field == nullptr) return;
  ContextHold context(*modes_, dialog_);
  modes_->SetConvMode(context.get(), field->convMode);
  modes_->SetSubMode(context.get(), field->subMode);
  modes_->OpenIme(context.get());
}

void CFieldImeState::OnKillFocus(int id) {
  Field* field = Find(id);
  if (modes_ == nullptr || field == nullptr) return;
  ContextHold context(*modes_, dialog_);
  // What the user switched to while typing there is what the field gets next time.
  field->convMode = modes_->GetConvMode(context.get());
  field->subMode = modes_->GetSubMode(context.get());
}

void CFieldImeState::End() {
  FieldImeModes* modes = modes_;
  modes_ = nullptr;
  if (modes == nullptr) return;
  ContextHold context(*modes, dialog_);
  modes->SetConvMode(context.get(), savedConv_);
  modes->SetSubMode(context.get(), savedSub_);
  if (savedOpen_ != 0) {
    modes->OpenIme(context.get());
  } else {
    modes->CloseIme(context.get());
  }
}

}  // namespace ovra::settings
