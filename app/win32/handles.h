#pragma once
// Small owners of Win32 handles: each frees its handle once, on every way out.

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <string_view>
#include <utility>

namespace k482::win32 {

// Owns one handle of type H; Free releases it.
template <typename H, void (*Free)(H)>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(H handle) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  H get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Gives the handle up without freeing it.
  H Release() { return std::exchange(handle_, nullptr); }
  void Reset(H handle = nullptr) {
    if (handle_ != nullptr) Free(handle_);
    handle_ = handle;
  }

 private:
  H handle_ = nullptr;
};

inline void FreeFont(HFONT font) {
  DeleteObject(font);
}
inline void FreeBrush(HBRUSH brush) {
  DeleteObject(brush);
}
inline void FreeIcon(HICON icon) {
  DestroyIcon(icon);
}
inline void FreeWindow(HWND window) {
  DestroyWindow(window);
}
inline void FreeGlobal(HGLOBAL memory) {
  GlobalFree(memory);
}
inline void FreeLibraryModule(HMODULE module) {
  FreeLibrary(module);
}
inline void FreeDrop(HDROP drop) {
  DragFinish(drop);
}

using FontHandle = UniqueHandle<HFONT, FreeFont>;
using BrushHandle = UniqueHandle<HBRUSH, FreeBrush>;
using IconHandle = UniqueHandle<HICON, FreeIcon>;
using WindowHandle = UniqueHandle<HWND, FreeWindow>;
using GlobalHandle = UniqueHandle<HGLOBAL, FreeGlobal>;
using ModuleHandle = UniqueHandle<HMODULE, FreeLibraryModule>;
using DropHandle = UniqueHandle<HDROP, FreeDrop>;

// A function of a system library that older Windows versions lack, or nullptr:
// looked up by name, so that the program still starts without it.
template <typename Fn>
Fn SystemFunction(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Texts between the product's UTF-16 strings and Win32's wide strings (both are
// UTF-16 code units on Windows).
inline std::wstring Wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}
inline std::u16string Utf16(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

// The whole text of a window.
inline std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace k482::win32
