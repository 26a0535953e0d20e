/*
 * Builds the window's controls, keeps their enabled states in step with the check boxes and runs
 * the ticked conversions when Button1 is clicked. Button1Click locks the inputs, sets up an
 * optional disk layer and calls RunSteps, which takes members, messages and files in that order
 * through steps_. Progress is reported to status_, and folders, board tables and the log line
 * count are shared through State. Errors and refused folder dialogs travel as exceptions, and the
 * layer is told how the run ended before they leave the handler.
 */
#include "app/main_form.h"

#include <initializer_list>

#include "boards/pellux_files.h"
#include "platform/codepage.h"
#include "platform/file_services.h"

using platform::Ansi;

namespace {

const char kFontName[] = "ＭＳ Ｐゴシック";

// Marks how a run that did not finish ended; the error that ended it is the one to
// report, so a failure of the mark itself is dropped.
void EndQuietly(RunDiskLayer* layer, RunEnd end) {
  // The layer is null when RunLayer is empty or made none.
  if (layer == nullptr) return;
  try {
    layer->RunEnded(end);
  } catch (const std::exception&) {
  }
}

// The boards of a table that a step converts.
int VisibleBoards(const TBoardRec* first, int count) {
  int visible = 0;
  // The comparison adds 1 for each nonzero Visible, whatever its value: 0, 1, 2 gives 2, not 3.
  for (int i = 0; i < count; ++i) visible += first[i].Visible != 0;
  return visible;
}

}  // namespace

