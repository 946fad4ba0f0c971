// The list-edit page, its word dialogs and the word-comment editor on the shared display, on the
// real engine: paging through a copy of the system dictionary, the end of a short list, and
// register, modify, delete and comments through the real dialogs, with their pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/wide.h"
#include "tools/dicutil/pages/comment/ut_word_comment_edit.h"
#include "tools/dicutil/pages/listedit/tests/list_edit_test_util.h"
#include "tools/dicutil/pages/listedit/win32/ut_list_edit_dlg.h"
#include "tools/dicutil/win32/tests/ut_test_driver.h"

namespace ovra::dicutil {
namespace {

using list_edit_test::Slice;
using list_edit_test::W;
using platform::win32::Wide;
using ut_test::Click;
using ut_test::Drive;
using ut_test::Picture;
using ut_test::PumpUntil;

constexpr int kSearch = 1030, kPrev = 1031, kNext = 1032, kList = 1033;

class ListEditDlgTest : public list_edit_test::ListEditTestBase {
 protected:
  void SetUp() override {
    ListEditTestBase::SetUp();
    host_ = ut_test::CreatePageHost(L"list edit host", 40, 40);
    page_ = std::make_unique<CWinListEditDlg>();
    ASSERT_NE(page_->Create(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(131), host_), nullptr);
    ut_test::FitPageHost(host_, page_->Hwnd());
    page_->ShowView(false);
  }
  void TearDown() override {
    page_.reset();
    if (host_ != nullptr) DestroyWindow(host_);
    ListEditTestBase::TearDown();
  }
  HWND P() const { return page_->Hwnd(); }
  void Press(int id) {
    SendMessageW(P(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(P(), id)));
  }
  // Presses a button and waits for the list that the worker's page brings.
  bool PressAndWait(int id) {
    Press(id);
    return PumpUntil([&] { return page_->Op().nReadState() == 2; });
  }
  // A search; a list shorter than a page ends with "検索を終了しました", answered here.
  void Search(const std::u16string& dic, const wchar_t* start, bool ends = false) {
    SetDlgItemTextW(P(), 1006, Wide(dic).c_str());
    SetDlgItemTextW(P(), 1039, start);
    if (!ends) {
      ASSERT_TRUE(PressAndWait(kSearch));
      return;
    }
    std::wstring told;
    ASSERT_TRUE(Drive({{L"一覧編集",
                        [&](HWND box) {
                          told = ut_test::Text(box, 0xFFFF);
                          PostMessageW(box, WM_COMMAND, IDOK, 0);
                        }}},
                      [&] { ASSERT_TRUE(PressAndWait(kSearch)); }));
    EXPECT_EQ(told, L"検索を終了しました");
  }
  void SelectRows(const std::vector<int>& rows) {
    SendMessageW(GetDlgItem(P(), kList), LB_SETSEL, FALSE, -1);
    for (int r : rows) SendMessageW(GetDlgItem(P(), kList), LB_SETSEL, TRUE, r);
    SendMessageW(P(), WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), LPARAM(GetDlgItem(P(), kList)));
  }
  bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(P(), id)) != FALSE; }
  // The rows the list box shows, from the drawn list's count.
  int ListCount() const { return int(SendMessageW(GetDlgItem(P(), kList), LB_GETCOUNT, 0, 0)); }

  std::unique_ptr<CWinListEditDlg> page_;
  HWND host_ = nullptr;
};

TEST_F(ListEditDlgTest, PagesForwardAndBackFromKaThroughTheSystemDictionary) {
  const std::u16string copy = File("sys_copy.dic");
  ASSERT_TRUE(CopyFileW(Wide(conn_test::SysDic()).c_str(), Wide(copy).c_str(), FALSE));
  SetFileAttributesW(Wide(copy).c_str(), FILE_ATTRIBUTE_NORMAL);
  Search(copy, L"か");
  const std::vector<UtListWord> first = page_->ShownRows();
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(ListCount(), 12);
  EXPECT_GE(first.front().yomi, conn_test::Yomi("ｶ"));
  EXPECT_TRUE(Enabled(kNext));
  EXPECT_TRUE(Enabled(kPrev));
  EXPECT_TRUE(Enabled(1048));  // row 0 is selected
  // Every row of the twelve must be visible in the list box.
  RECT client{};
  GetClientRect(GetDlgItem(P(), kList), &client);
  const int height = int(SendMessageW(GetDlgItem(P(), kList), LB_GETITEMHEIGHT, 0, 0));
  EXPECT_GE(client.bottom - client.top, 12 * height);
  Picture(host_, L"dicutil_page_list_edit");

  ASSERT_TRUE(PressAndWait(kNext));
  const std::vector<UtListWord> second = page_->ShownRows();
  ASSERT_EQ(second.size(), 12u);
  EXPECT_GE(second.front().yomi, first.back().yomi);
  EXPECT_NE(second, first);

  // Back one page: served from the cache, no engine request.
  const int64_t requests = page_->Op().Pager().nRequests();
  Press(kPrev);
  EXPECT_EQ(page_->ShownRows(), first);
  EXPECT_EQ(page_->Op().Pager().nRequests(), requests);
  // Back again past the search's start: read backward, words before か.
  ASSERT_TRUE(PressAndWait(kPrev));
  ASSERT_EQ(page_->ShownRows().size(), 12u);
  EXPECT_LT(page_->ShownRows().back().yomi, first.front().yomi);
  EXPECT_GT(page_->Op().Pager().nRequests(), requests);
}

