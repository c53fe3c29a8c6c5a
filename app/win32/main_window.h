#pragma once
// The tool's one window on Win32: real controls laid out in pixels (the layout
// does not follow the screen's dots per inch), bound to TForm1's handlers. The
// window implements FormView for TForm1.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "app/form1.h"
#include "app/view.h"
#include "app/win32/handles.h"

namespace k482::win32 {

class MainWindow final : public FormView {
 public:
  explicit MainWindow(HINSTANCE instance);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window and its controls, hidden. False when Windows refused.
  bool Create();
  // Runs FormShow, then shows the window with the start-up show command.
  void Show(int showCommand);
  HWND Handle() const { return window_; }

  // --- FormView --------------------------------------------------------------
  int32_t ListCount() const override;
  std::u16string ListItem(int32_t index) const override;
  void AddListItem(std::u16string_view text) override;
  void DeleteListItem(int32_t index) override;
  void ClearList() override;
  int32_t SelectedListItem() const override;
  bool IsChecked(Check box) const override;
  void SetChecked(Check box, bool checked) override;
  void FocusCheck(Check box) override;
  void SetStatus(std::u16string_view text) override;
  void SetTable(std::span<const std::u16string> lines) override;
  void CopyToClipboard(std::u16string_view text) override;
  std::optional<std::u16string> RunOpenDialog(std::u16string_view initialDir) override;
  void ShowMessage(std::u16string_view text) override;
  bool Confirm(std::u16string_view text) override;
  WindowPosition GetPosition() const override;
  void SetPosition(WindowPosition position) override;
  void Close() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  HWND AddControl(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int x,
                  int y, int width, int height, int id);
  void AddHint(HWND tool, const wchar_t* text);
  void FitToText(HWND label);
  void OnCommand(int id, int code);
  void CloseNow();
  void Paint();
  HWND CheckBox(Check box) const { return box == Check::Texts ? checkBox1_ : checkBox2_; }

  HINSTANCE instance_;
  HWND window_ = nullptr;  // destroyed by its own WM_CLOSE handling
  FontHandle font_;
  BrushHandle background_;
  IconHandle icon_;
  IconHandle smallIcon_;
  WindowHandle tooltip_;
  HWND labelM_ = nullptr;
  HWND listBox1_ = nullptr;
  HWND checkBox1_ = nullptr;
  HWND checkBox2_ = nullptr;
  HWND memo1_ = nullptr;
  HWND focusBeforeDeactivation_ = nullptr;
  bool closing_ = false;
  std::unique_ptr<TForm1> form_;
};

}  // namespace k482::win32