TForm1::TForm1(ui::Application& app, const StepsFactory& make_steps)
    : ui::Form("Form1", {538, 454, 604, 456}), app_(app) {
  // Added before a caller can reach AddListener, so the log printer hears each event ahead of the
  // other listeners.
  status_.Add(&printer_);
  SetText(Ansi("ORVANE→PELLUX コンバータ Ver2.2b"));
  SetFont({Ansi(kFontName), 12, false});

  Memo1 = Add<ui::Memo>("Memo1", this, ui::Bounds{0, 0, 433, 254}, 0);
  Memo1->SetHint(Ansi("変換の進行状況を表示します。"));
  Memo1->Append(AnsiString());  // the pane starts with one empty line

  Label5 = Add<ui::Label>("Label5", this, ui::Bounds{435, 8, 168, 13});
  Label5->SetText(Ansi("ORVANE→PELLUXコンバータ"));
  Label5->SetFont({Ansi(kFontName), 13, true});
  Label6 = Add<ui::Label>("Label6", this, ui::Bounds{448, 40, 106, 12});
  Label6->SetText(Ansi("Ver2.4b　1999-08-21"));
  Label7 = Add<ui::Label>("Label7", this, ui::Bounds{448, 64, 129, 12});
  Label7->SetText(Ansi("制作：移行ツール班"));
  Label8 = Add<ui::Label>("Label8", this, ui::Bounds{439, 102, 157, 12});
  Label8->SetText(Ansi("メッセージ変換の検証："));
  Label10 = Add<ui::Label>("Label10", this, ui::Bounds{440, 116, 123, 12});
  Label10->SetText(Ansi("ボード運営者の皆さん"));
  Label9 = Add<ui::Label>("Label9", this, ui::Bounds{440, 145, 155, 12});
  Label9->SetText(Ansi("ファイル変換の試験協力："));
  Label11 = Add<ui::Label>("Label11", this, ui::Bounds{441, 159, 43, 12});
  Label11->SetText(Ansi("有志"));

  CheckBox6 = Add<ui::CheckBox>("CheckBox6", this, ui::Bounds{452, 172, 132, 17}, 6);
  CheckBox6->SetText(Ansi("ﾌｧｲﾙﾎﾞｰﾄﾞ99化ｼｽﾃﾑ"));
  Button1 = Add<ui::Button>("Button1", this, ui::Bounds{440, 192, 161, 57}, 1);
  Button1->SetText(Ansi("開　始"));
  // Start stays disabled until ApplyStartRule finds a conversion ticked.
  Button1->SetEnabled(false);

  Label1 = Add<ui::Label>("Label1", this, ui::Bounds{7, 264, 69, 12});
  Label1->SetText(Ansi("PELLUXﾌｫﾙﾀﾞ"));
  Edit1 = Add<ui::Edit>("Edit1", this, ui::Bounds{81, 260, 512, 20}, 4);
  Edit1->SetHint(Ansi("PELLUX本体の存在するフォルダ名を入れて下さい。末尾に「\\」を忘れなく。"));

  GroupBox3 = Add<ui::GroupBox>("GroupBox3", this, ui::Bounds{0, 280, 601, 57}, 5);
  GroupBox3->SetText(Ansi("IDの変換"));
  CheckBox1 = Add<ui::CheckBox>("CheckBox1", GroupBox3, ui::Bounds{12, 14, 85, 17}, 0);
  CheckBox1->SetText(Ansi("変換の実行"));
  // Bounds count from the parent's corner, not the form's: Edit3 at 58,18 in Panel1 at 157,10 in
  // GroupBox3 at 0,280 lies at 215,308 on the form.
  Panel1 = Add<ui::Panel>("Panel1", GroupBox3, ui::Bounds{157, 10, 153, 41}, 1);
  CheckBox4 = Add<ui::CheckBox>("CheckBox4", Panel1, ui::Bounds{4, 2, 133, 17}, 0);
  CheckBox4->SetText(Ansi("何ﾚﾍﾞﾙ以下で削除"));
  CheckBox4->SetEnabled(false);
  Label3 = Add<ui::Label>("Label3", Panel1, ui::Bounds{25, 23, 27, 12});
  Label3->SetText("Level");
  Label3->SetEnabled(false);
  Edit3 = Add<ui::Edit>("Edit3", Panel1, ui::Bounds{58, 18, 33, 20}, 1);
  Edit3->SetText("0");
  Edit3->SetEnabled(false);
  Panel2 = Add<ui::Panel>("Panel2", GroupBox3, ui::Bounds{315, 10, 278, 41}, 2);
  CheckBox5 = Add<ui::CheckBox>("CheckBox5", Panel2, ui::Bounds{4, 2, 213, 17}, 0);
  CheckBox5->SetText(Ansi("何月何日以降ｱｸｾｽ無しで削除"));
  CheckBox5->SetEnabled(false);
  Edit5 = Add<ui::Edit>("Edit5", Panel2, ui::Bounds{58, 18, 167, 20}, 1);
  Edit5->SetText("99/01/01 00:00:00");
  Edit5->SetEnabled(false);

  const AnsiString source_hint = Ansi("変換元のファイル群のあるフォルダ名を入れて下さい。末尾に「\\」をお忘れ無く。");
  GroupBox1 = Add<ui::GroupBox>("GroupBox1", this, ui::Bounds{1, 339, 601, 57}, 2);
  GroupBox1->SetText(Ansi("メッセージボード"));
  CheckBox2 = Add<ui::CheckBox>("CheckBox2", GroupBox1, ui::Bounds{11, 13, 86, 17}, 1);
  CheckBox2->SetText(Ansi("変換の実行"));
  Label4 = Add<ui::Label>("Label4", GroupBox1, ui::Bounds{6, 34, 66, 12});
  Label4->SetText(Ansi("変換元ﾌｫﾙﾀﾞ"));
  Label4->SetEnabled(false);
  Edit4 = Add<ui::Edit>("Edit4", GroupBox1, ui::Bounds{80, 30, 513, 20}, 0);
  Edit4->SetHint(source_hint);
  Edit4->SetEnabled(false);

  GroupBox2 = Add<ui::GroupBox>("GroupBox2", this, ui::Bounds{1, 398, 601, 56}, 3);
  GroupBox2->SetText(Ansi("ファイルボード"));
  CheckBox3 = Add<ui::CheckBox>("CheckBox3", GroupBox2, ui::Bounds{12, 11, 85, 17}, 1);
  CheckBox3->SetText(Ansi("変換の実行"));
  Label2 = Add<ui::Label>("Label2", GroupBox2, ui::Bounds{6, 32, 66, 12});
  Label2->SetText(Ansi("変換元ﾌｫﾙﾀﾞ"));
  Label2->SetEnabled(false);
  Edit2 = Add<ui::Edit>("Edit2", GroupBox2, ui::Bounds{81, 29, 512, 20}, 0);
  Edit2->SetHint(source_hint);
  Edit2->SetEnabled(false);

  // The handlers are connected once the controls exist, as one click rule touches several of them.
  // They capture this, so the form must stay at its address.
  Button1->OnClick = [this] { Button1Click(); };
  CheckBox1->OnClick = [this] { CheckBox1Click(); };
  CheckBox2->OnClick = [this] { CheckBox2Click(); };
  CheckBox3->OnClick = [this] { CheckBox3Click(); };
  CheckBox4->OnClick = [this] { CheckBox4Click(); };
  CheckBox5->OnClick = [this] { CheckBox5Click(); };

  // The factory receives the form itself and may keep it, so it is called after the controls and
  // handlers are in place.
  steps_ = make_steps(*this);
  FormCreate();
}

