// The input mode of the running module while the user types into an edit field of the settings
// dialogs: the open status and the two mode words of a dialog's input context. The settings DLL
// binds the calls to the outside library OVRALIB; tests install a recorder. With nothing bound
// the fields leave the input method as it is.
#pragma once

#include <windows.h>
#include <imm.h>

#include <vector>

namespace ovra::settings {

class FieldImeModes {
 public:
  virtual ~FieldImeModes() = default;
  virtual HIMC GetContext(HWND window) = 0;
  virtual void ReleaseContext(HWND window, HIMC context) = 0;
  virtual int GetOpenStatus(HIMC context) = 0;
  virtual int OpenIme(HIMC context) = 0;   // the former open status
  virtual int CloseIme(HIMC context) = 0;  // the former open status
  virtual int GetConvMode(HIMC context) = 0;
  virtual int SetConvMode(HIMC context, int value) = 0;  // the former value
  virtual int GetSubMode(HIMC context) = 0;
  virtual int SetSubMode(HIMC context, int value) = 0;  // the former value
};

FieldImeModes* PropFieldImeModes();
void SetPropFieldImeModes(FieldImeModes* modes);

// The modes of one dialog's edit fields. On creation the dialog's modes are remembered and its
// own set; each field keeps the modes the user last left it in and gets them back with the input
// method opened when it takes the focus; on destruction everything is put back as it was. Each
// step takes the dialog window's context and releases it again.
class CFieldImeState {
 public:
  struct Field {
    int id;
    int convMode;
    int subMode;
  };

  // On creation of the dialog: its modes and the fields' preferred ones.
  void Begin(HWND dialog, int convMode, int subMode, const std::vector<Field>& fields);
  void OnSetFocus(int id);
  void OnKillFocus(int id);
  // On destruction (also when Begin found nothing bound: then nothing happens).
  void End();

 private:
  Field* Find(int id);

  FieldImeModes* modes_ = nullptr;
  HWND dialog_ = nullptr;
  int savedOpen_ = 0;
  int savedConv_ = 0;
  int savedSub_ = 0;
  std::vector<Field> fields_;
};

}  // namespace ovra::settings
