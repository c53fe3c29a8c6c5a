/*
 * Looks up the per-window DPI functions of user32 at run time and falls back to the older calls
 * where they are absent or fail.
 */
#include "app/win32/dpi.h"

#include "app/win32/handles.h"

namespace k482::win32 {

UINT WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  if (const auto getDpi = SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow")) {
    if (const UINT dpi = getDpi(window); dpi != 0) return dpi;
  }
  HDC dc = GetDC(window);
  if (dc == nullptr) return kDesignDpi;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

SIZE FrameSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
  RECT frame{0, 0, client.cx, client.cy};
  using AdjustFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust = SystemFunction<AdjustFn>(L"user32.dll", "AdjustWindowRectExForDpi");
  if (adjust == nullptr || !adjust(&frame, style, FALSE, exStyle, dpi)) {
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
  // The frame grows outwards from a client corner at 0,0, so left and top can be negative: edges
  // -8 and 408 give a width of 416.
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace k482::win32