// steps_ is declared after State, printer_ and status_, so it is destroyed before them and the
// steps may refer to them until their own end.
TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  const AnsiString folder = platform::ProgramFolder();
  Edit1->SetText(folder);
  Edit2->SetText(folder);
  Edit4->SetText(folder);
}

void TForm1::ApplyStartRule() {
  Button1->SetEnabled(CheckBox1->Checked() || CheckBox2->Checked() || CheckBox3->Checked());
}

void TForm1::CheckBox1Click() {
  ApplyStartRule();
  if (CheckBox1->Checked()) {
    CheckBox4->SetEnabled(true);
    CheckBox5->SetEnabled(true);
  } else {
    // Unticking the members also clears the two filters, so that ticking them again starts without
    // a filter. The fields are disabled here directly, which does not depend on SetChecked raising
    // OnClick.
    CheckBox4->SetEnabled(false);
    CheckBox5->SetEnabled(false);
    CheckBox4->SetChecked(false);
    CheckBox5->SetChecked(false);
    Edit3->SetEnabled(false);
    Edit5->SetEnabled(false);
    Label3->SetEnabled(false);
  }
}

// Sets the fields of both the message and the file conversion from their boxes, which is why
// CheckBox3Click can simply call it.
void TForm1::CheckBox2Click() {
  ApplyStartRule();
  Edit4->SetEnabled(CheckBox2->Checked());
  Label4->SetEnabled(CheckBox2->Checked());
  Edit2->SetEnabled(CheckBox3->Checked());
  Label2->SetEnabled(CheckBox3->Checked());
}

void TForm1::CheckBox3Click() { CheckBox2Click(); }

void TForm1::CheckBox4Click() {
  Edit3->SetEnabled(CheckBox4->Checked());
  Label3->SetEnabled(CheckBox4->Checked());
}

void TForm1::CheckBox5Click() { Edit5->SetEnabled(CheckBox5->Checked()); }

