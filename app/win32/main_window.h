#pragma once
// The tool's one window on Win32: real controls laid out from the design's 96-DPI
// figures, scaled to the window's dots per inch and laid out again when it moves to
// a screen of another one; bound to TForm1's handlers. The window implements
// FormView for TForm1.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/view.h"
#include "app/win32/controls.h"
#include "app/win32/dpi.h"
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
  bool CopyToClipboard(std::u16string_view text, std::string_view html) override;
  std::optional<std::u16string> RunOpenDialog(std::u16string_view initialDir) override;
  void ShowMessage(std::u16string_view text, MessageKind kind) override;
  bool Confirm(std::u16string_view text) override;
  WindowPosition GetPosition() const override;
  void SetPosition(WindowPosition position) override;
  void Close() override;

 private:
  struct PlacedControl {
    HWND control;
    DesignRect place;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ListBoxProc(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void AddAboutItem();
  void ShowAbout();
  template <typename Kind>
  Kind Placed(Kind control, DesignRect place);
  void AddHint(HWND tool, const wchar_t* text);
  void LayOut();
  void FitLabel1();
  void FitLabel2();
  RECT PlaceOf(HWND control) const;
  void MoveFocus(WPARAM wParam, LPARAM lParam);
  void OnDpiChanged(const RECT& suggested);
  void OnDropFiles(HDROP drop);
  void BringOntoScreen();
  void OnCommand(int id, int code);
  void CloseNow();
  void Paint();
  const CheckBox& CheckBoxOf(Check box) const {
    return box == Check::Texts ? checkBox1_ : checkBox2_;
  }

  HINSTANCE instance_;
  HWND window_ = nullptr;  // destroyed by its own WM_CLOSE handling
  UINT dpi_ = kDesignDpi;
  FontHandle font_;
  FontHandle label1Font_;  // a smaller font where the window's would cut Label1 off
  BrushHandle background_;
  IconHandle icon_;
  IconHandle smallIcon_;
  WindowHandle tooltip_;
  std::vector<PlacedControl> placed_;
  // The controls keep the form's names.
  Label label1_;
  Label label2_;
  Label labelM_;  // the status line
  ListBox listBox1_;
  CheckBox checkBox1_;
  CheckBox checkBox2_;
  TextBox memo1_;  // the table
  HWND focusBeforeDeactivation_ = nullptr;
  bool closing_ = false;
  std::unique_ptr<TForm1> form_;
};

}  // namespace k482::win32
