#pragma once
// A fake of the window's widgets for the tests of TForm1: records what the window was
// told and answers the dialogs from queues; a dialog nobody expected fails the test.

#include <gtest/gtest.h>

#include <deque>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/view.h"
#include "tests/support/test_support.h"

namespace k482::test {

// Records what the window was told and answers the dialogs from queues. Every
// visible effect is also appended to events, so that tests can check the order.
class FakeView : public FormView {
 public:
  std::vector<std::u16string> items;
  int32_t selected = -1;
  bool texts = false;
  bool blocks = false;
  WindowPosition position{-1, -1};
  std::vector<std::u16string> statuses;
  std::vector<std::u16string> table;
  std::optional<std::u16string> clipboard;
  std::optional<std::string> clipboardHtml;  // the "HTML Format" data handed over with it
  std::vector<std::u16string> messages;
  std::vector<MessageKind> messageKinds;  // the icon of each message
  std::vector<std::u16string> questions;
  std::vector<std::u16string> dialogFolders;  // the start folder of each dialog run
  std::deque<std::optional<std::u16string>> dialogAnswers;
  std::deque<bool> confirmAnswers;
  int32_t closeRequests = 0;
  std::optional<Check> focused;
  std::vector<std::string> events;
  // Faults: the table cannot be shown (the job throws this), the clipboard is held
  // by another program.
  std::exception_ptr tableFailure;
  bool clipboardHeld = false;

  int32_t ListCount() const override { return static_cast<int32_t>(items.size()); }
  std::u16string ListItem(int32_t index) const override { return items.at(index); }
  void AddListItem(std::u16string_view text) override { items.emplace_back(text); }
  void DeleteListItem(int32_t index) override {
    items.erase(items.begin() + index);
    selected = -1;
  }
  void ClearList() override {
    items.clear();
    selected = -1;
  }
  int32_t SelectedListItem() const override { return selected; }

  bool IsChecked(Check box) const override { return box == Check::Texts ? texts : blocks; }
  void SetChecked(Check box, bool checked) override {
    (box == Check::Texts ? texts : blocks) = checked;
  }
  void FocusCheck(Check box) override { focused = box; }

  void SetStatus(std::u16string_view text) override {
    statuses.emplace_back(text);
    events.push_back("status " + U8(text));
  }
  void SetTable(std::span<const std::u16string> lines) override {
    if (tableFailure) std::rethrow_exception(tableFailure);
    table.assign(lines.begin(), lines.end());
    events.push_back("table");
  }
  bool CopyToClipboard(std::u16string_view text, std::string_view html) override {
    if (clipboardHeld) return false;
    clipboard = std::u16string(text);
    clipboardHtml = std::string(html);
    events.push_back("clipboard");
    return true;
  }

  std::optional<std::u16string> RunOpenDialog(std::u16string_view initialDir) override {
    dialogFolders.emplace_back(initialDir);
    if (dialogAnswers.empty()) ADD_FAILURE() << "unexpected file dialog";
    if (dialogAnswers.empty()) return std::nullopt;
    auto answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
  }
  void ShowMessage(std::u16string_view text, MessageKind kind) override {
    messages.emplace_back(text);
    messageKinds.push_back(kind);
    events.push_back("message " + U8(text));
  }
  bool Confirm(std::u16string_view text) override {
    questions.emplace_back(text);
    if (confirmAnswers.empty()) ADD_FAILURE() << "unexpected confirmation";
    if (confirmAnswers.empty()) return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
  }

  WindowPosition GetPosition() const override { return position; }
  void SetPosition(WindowPosition p) override { position = p; }
  void Close() override { ++closeRequests; }
};

}  // namespace k482::test
