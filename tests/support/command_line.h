// Quoting one argument of a Windows command line, for the tests and benchmarks that
// start programs with CreateProcessW or _wspawnv.
#pragma once

#include <string>
#include <string_view>

namespace k482::test {

// One argument quoted so that the child's C runtime splits it back unchanged
// (CommandLineToArgvW's rules: backslashes count only before a quote).
inline std::wstring QuoteArg(std::wstring_view arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring_view::npos) {
    return std::wstring(arg);
  }
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace k482::test
