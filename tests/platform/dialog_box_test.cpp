// Dialog boxes: what the procedure sees of a modal dialog, edit controls that
// count CP932 bytes against their limit, and the fake host's scripted answers
// and records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_box.h"
#include "platform/fake/fake_dialog_host.h"

namespace {

using namespace plat;

DialogTemplate OneEdit() {
  return DialogTemplate{
      "cap", "face",
      9,     100,
      40,    {{DialogControl::kEdit, 7, "", 0, 0, 90, 14}, {DialogControl::kButton, IDOK, "OK", 0, 20, 40, 14}}};
}

// What a procedure was sent, and how it answers: it sets the edit up on
// WM_INITDIALOG and ends the dialog on OK and CANCEL.
struct Seen {
  std::vector<UINT> messages;
  LPARAM initParam = 0;
  std::size_t limit = 4;
  bool endAtInit = false;
};
Seen* seen = nullptr;

INT_PTR Proc(HDLG dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  seen->messages.push_back(message == WM_COMMAND ? 0x10000u + LOWORD(wParam) : message);
  HDLGITEM edit = GetDlgItem(dialog, 7);
  if (message == WM_INITDIALOG) {
    seen->initParam = lParam;
    SendMessage(edit, EM_LIMITTEXT, seen->limit, 0);
    SetFocus(edit);
    HIMC context = ImmGetContext(edit);
    ImmSetOpenStatus(context, 1);
    ImmReleaseContext(edit, context);
    if (seen->endAtInit) EndDialog(dialog, 5);
    return 0;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    HIMC context = ImmGetContext(edit);
    ImmSetOpenStatus(context, 0);
    ImmReleaseContext(edit, context);
    EndDialog(dialog, LOWORD(wParam));
    return 1;
  }
  return 0;
}

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() { seen = &seen_; }
  ~DialogTest() override { seen = nullptr; }
  INT_PTR Run(LPARAM param = 0) { return DialogBoxParam(nullptr, OneEdit(), nullptr, Proc, param); }
  Seen seen_;
  ScopedFakeDialogHost host_;
};

TEST_F(DialogTest, TheProcedureSetsUpTheDialogAndEndsItOnACommand) {
  host_->QueueAnswer({"ab", DialogAnswer::kReturn});
  EXPECT_EQ(Run(42), IDOK);
  EXPECT_EQ(seen_.initParam, 42);
  EXPECT_EQ(seen_.messages, (std::vector<UINT>{WM_INITDIALOG, 0x10000u + IDOK}));
  ASSERT_EQ(host_->dialogs().size(), 1u);
  const RecordedDialog& d = host_->dialogs()[0];
  EXPECT_EQ(d.caption, "cap");
  EXPECT_EQ(d.focusId, 7);
  EXPECT_EQ(d.text, "ab");
  EXPECT_TRUE(d.inputOpenShown);
  EXPECT_FALSE(d.inputOpenAfter);
  EXPECT_EQ(d.rect, (RECT{0, 0, 150, 60}));  // 100 x 40 dialog units
}

TEST_F(DialogTest, EveryWayOutButOkAndReturnIsCancel) {
  const std::pair<DialogAnswer::Exit, INT_PTR> cases[] = {{DialogAnswer::kOk, IDOK},
                                                          {DialogAnswer::kReturn, IDOK},
                                                          {DialogAnswer::kCancel, IDCANCEL},
                                                          {DialogAnswer::kEscape, IDCANCEL},
                                                          {DialogAnswer::kClose, IDCANCEL}};
  for (const auto& [exit, result] : cases) {
    host_->QueueAnswer({"", exit});
    EXPECT_EQ(Run(), result) << exit;
  }
  EXPECT_EQ(Run(), IDCANCEL) << "no answer queued";
}

TEST_F(DialogTest, EditsCountBytesAndRefuseWhatDoesNotFit) {
  const struct {
    std::string typed;
    std::size_t limit;
    std::string kept;
  } cases[] = {
      {"abcdef", 4, "abcd"},
      {"abc\x82\xA0", 4, "abc"},  // the double-byte character needs two
      {"ab\x82\xA0"
       "c",
       4, "ab\x82\xA0"},  // and fits at the end
      {"abc\x82\xA0"
       "d",
       4, "abcd"},              // a later character that fits still goes in
      {"abcdef", 0, "abcdef"},  // no limit
  };
  for (const auto& c : cases) {
    seen_.limit = c.limit;
    host_->QueueAnswer({c.typed, DialogAnswer::kOk});
    Run();
    EXPECT_EQ(host_->dialogs().back().text, c.kept) << c.typed;
  }
}

TEST_F(DialogTest, ADialogEndedAtItsStartIsNotShown) {
  seen_.endAtInit = true;
  EXPECT_EQ(Run(), 5);
  EXPECT_TRUE(host_->dialogs().empty());
}

TEST(DialogBox, WithoutAHostEveryDialogIsCancelled) {
  Seen s;
  seen = &s;
  EXPECT_EQ(DialogBoxParam(nullptr, OneEdit(), nullptr, Proc, 0), IDCANCEL);
  seen = nullptr;
}

TEST(DialogBox, ErasingTakesOffWholeCharacters) {
  Seen s;
  seen = &s;
  DialogWindow dialog(OneEdit(), nullptr, Proc, 0);
  HDLGITEM edit = GetDlgItem(&dialog, 7);
  SetFocus(edit);
  // 0x81 0x81 is one character whose trail byte could be a lead byte.
  SetDlgItemText(&dialog, 7, "a\x81\x81\x81\x81");
  dialog.EraseCharacter();
  EXPECT_EQ(edit->text, "a\x81\x81");
  dialog.EraseCharacter();
  dialog.EraseCharacter();
  dialog.EraseCharacter();
  EXPECT_EQ(edit->text, "");
  char small[3];
  SetDlgItemText(&dialog, 7, "abcd");
  EXPECT_EQ(GetDlgItemText(&dialog, 7, small, sizeof small), 2u);
  EXPECT_STREQ(small, "ab");
  seen = nullptr;
}

}  // namespace