void TForm1::Button1Click() {
  // Events can be processed during the run through ProcessMessages; with the inputs disabled, a
  // second Start or a changed folder cannot come in between.
  for (ui::Control* input :
       std::initializer_list<ui::Control*>{Button1, CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6,
                                           Edit1, Edit2, Edit3, Edit4, Edit5})
    input->SetEnabled(false);
  // Only the counter starts again; lines of an earlier run stay in the pane.
  State.LogLineCount = 0;
  State.Source.IdsExtra = CheckBox6->Checked() ? 9 : 0;
  State.Source.ForgetMembers();

  std::unique_ptr<RunDiskLayer> layer;
  // Cleared before the layer is made, so a refused run does not leave the folder of the run before
  // it.
  run_folder_.clear();
  try {
    layer = RunLayer ? RunLayer(PlanOfRun()) : nullptr;
  } catch (const RunRefused&) {
    // No step has run yet, so the inputs are given back and the operator can try again. Other
    // exceptions from the factory leave with the inputs disabled.
    app_.ShowErrorBox(Ansi("このフォルダでは別の変換か取り消しが実行中です。それが終わってから開始して下さい。"));
    GiveInputsBack();
    return;
  }
  if (layer) run_folder_ = layer->RunFolder();
  try {
    RunSteps(layer.get());
  } catch (const ui::ProgramTerminated&) {
    EndQuietly(layer.get(), RunEnd::kInterrupted);
    throw;
  } catch (...) {
    EndQuietly(layer.get(), RunEnd::kFailed);
    throw;
  }
  // Stands outside the try block: an exception from this call goes to the click dispatch and is
  // not followed by a kFailed mark.
  if (layer) layer->RunEnded(RunEnd::kFinished);
  // The layer is gone before the closing box opens and Start is enabled again, so it does not stay
  // over the disk while the operator reads the message.
  layer.reset();

  app_.ShowInformation(Ansi("変換作業を終了しました。"));
  GiveInputsBack();
}

platform::RunPlan TForm1::PlanOfRun() const {
  platform::RunPlan plan;
  plan.target = Edit1->Text();
  plan.notes = State.NotesFolder.empty() ? platform::ProgramFolder() : State.NotesFolder;
  // The members are read from the program folder, not from a field of the form. The sources are
  // listed in the order in which RunSteps takes them.
  if (CheckBox1->Checked()) plan.sources.emplace_back(RunStepWord(RunStep::kMembers), platform::ProgramFolder());
  if (CheckBox2->Checked()) plan.sources.emplace_back(RunStepWord(RunStep::kMessages), Edit4->Text());
  if (CheckBox3->Checked()) plan.sources.emplace_back(RunStepWord(RunStep::kFiles), Edit2->Text());
  return plan;
}

void TForm1::RunSteps(RunDiskLayer* layer) {
  if (CheckBox1->Checked()) {
    // The member step is announced here, while MessageStep and FileStep announce themselves. An
    // exception skips both StepEnded calls, so a step counts as ended only when its work has
    // returned.
    status_.StepStarting(RunStep::kMembers);
    steps_->IDsConv();
    steps_->SaveUserDat(Edit1->Text());
    status_.StepEnded(RunStep::kMembers);
    if (layer) layer->StepEnded(RunStepWord(RunStep::kMembers));
  }
  if (CheckBox2->Checked()) {
    MessageStep();
    status_.StepEnded(RunStep::kMessages);
    if (layer) layer->StepEnded(RunStepWord(RunStep::kMessages));
  }
  if (CheckBox3->Checked()) {
    FileStep();
    status_.StepEnded(RunStep::kFiles);
    if (layer) layer->StepEnded(RunStepWord(RunStep::kFiles));
  }
}

