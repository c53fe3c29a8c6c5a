#pragma once
// What the tests put in place of the platform's own answers, read by both
// implementations of the seam. Internal to the library and never installed: the
// tests set it through tests/support/platform_overrides.h; the product never does, so
// there every answer is the platform's.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace k482::platform {

// The only mutable globals of the seam.
struct TestOverrides {
  std::atomic<int> decimalSeparator{-1};           // the separator's code unit; -1: the platform's
  std::atomic<int> escDown{-1};                    // 1 down, 0 up; -1: the key's own state
  std::atomic<bool> ansiDecodeFirst{false};        // the ANSI byte rule taken as unknown
  std::atomic<int> failingWrites{0};               // calls of WriteFileAtomic still to fail
  std::atomic<size_t> bytesBeforeWriteFailure{0};  // what a failing write puts down first
  // Fake consoles of standard output [0] and standard error [1]: each piece written
  // to the console is appended; null: the stream's own.
  std::atomic<std::vector<std::u16string>*> fakeConsoles[2] = {nullptr, nullptr};
};
TestOverrides& Overrides();

std::optional<char16_t> ForcedDecimalSeparator();
std::optional<bool> ForcedEscState();
// AnsiByteRule with the override applied: rule, or kDecodeFirst when forced.
const AnsiBytes& AnsiByteRuleOr(const AnsiBytes& rule);
// When a write failure is pending, takes it and tells how many bytes the failing
// write is to put down first.
std::optional<size_t> TakeInjectedWriteFailure();
// The fake console in place of the stream's, or null.
std::vector<std::u16string>* FakeConsole(StdStream stream);

}  // namespace k482::platform
