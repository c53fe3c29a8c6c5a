#pragma once
// The tests' replacements of the platform seam's answers: the regional decimal
// separator, the Esc key's state, failures of WriteFileAtomic and the consoles. Test-only (the
// k482_test_support library); a program on the libraries has no such switch.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace k482::test {

// Replace the regional decimal separator and the Esc state; std::nullopt returns to
// the platform's answer.
void OverrideDecimalSeparator(std::optional<char16_t> separator);
void OverrideEscState(std::optional<bool> down);
// Take the ANSI code page's byte rule as unknown (platform::AnsiByteRule), so that
// readers decode ANSI text before cutting it; false returns to the platform's rule.
void OverrideAnsiDecodeFirst(bool decodeFirst);
// The same for the life of the object.
class ScopedAnsiDecodeFirst {
 public:
  explicit ScopedAnsiDecodeFirst(bool decodeFirst) { OverrideAnsiDecodeFirst(decodeFirst); }
  ~ScopedAnsiDecodeFirst() { OverrideAnsiDecodeFirst(false); }
  ScopedAnsiDecodeFirst(const ScopedAnsiDecodeFirst&) = delete;
  ScopedAnsiDecodeFirst& operator=(const ScopedAnsiDecodeFirst&) = delete;
};
// The next `count` calls of WriteFileAtomic fail after writing `bytesBeforeFailure`
// bytes of the temporary file; 0 ends the injection.
void OverrideWriteFailure(int count, size_t bytesBeforeFailure = 0);
// Standard output and standard error taken for consoles: each piece the console path
// writes (each WriteConsoleW call) is appended to output or error. Null ends it.
void OverrideConsoles(std::vector<std::u16string>* output, std::vector<std::u16string>* error);

}  // namespace k482::test