void TForm1::MessageStep() {
  status_.StepStarting(RunStep::kMessages);
  // Nothing is put between the two parts, so Edit1 must already end in a separator, as its hint
  // asks.
  State.MesDir = Edit1->Text() + pellux_files::kMessageFolder;
  status_.FolderCreating(State.MesDir);
  // ReportFolderFailure returns only on Retry, and the step then goes on with the board list; any
  // other answer leaves through ProgramTerminated.
  if (!platform::CreateDir(State.MesDir)) ReportFolderFailure(State.MesDir);
  // Without a board list the table holds nothing of this source, so Boards.Dat is
  // left as it is rather than overwritten with it.
  const bool listed = steps_->MESBLconv(Edit4->Text());
  // Counted with the same test as the loop below, and only after MESBLconv has had its chance to
  // fill the table.
  status_.BoardsAhead(VisibleBoards(State.Boards.MesBoards.data(), 99));
  for (int n = 1; n <= 99; ++n) {
    // Message boards are stored from element 0 and file boards from element 1: board 7 is
    // MesBoards[6] here but FileBoards[7] in FileStep.
    const TBoardRec& board = State.Boards.MesBoards[n - 1];
    if (board.Visible == 0) continue;
    status_.BoardStarting(BoardKind::kMessages, n, board.Title);
    steps_->MESconv(n, Edit4->Text());
  }
  if (listed) steps_->MBoardM(Edit1->Text());
}

void TForm1::FileStep() {
  status_.StepStarting(RunStep::kFiles);
  // Empties the pane without resetting State.LogLineCount, so lines logged by earlier steps still
  // count towards the limit in AllTracePuts.
  Memo1->Clear();
  State.FileDir = Edit1->Text() + pellux_files::kFileFolder;
  platform::CreateDir(State.FileDir);  // an existing folder is simply used
  // Both paths are put into State before the first file step is called; SaveFBoardsDat is given no
  // folder of its own.
  State.FBoardsPath = Edit1->Text() + pellux_files::kFileBoards;
  steps_->FbsRead(Edit2->Text());
  // Starts at element 1 so that the 99 records counted are those the loop visits; element 0 is no
  // board.
  status_.BoardsAhead(VisibleBoards(&State.Boards.FileBoards[1], 99));
  for (int n = 1; n <= 99; ++n) {
    const TBoardRec& board = State.Boards.FileBoards[n];
    if (board.Visible == 0) continue;
    status_.BoardStarting(BoardKind::kFiles, n, board.Title);
    steps_->FConv(n, Edit2->Text());
  }
  status_.FileBoardsSaving();
  steps_->SaveFBoardsDat();
}

// Edit3 and Edit5 come back as the click rules would leave them.
void TForm1::GiveInputsBack() {
  // Button1 needs no check of the boxes: a run starts only with one ticked, and they were disabled
  // meanwhile. The labels are left alone because the run did not disable them.
  for (ui::Control* input :
       std::initializer_list<ui::Control*>{Button1, CheckBox1, CheckBox2, CheckBox3, CheckBox6, Edit1})
    input->SetEnabled(true);
  if (CheckBox1->Checked()) {
    CheckBox4->SetEnabled(true);
    CheckBox5->SetEnabled(true);
    Edit3->SetEnabled(CheckBox4->Checked());
    Edit5->SetEnabled(CheckBox5->Checked());
  }
  if (CheckBox2->Checked()) Edit4->SetEnabled(true);
  if (CheckBox3->Checked()) Edit2->SetEnabled(true);
}

void TForm1::AllTracePuts(const AnsiString& text) {
  if (State.LogLineCount > 1000) {
    Memo1->Clear();
    State.LogLineCount = 0;
  }
  Memo1->Append(text);
  ++State.LogLineCount;
}

void TForm1::ProcessMessages() { app_.ProcessMessages(); }

void TForm1::ReportFolderFailure(const AnsiString& path) {
  // The fixed parts are converted once, on the first failure, and kept for later calls.
  static const AnsiString kHead = Ansi("フォルダ");
  static const AnsiString kFailed = Ansi("の作成に失敗しました。");
  static const AnsiString kAdvice = Ansi("不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。");
  const AnsiString text = kHead + path + "\n\r" + kFailed + "\n\r" + kAdvice;
  // Terminate raises ProgramTerminated, so a caller that gets control back may take the answer as
  // Retry.
  if (app_.ShowRetryError(text) != ui::DialogResult::kRetry) app_.Terminate(kFolderRefusedExitCode);
}
