#pragma once
// What the window logic (TForm1) needs from its window. app/win32/ implements it
// with real controls; the unit tests use a fake that records what was shown and
// answers the dialogs from a script.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace k482 {

// Outer top-left corner of the window in screen pixels.
struct WindowPosition {
  int32_t left = 0;
  int32_t top = 0;
};

class FormView {
 public:
  enum class Check { Texts, Blocks };  // CheckBox1 "文字を集計", CheckBox2 "ブロック名を集計"
  // The icon of a message: what went well, what the user should look at, what failed.
  enum class MessageKind { Information, Warning, Error };

  virtual ~FormView() = default;

  // --- ListBox1: the spec-list files, one full path per item, unsorted ---------
  virtual int32_t ListCount() const = 0;
  virtual std::u16string ListItem(int32_t index) const = 0;
  virtual void AddListItem(std::u16string_view text) = 0;
  virtual void DeleteListItem(int32_t index) = 0;
  virtual void ClearList() = 0;
  // Index of the selected item; -1 when none is selected.
  virtual int32_t SelectedListItem() const = 0;

  // --- check boxes ------------------------------------------------------------
  virtual bool IsChecked(Check box) const = 0;
  virtual void SetChecked(Check box, bool checked) = 0;
  // Gives the keyboard focus to the box.
  virtual void FocusCheck(Check box) = 0;

  // --- LabelM and Memo1 ---------------------------------------------------------
  // Shows the status text and paints it at once: the job that follows keeps the
  // message loop from painting.
  virtual void SetStatus(std::u16string_view text) = 0;
  // Replaces the table's contents with these lines (hidden while it is filled).
  virtual void SetTable(std::span<const std::u16string> lines) = 0;
  // Puts one table on the clipboard in both of its formats at once: text as Unicode
  // text, html as the data of the registered "HTML Format" (UTF-8, its header's
  // offsets already counted). False when it could not: another program holds the
  // clipboard, or memory ran out; then neither format is promised to be there.
  virtual bool CopyToClipboard(std::u16string_view text, std::string_view html) = 0;

  // --- dialogs (captioned with the application title) ---------------------------
  // OpenDialog1 started in initialDir: the chosen file's full path, or nothing
  // when the user cancelled.
  virtual std::optional<std::u16string> RunOpenDialog(std::u16string_view initialDir) = 0;
  // A message with one OK button and the icon of its kind.
  virtual void ShowMessage(std::u16string_view text, MessageKind kind) = 0;
  // A Yes/No question, Yes the default and No also answering Esc; true for Yes.
  virtual bool Confirm(std::u16string_view text) = 0;

  // --- the window ------------------------------------------------------------------
  virtual WindowPosition GetPosition() const = 0;
  virtual void SetPosition(WindowPosition position) = 0;
  // Asks the window to close. The window then calls TForm1::FormClose, once.
  virtual void Close() = 0;
};

}  // namespace k482
