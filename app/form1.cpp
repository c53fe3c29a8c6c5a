#include "app/form1.h"

#include <exception>
#include <utility>
#include <vector>

#include "app/html_table.h"
#include "app/settings_file.h"
#include "util/myfunc.h"
#include "util/version.h"

namespace k482 {

namespace {

constexpr std::u16string_view kTempFileName = u"JWC_TEMP.TXT";
constexpr std::u16string_view kNothingToTally = u"集計対象がありません";
constexpr std::u16string_view kPasteNow = u"表計算ソフト等で[貼り付け]を行って下さい";
constexpr std::u16string_view kStatusTally = u"データを取得中です";
constexpr std::u16string_view kStatusSort = u"文字名・ブロック名の並べ替え処理中です";
constexpr std::u16string_view kStatusTable = u"データ生成中です";
constexpr std::u16string_view kCopyFailed =
    u"部品表をクリップボードにコピーできませんでした。"
    u"他のソフトがクリップボードを使っていないか確認して、もう一度実行して下さい";
constexpr std::u16string_view kCaseMappingFailed =
    u"文字の大文字・小文字の変換ができないため、部品表を作成できませんでした";
constexpr std::u16string_view kNoExchangeFile =
    u"CAD から渡されるデータ（JWC_TEMP.TXT）が無いか読み込めないため、"
    u"部品表を作成できませんでした。k482 は CAD から起動して下さい";
constexpr std::u16string_view kAnswerNotWritten =
    u"CAD に返すデータ（JWC_TEMP.TXT）を書き込めなかったため、CAD に結果を返せませんでした。"
    u"CAD で図面が変わっていないか確認して下さい。"
    u"k482 のフォルダーが書き込み禁止になっていないか、"
    u"他のソフトが JWC_TEMP.TXT を開いていないかも確認して下さい"
    u"（部品表はクリップボードにコピーしてあります）";
constexpr std::u16string_view kSkippedSpecLists =
    u"次の諸元リストファイルは見つからないか読み込めないため、部品表に含めていません。";
constexpr std::u16string_view kSettingsNotSavedBefore = u"設定ファイル[";
constexpr std::u16string_view kSettingsNotSavedAfter =
    u"]に書き込めなかったため、諸元ファイルリストとチェックの状態は保存されませんでした。"
    u"k482 のフォルダーが書き込み禁止になっていないか確認して下さい";

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/' || c == u':';
}

// Whole texts equal with letter case ignored in the user's locale, the way the
// list box's exact-string search compares its items.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  try {
    return UpperText(a) == UpperText(b);
  } catch (const std::exception&) {
    return false;  // the locale refused the mapping: only exact texts are equal
  }
}

// What the user is told when the job throws. Besides a lack of memory only the
// locale's upper-casing of the match keys can fail in the window's job.
std::u16string_view JobFailureText(const std::exception& failure) {
  return JobFailureOf(failure) == JobFailure::CaseMapping ? kCaseMappingFailed : kOutOfMemory;
}

}  // namespace

std::u16string AboutText(std::u16string_view programFolder) {
  std::u16string text(kAppTitle);
  text += u'\n';
  text += u"バージョン";
  text += u' ';
  for (const char c : std::string_view(kVersion)) text += static_cast<char16_t>(c);
  text += u'\n';
  text += u"ライセンス：MIT License（LICENSE.txt）";
  text += u'\n';
  text += u'\n';
  text += u"使い方は次の説明書をご覧下さい。";
  text += u'\n';
  text += programFolder;
  text += u"使い方.html";
  return text;
}

std::u16string FolderPart(std::u16string_view path) {
  size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  return std::u16string(path.substr(0, end));
}

std::u16string ChangeExtension(std::u16string_view path, std::u16string_view ext) {
  size_t i = path.size();
  while (i > 0 && !IsSeparator(path[i - 1]) && path[i - 1] != u'.') --i;
  std::u16string result;
  if (i > 0 && path[i - 1] == u'.') {
    result.assign(path.substr(0, i - 1));
  } else {
    result.assign(path);
  }
  result += ext;
  return result;
}

TForm1::TForm1(FormView& view, std::u16string programPath)
    : view_(view), programPath_(std::move(programPath)) {}

TForm1::~TForm1() = default;

void TForm1::FormShow() {
  programFolder_ = FolderPart(programPath_);
  DatFile = ChangeExtension(programPath_, u".dat");
  OpenDatFile();
  view_.SetStatus(u"");
  OKflag = false;
  Drw = std::make_unique<TDrawData>();
  // How the reading ended is kept for OK: a file that is missing or cannot be read,
  // and memory running out (a drawing read in part would give a table that lacks
  // its rest), are told then instead of a table.
  drawingRead_ = Drw->OpenTempFileResult(programFolder_ + std::u16string(kTempFileName));
  Drw->S_Init();
  dialogFolder_ = sgpath;
  view_.SetChecked(FormView::Check::Texts, cb1 != 0);
  view_.SetChecked(FormView::Check::Blocks, cb2 != 0);
}

void TForm1::Button1Click() {
  sgpath = dialogFolder_;
  cb1 = view_.IsChecked(FormView::Check::Texts) ? 1 : 0;
  cb2 = view_.IsChecked(FormView::Check::Blocks) ? 1 : 0;
  if (cb1 == 1 || cb2 == 1) {
    OKflag = true;
    view_.Close();
    return;
  }
  view_.ShowMessage(kNothingToTally, FormView::MessageKind::Warning);
  view_.FocusCheck(FormView::Check::Texts);
}

