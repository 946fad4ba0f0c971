// The quick registration dialog on the shared display, over an input method of the test's own:
// the word and reading it is given, the part of speech it offers first, the refusals in place and
// the input method's refusal, with a picture of the dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/win32/tests/window_picture.h"
#include "outside/ovra13rg/win32/quick_reg_dlg.h"

namespace ovra::quickreg {
namespace {

std::wstring Shot(const wchar_t* name) {
  return std::wstring(OVRA_SCREENSHOT_DIR) + L"\\" + name + L".bmp";
}

// Records what the dialog asks; the failure message is the library's own box.
class FakeTarget : public CImmQuickRegTarget {
 public:
  FakeTarget() : CImmQuickRegTarget(nullptr, GetModuleHandleW(nullptr)) {}
  std::vector<std::pair<uint32_t, std::u16string>> Styles() override { return styles; }
  bool Register(const std::u16string& reading, uint32_t style, const std::u16string& word) override {
    calls.push_back({reading, word});
    lastStyle = style;
    return accept;
  }
  void Beep() override { ++beeps; }

  std::vector<std::pair<uint32_t, std::u16string>> styles = {
      {0x80000001u, u"人名"}, {0x80000002u, u"地名"}, {0x80000003u, u"名詞"}};
  bool accept = true;
  int beeps = 0;
  uint32_t lastStyle = 0;
  std::vector<std::pair<std::u16string, std::u16string>> calls;  // (reading, word)
};

class QuickRegDialogTest : public ::testing::Test {
 protected:
  HWND Open(const std::u16string& word, const std::u16string& reading) {
    dialog_ = std::make_unique<CQuickRegDialog>(&target_, word, reading);
    HWND h = dialog_->Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_QUICKREG), nullptr);
    if (h != nullptr) {
      ShowWindow(h, SW_SHOW);
      SetForegroundWindow(h);
      // The focus checks need the dialog active, the pictures it painted.
      test::PumpUntil([&] { return GetForegroundWindow() == h; }, 2000);
      test::WaitUntilPainted(h);
    }
    return h;
  }
  void TearDown() override {
    if (dialog_ && dialog_->Hwnd() != nullptr && IsWindow(dialog_->Hwnd()))
      DestroyWindow(dialog_->Hwnd());
    dialog_.reset();
    test::DrainMessages();
  }
  static std::wstring Text(HWND h, int id) {
    wchar_t buf[128] = {};
    GetDlgItemTextW(h, id, buf, 128);
    return buf;
  }
  static void SetText(HWND h, int id, const wchar_t* text) { SetDlgItemTextW(h, id, text); }
  static void PressRegister(HWND h) { SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

  FakeTarget target_;
  std::unique_ptr<CQuickRegDialog> dialog_;
};

TEST_F(QuickRegDialogTest, OpensWithTheWordAndOffersTheNounFirst) {
  HWND h = Open(u"鳩", u"");
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(L"鳩", Text(h, IDC_QR_WORD));
  EXPECT_EQ(L"", Text(h, IDC_QR_READING));
  EXPECT_EQ(3, SendDlgItemMessageW(h, IDC_QR_STYLE, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(L"名詞", Text(h, IDC_QR_STYLE));
  // With the word given, the user starts on the reading.
  EXPECT_EQ(GetDlgItem(h, IDC_QR_READING), GetFocus());
  EXPECT_TRUE(test::SaveWindowPicture(h, Shot(L"quickreg_dialog")));
}

// Refusals in place: a beep, the focus on the field, the dialog still open, nothing registered.
TEST_F(QuickRegDialogTest, EmptyFieldsAndControlCharactersAreRefusedInPlace) {
  const struct {
    const wchar_t* word;
    const wchar_t* reading;
    int focus;
  } rows[] = {
      {L"鳩", L"", IDC_QR_READING},
      {L"", L"はと", IDC_QR_WORD},
      {L"鳩\t", L"はと", IDC_QR_WORD},
      {L"鳩", L"は\x1fと", IDC_QR_READING},
  };
  HWND h = Open(u"", u"");
  ASSERT_NE(nullptr, h);
  int beeps = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.focus);
    SetText(h, IDC_QR_WORD, r.word);
    SetText(h, IDC_QR_READING, r.reading);
    PressRegister(h);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(++beeps, target_.beeps);
    EXPECT_EQ(GetDlgItem(h, r.focus), GetFocus());
  }
  EXPECT_TRUE(target_.calls.empty());
}

TEST_F(QuickRegDialogTest, ARegisteredWordClosesTheDialog) {
  HWND h = Open(u"鳩", u"");
  ASSERT_NE(nullptr, h);
  SetText(h, IDC_QR_READING, L"はと");
  SendDlgItemMessageW(h, IDC_QR_STYLE, CB_SETCURSEL, 1, 0);
  PressRegister(h);
  test::DrainMessages();
  EXPECT_FALSE(IsWindow(h));
  ASSERT_EQ(1u, target_.calls.size());
  EXPECT_EQ(u"はと", target_.calls[0].first);
  EXPECT_EQ(u"鳩", target_.calls[0].second);
  EXPECT_EQ(0x80000002u, target_.lastStyle);
  EXPECT_EQ(0x80000002u, dialog_->RegisteredStyle());
}

TEST_F(QuickRegDialogTest, TheInputMethodsRefusalIsShownAndTheDialogStays) {
  target_.accept = false;
  HWND h = Open(u"鳩", u"はと");
  ASSERT_NE(nullptr, h);
  const bool shown = test::WithOwnedMessageBox(h, Shot(L"quickreg_failed"), IDOK, [&] {
    PressRegister(h);
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(1u, target_.calls.size());
}

TEST_F(QuickRegDialogTest, WithoutAPartOfSpeechNothingIsSent) {
  target_.styles.clear();
  HWND h = Open(u"鳩", u"はと");
  ASSERT_NE(nullptr, h);
  PressRegister(h);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(1, target_.beeps);
  EXPECT_TRUE(target_.calls.empty());
}

}  // namespace
}  // namespace ovra::quickreg
