// Program start: common controls, the one window, and the message loop until the
// window closes. There is no command line and no other thread.

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

#include "app/form1.h"
#include "app/win32/main_window.h"

namespace {

int Run(HINSTANCE instance, int showCommand) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;
  InitCommonControlsEx(&controls);

  k482::win32::MainWindow window(instance);
  if (!window.Create()) return 1;
  window.Show(showCommand);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab, Enter (OK), Esc (cancel) and the mnemonics work as in a dialog.
    HWND main = window.Handle();
    if (main != nullptr && IsDialogMessageW(main, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int showCommand) {
  try {
    return Run(instance, showCommand);
  } catch (const std::exception&) {
    // Out of memory while the window was set up or the settings were read: nothing
    // is written, and JWC_TEMP.TXT stays as the host wrote it.
    const std::wstring text(k482::kOutOfMemory.begin(), k482::kOutOfMemory.end());
    const std::wstring title(k482::kAppTitle.begin(), k482::kAppTitle.end());
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
    return 1;
  }
}
