#pragma once
// The tool's one window, without the window system: its fields, its event handlers
// and its settings file. It reaches the controls only through FormView; app/win32/
// binds the handlers to the real window, the tests to a fake.
//
// Life: FormShow (settings read, drawing loaded from JWC_TEMP.TXT beside the
// program) → the user edits the list and ticks the boxes → Button1Click (OK) or
// Button2Click (cancel) asks the view to close → the view calls FormClose, which
// runs the parts-list job on OK and always writes the settings.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/parts_list.h"
#include "app/view.h"
#include "exchange/draw_data.h"

namespace k482 {

// Application title: the window caption and the caption of every message box.
inline constexpr std::u16string_view kAppTitle = u"k482－部品表作成";
// What the user is told when memory runs out, be it while the job runs or, before
// the window opens, while the settings are read.
inline constexpr std::u16string_view kOutOfMemory =
    u"メモリが不足しているため、部品表を作成できませんでした";

// What the window's 「バージョン情報」 tells: the program, its version and licence,
// and where the guide is (beside the program, programFolder with its separator).
std::u16string AboutText(std::u16string_view programFolder);

class TForm1 {
 public:
  // programPath is the executable's full path: the settings file and JWC_TEMP.TXT
  // live beside it.
  TForm1(FormView& view, std::u16string programPath);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // --- event handlers ---------------------------------------------------------
  // Memory running out while the settings are read throws std::bad_alloc: the
  // window then ends without writing anything, rather than run the job, and save the
  // settings, without the user's spec lists. Memory running out while the drawing is
  // read is kept for OK, which then reports it.
  void FormShow();
  void Button1Click();  // OK
  void Button2Click();  // cancel
  void Button3Click();  // ＋: add a spec-list file
  void Button4Click();  // －: remove the selected spec-list file
  // Files dropped onto ListBox1 are added as ＋ adds a chosen file; folders and
  // anything else that is no file are passed over.
  void ListBox1DropFiles(std::span<const std::u16string> paths);
  // Runs the job when OKflag is set, then frees the drawing and writes the
  // settings. Runs once; later calls do nothing. The job's last message tells how it
  // ended, with the status line cleared behind it; only a table that reached the
  // clipboard and an answer the host can read end in the paste message:
  // - JWC_TEMP.TXT was missing or could not be read when the window opened: the user
  //   is told to start the program from the CAD program; nothing is copied or written.
  // - the job fails (memory ran out while FormShow read the drawing, while the
  //   spec-list files were read or while the table was built) or the table cannot be put on
  //   the clipboard: the user is told so and JWC_TEMP.TXT is left as it was.
  // - the answer cannot be written: SaveTempFile removes the host's file where it
  //   can (the host then finds no answer at all), and the user is told that the
  //   CAD program got no answer and the drawing should be checked.
  // - spec-list files that could not be read are left out of the table, and the
  //   message names each of them.
  // Settings that cannot be written are told after that, in a message of their own.
  void FormClose();

  // --- the settings file ----------------------------------------------------------
  void OpenDatFile();
  // False when the file could not be written; the previous file is then kept. Only
  // running out of memory while the lines are built throws (std::bad_alloc).
  bool SaveDatFile();

  // --- fields -----------------------------------------------------------------------
  std::u16string DatFile;          // full path of the settings file
  bool OKflag = false;             // set only by OK; decides what closing does
  std::u16string sgpath;           // last spec-list folder, with its trailing backslash
  int32_t cb1 = 0;                 // tally text strings: 1 yes, 0 no
  int32_t cb2 = 0;                 // tally block names: 1 yes, 0 no
  TNameTally NameTally;            // the tally of the OK path (NList, NListN)
  std::unique_ptr<TDrawData> Drw;  // from FormShow to FormClose

  // The program's folder with its trailing separator (set by FormShow).
  const std::u16string& ProgramFolder() const { return programFolder_; }
  // The file dialog's start folder; it reaches sgpath only through OK.
  const std::u16string& DialogFolder() const { return dialogFolder_; }

 private:
  // How the job ended: its message and icon, and the spec-list files left out.
  struct Outcome {
    std::u16string_view text;
    FormView::MessageKind kind = FormView::MessageKind::Information;
    std::vector<std::u16string> skipped;
  };
  // The job of OK; the message that tells the user how it ended.
  Outcome RunJob();
  // The table; the spec-list files that could not be read are added to unreadable.
  std::vector<std::u16string> BuildTable(std::vector<std::u16string>& unreadable);
  void AddSpecFile(std::u16string_view path);
  int32_t FindListItem(std::u16string_view text) const;

  FormView& view_;
  std::u16string programPath_;
  std::u16string programFolder_;
  std::u16string dialogFolder_;
  TReadResult drawingRead_ = TReadResult::CannotRead;  // how FormShow read JWC_TEMP.TXT
  bool closed_ = false;
};

// --- path helpers (a separator is "\", "/" or the drive colon) -----------------------
// The folder part of path with its trailing separator; empty when path has none.
std::u16string FolderPart(std::u16string_view path);
// path with its extension (from the last "." after the last separator) replaced
// by ext; ext is appended when path has none.
std::u16string ChangeExtension(std::u16string_view path, std::u16string_view ext);

}  // namespace k482