void TForm1::Button2Click() {
  OKflag = false;
  view_.Close();
}

void TForm1::Button3Click() {
  if (dialogFolder_.empty()) dialogFolder_ = programFolder_;
  const std::optional<std::u16string> chosen = view_.RunOpenDialog(dialogFolder_);
  if (!chosen) return;
  dialogFolder_ = FolderPart(*chosen);
  AddSpecFile(*chosen);
}

void TForm1::ListBox1DropFiles(std::span<const std::u16string> paths) {
  for (const std::u16string& path : paths) {
    if (FileThere(path)) AddSpecFile(path);
  }
}

void TForm1::AddSpecFile(std::u16string_view path) {
  if (FindListItem(path) < 0) view_.AddListItem(path);
}

void TForm1::Button4Click() {
  if (view_.ListCount() == 0) return;
  const int32_t selected = view_.SelectedListItem();
  if (selected < 0) return;
  const std::u16string question = u"諸元ファイルリストからファイル[" + view_.ListItem(selected) +
                                  u"]を除去します。よろしいですか？";
  if (view_.Confirm(question)) view_.DeleteListItem(selected);
}

void TForm1::FormClose() {
  if (closed_) return;
  closed_ = true;
  if (OKflag && Drw) {
    const Outcome outcome = RunJob();
    view_.SetStatus(u"");  // no stage of the job stands behind its end
    if (outcome.skipped.empty()) {
      view_.ShowMessage(outcome.text, outcome.kind);
    } else {
      // The table lacks these files' rows: said before whatever else ends the job.
      std::u16string text(kSkippedSpecLists);
      for (const std::u16string& path : outcome.skipped) text += u"\n" + path;
      text += u"\n\n";
      text += outcome.text;
      view_.ShowMessage(text, outcome.kind);
    }
  }
  Drw.reset();
  if (!SaveDatFile()) {
    view_.ShowMessage(
        std::u16string(kSettingsNotSavedBefore) + DatFile + std::u16string(kSettingsNotSavedAfter),
        FormView::MessageKind::Warning);
  }
}

// Nothing reaches the host unless the table reached the clipboard: a failure up
// to the copy, or the copy itself, leaves JWC_TEMP.TXT as the host wrote it, and
// the user is never told to paste what was not copied, nor when the host got no
// answer. Without the host's file there is no job: the clipboard keeps what it held.
// Nothing here allocates after the answer is written, so that running out of memory
// cannot report a failure once the host has its answer.
TForm1::Outcome TForm1::RunJob() {
  using Kind = FormView::MessageKind;
  if (drawingRead_ == TReadResult::OutOfMemory) return {kOutOfMemory, Kind::Error, {}};
  if (drawingRead_ != TReadResult::Read) return {kNoExchangeFile, Kind::Warning, {}};
  try {
    Outcome outcome;
    const std::vector<std::u16string> table = BuildTable(outcome.skipped);
    // The two commands only fill the buffer; taking them before the copy keeps a
    // failure in them from following a copy that already happened.
    Drw->S_LGrp(Drw->CurLGrp);
    Drw->S_Lay(Drw->CurLay);
    if (!view_.CopyToClipboard(ClipboardText(table), HtmlClipboardData(table))) {
      return {kCopyFailed, Kind::Error, {}};
    }
    if (!Drw->SaveTempFile(programFolder_ + std::u16string(kTempFileName))) {
      outcome.text = kAnswerNotWritten;
      outcome.kind = Kind::Error;
    } else {
      outcome.text = kPasteNow;
      outcome.kind = outcome.skipped.empty() ? Kind::Information : Kind::Warning;
    }
    return outcome;
  } catch (const std::exception& failure) {
    return {JobFailureText(failure), Kind::Error, {}};
  }
}

std::vector<std::u16string> TForm1::BuildTable(std::vector<std::u16string>& unreadable) {
  view_.SetStatus(kStatusTally);
  NameTally.Clear();
  TallyNames(NameTally, *Drw, cb1 == 1, cb2 == 1);

  view_.SetStatus(kStatusSort);
  NameTally.SortNames();

  view_.SetStatus(kStatusTable);
  std::vector<std::u16string> specFiles;
  const int32_t count = view_.ListCount();
  specFiles.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) specFiles.push_back(view_.ListItem(i));
  std::vector<std::u16string> table = BuildPartsTable(NameTally, specFiles, &unreadable);
  view_.SetTable(table);
  NameTally.Release();
  return table;
}

void TForm1::OpenDatFile() {
  view_.ClearList();
  const Settings settings = ReadSettingsFile(DatFile);
  view_.SetPosition({settings.left, settings.top});
  sgpath = settings.sgpath;
  cb1 = settings.cb1;
  cb2 = settings.cb2;
  for (const std::u16string& file : settings.files) view_.AddListItem(file);
}

bool TForm1::SaveDatFile() {
  Settings settings;
  const WindowPosition position = view_.GetPosition();
  settings.left = position.left;
  settings.top = position.top;
  settings.sgpath = sgpath;
  settings.cb1 = cb1;
  settings.cb2 = cb2;
  const int32_t count = view_.ListCount();
  for (int32_t i = 0; i < count; ++i) settings.files.push_back(view_.ListItem(i));
  return WriteSettingsFile(DatFile, settings);
}

int32_t TForm1::FindListItem(std::u16string_view text) const {
  const int32_t count = view_.ListCount();
  for (int32_t i = 0; i < count; ++i) {
    if (SameIgnoringCase(view_.ListItem(i), text)) return i;
  }
  return -1;
}

}  // namespace k482