TEST_F(ListEditDlgTest, ThirtyWordsEndOnAPageOfSixWithSearchDone) {
  const std::vector<UtListWord> words = list_edit_test::ThirtyWords();
  Add(words);
  Search(dicPath_, L"");
  EXPECT_EQ(page_->ShownRows(), Slice(words, 0, 12));
  ASSERT_TRUE(PressAndWait(kNext));
  EXPECT_EQ(page_->ShownRows(), Slice(words, 12, 12));
  std::wstring told;
  ASSERT_TRUE(Drive({{L"一覧編集",
                      [&](HWND box) {
                        told = ut_test::Text(box, 0xFFFF);
                        Picture(box, L"dicutil_list_search_done");
                        PostMessageW(box, WM_COMMAND, IDOK, 0);
                      }}},
                    [&] { ASSERT_TRUE(PressAndWait(kNext)); }));
  EXPECT_EQ(told, L"検索を終了しました");
  EXPECT_EQ(page_->ShownRows(), Slice(words, 24, 6));
  EXPECT_EQ(ListCount(), 6);
  EXPECT_FALSE(Enabled(kNext));
  EXPECT_TRUE(Enabled(kPrev));
}

TEST_F(ListEditDlgTest, RegisterModifyAndDeleteThroughTheDialogs) {
  Add(Slice(list_edit_test::ThirtyWords(), 0, 5));  // ｱ ｲ ｳ ｴ ｵ
  Search(dicPath_, L"", true);
  ASSERT_EQ(page_->ShownRows().size(), 5u);

  // Register "いい 新語": it lands after ｲ.
  std::wstring afterRegister;
  ASSERT_TRUE(Drive({{L"一覧編集 単語の登録",
                      [&](HWND d) {
                        SetDlgItemTextW(d, 1009, L"新語");
                        SetDlgItemTextW(d, 1010, L"いい");
                        Picture(d, L"dicutil_list_regist");
                        Click(d, IDOK);
                      }},
                     {L"一覧編集 単語の登録",
                      [&](HWND d) {
                        afterRegister = ut_test::Text(d, 1009);
                        Click(d, IDCANCEL);
                      }}},
                    [&] { Press(1049); }));
  EXPECT_EQ(afterRegister, L"");
  ASSERT_EQ(page_->ShownRows().size(), 6u);
  EXPECT_EQ(page_->ShownRows()[2], W("ｲｲ", u"新語"));

  // Modify it: a new written form, rewritten where it stands.
  SelectRows({2});
  EXPECT_TRUE(Enabled(1036));
  std::wstring shownYomi;
  ASSERT_TRUE(Drive({{L"一覧編集 単語の修正",
                      [&](HWND d) {
                        shownYomi = ut_test::Text(d, 1010);
                        SetDlgItemTextW(d, 1009, L"改語");
                        Picture(d, L"dicutil_list_modify");
                        Click(d, 1036);
                      }}},
                    [&] { Press(1036); }));
  EXPECT_EQ(shownYomi, L"イイ");
  ASSERT_EQ(page_->ShownRows().size(), 6u);
  EXPECT_EQ(page_->ShownRows()[2], W("ｲｲ", u"改語"));

  // Delete rows 0 and 1: yes for the first, no for the second.
  SelectRows({0, 1});
  std::wstring firstYomi, secondYomi;
  ASSERT_TRUE(Drive({{L"一覧編集 単語の削除",
                      [&](HWND d) {
                        firstYomi = ut_test::Text(d, 1132);
                        Picture(d, L"dicutil_list_delete");
                        Click(d, 6);
                      }},
                     {L"一覧編集 単語の削除",
                      [&](HWND d) {
                        secondYomi = ut_test::Text(d, 1132);
                        Click(d, 7);
                      }}},
                    [&] { Press(1048); }));
  EXPECT_EQ(firstYomi, L"ア");
  EXPECT_EQ(secondYomi, L"イ");
  ASSERT_EQ(page_->ShownRows().size(), 5u);
  EXPECT_EQ(page_->ShownRows()[0], W("ｲ", u"語２"));
}

TEST_F(ListEditDlgTest, TheCommentDialogAddsACommentAndTheRowShowsIt) {
  Add({W("ｱｻ", u"朝")});
  Search(dicPath_, L"", true);
  ASSERT_EQ(page_->ShownRows().size(), 1u);
  EXPECT_EQ(page_->ShownRows()[0].comment, 0);
  SelectRows({0});
  int rowsAtStart = -1, rowsAfterAdd = -1;
  ASSERT_TRUE(Drive({{L"単語ｺﾒﾝﾄ編集",
                      [&](HWND d) {
                        rowsAtStart = int(SendMessageW(GetDlgItem(d, 1033), LB_GETCOUNT, 0, 0));
                        SetDlgItemTextW(d, 1029, L"早い時間");
                        SetDlgItemTextW(d, 1014, L"あさ");
                        Click(d, IDOK);  // ｺﾒﾝﾄ追加
                      }},
                     {L"単語ｺﾒﾝﾄ編集",
                      [&](HWND d) {
                        rowsAfterAdd = int(SendMessageW(GetDlgItem(d, 1033), LB_GETCOUNT, 0, 0));
                        Picture(d, L"dicutil_word_comment");
                        Click(d, 1110);  // 登録
                      }}},
                    [&] { Press(1110); }));
  EXPECT_EQ(rowsAtStart, 1);   // the empty row only
  EXPECT_EQ(rowsAfterAdd, 2);  // the comment and the empty row
  ASSERT_EQ(page_->ShownRows().size(), 1u);
  EXPECT_EQ(page_->ShownRows()[0].comment, 1);  // the row now shows "#"
  Picture(host_, L"dicutil_page_list_edit_comment");
}

}  // namespace
}  // namespace ovra::dicutil
