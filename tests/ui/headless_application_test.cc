/*
 * Drives the application object that has no screen, with dialogs answered by a set policy and kept
 * in a record. The tests check that answers and record agree, that a failing click ends in the
 * error box while the program's end passes through, and that the message hook runs. The last one
 * checks that a streamed memo passes its texts on instead of keeping them. Each test builds its
 * own application or form, so no state carries over.
 */
#include "ui/headless/headless_application.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/errors.h"
#include "support/temp_dir.h"

namespace {

TEST(HeadlessApplication, AnswersDialogsByItsPolicyAndRecordsThem) {
  ui::HeadlessApplication app;
  EXPECT_EQ(app.ShowRetryError("a"), ui::DialogResult::kRetry);
  app.SetRetryAnswer(ui::DialogResult::kCancelled);
  EXPECT_EQ(app.ShowRetryError("b"), ui::DialogResult::kCancelled);
  // The answer set for retry boxes does not touch information boxes, which still get kOk.
  EXPECT_EQ(app.ShowInformation("c"), ui::DialogResult::kOk);
  // Set back to kRetry first, so the cancelled answer to "d" can come only from the close request.
  app.SetRetryAnswer(ui::DialogResult::kRetry);
  app.RequestClose();
  EXPECT_TRUE(app.CloseRequested());
  // After a close request every dialog is dismissed as cancelled.
  EXPECT_EQ(app.ShowRetryError("d"), ui::DialogResult::kCancelled);
  EXPECT_EQ(app.ShowInformation("e"), ui::DialogResult::kCancelled);

  const struct {
    ui::DialogKind kind;
    const char* text;
    ui::DialogResult answer;
  } kWant[] = {
      {ui::DialogKind::kRetryError, "a", ui::DialogResult::kRetry},
      {ui::DialogKind::kRetryError, "b", ui::DialogResult::kCancelled},
      {ui::DialogKind::kInformation, "c", ui::DialogResult::kOk},
      {ui::DialogKind::kRetryError, "d", ui::DialogResult::kCancelled},
      {ui::DialogKind::kInformation, "e", ui::DialogResult::kCancelled},
  };
  // Asserted so that the loop cannot index past a shorter record.
  ASSERT_EQ(app.Dialogs().size(), std::size(kWant));
  for (size_t i = 0; i < std::size(kWant); ++i) {
    SCOPED_TRACE(kWant[i].text);
    EXPECT_EQ(app.Dialogs()[i].kind, kWant[i].kind);
    EXPECT_EQ(app.Dialogs()[i].text, kWant[i].text);
    EXPECT_EQ(app.Dialogs()[i].answer, kWant[i].answer);
  }
}

TEST(HeadlessApplication, ClickShowsAFailureInTheErrorBoxAndPassesTheProgramsEnd) {
  ui::HeadlessApplication app;
  std::vector<AnsiString> shown;
  // The hook sees each text as it is shown; the comparison with ErrorBoxes below checks that the
  // record holds the same texts in the same order.
  app.OnErrorBox = [&](const AnsiString& text) { shown.push_back(text); };
  ui::Form form("F", {0, 0, 10, 10});
  auto* button = form.Add<ui::Button>("B", &form, ui::Bounds{}, 0);

  // Click turns an exception from the handler into an error box with the exception's own text and
  // returns false.
  button->OnClick = [] { throw platform::InOutError(Sj("X.DAT: 書けません")); };
  EXPECT_FALSE(app.Click(*button));
  button->OnClick = [] { throw std::runtime_error("boom"); };
  EXPECT_FALSE(app.Click(*button));
  EXPECT_EQ(shown, (std::vector<AnsiString>{Sj("X.DAT: 書けません"), "boom"}));
  EXPECT_EQ(app.ErrorBoxes(), shown);

  // Terminate leaves the handler by throwing ProgramTerminated. Click must let it pass, or the
  // program would go on after its end, and must not show it: the count of boxes stays at 2.
  button->OnClick = [&app] { app.Terminate(3); };
  try {
    app.Click(*button);
    FAIL() << "ProgramTerminated was swallowed";
  } catch (const ui::ProgramTerminated& end) {
    EXPECT_EQ(end.exit_code, 3);
  }
  EXPECT_EQ(app.ErrorBoxes().size(), 2u);
}

TEST(HeadlessApplication, ProcessMessagesRunsItsHook) {
  ui::HeadlessApplication app;
  int hooked = 0;
  app.OnProcessMessages = [&] { ++hooked; };
  app.ProcessMessages();
  app.ProcessMessages();
  EXPECT_EQ(hooked, 2);
  // The application's own count moves with the hook, one for each call.
  EXPECT_EQ(app.ProcessedCount(), 2);
}

TEST(HeadlessApplication, AStreamedMemoHandsOnEachTextAndKeepsNoLines) {
  ui::Form form("F", {0, 0, 10, 10});
  auto* memo = form.Add<ui::Memo>("M", &form, ui::Bounds{}, 0);
  // Appended before the streaming starts, so it is not handed on.
  memo->Append("before");
  std::vector<AnsiString> streamed;
  ui::StreamMemo(*memo, [&](const AnsiString& text) { streamed.push_back(text); });
  memo->Append("a\r\nb");
  memo->Clear();
  memo->Append("");
  // A text arrives whole with its line break inside, an empty text arrives too, and Clear sends
  // nothing.
  EXPECT_EQ(streamed, (std::vector<AnsiString>{"a\r\nb", ""}));
  EXPECT_TRUE(memo->Lines().empty());
}

}  // namespace
