#pragma once
// The window is designed in pixels at 96 dots per inch. These helpers turn the
// design's figures into pixels at a window's dots per inch, so that the layout and
// the font keep their proportions on a 144-DPI screen as on a 96-DPI one.

#include <windows.h>

namespace k482::win32 {

inline constexpr UINT kDesignDpi = 96;

// A rectangle of the design: left, top, width and height at 96 DPI.
struct DesignRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

inline int Scaled(int designPixels, UINT dpi) {
  return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// The edges are scaled, not the sizes, so that controls that touch in the design
// still touch and never overlap after rounding.
inline RECT Scaled(const DesignRect& place, UINT dpi) {
  return {Scaled(place.left, dpi), Scaled(place.top, dpi), Scaled(place.left + place.width, dpi),
          Scaled(place.top + place.height, dpi)};
}

// The window's dots per inch (GetDpiForWindow where Windows has it, which is from
// Windows 10 on; before, the screen's).
UINT WindowDpi(HWND window);

// The outer size of a window with this style whose client area is client.
SIZE FrameSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace k482::win32
