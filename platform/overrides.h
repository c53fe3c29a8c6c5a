#pragma once
// The test overrides of the platform seam, shared by both implementations.

#include <cstddef>
#include <optional>

namespace k482::platform {

std::optional<char16_t> ForcedDecimalSeparator();
std::optional<bool> ForcedEscState();
// When a write failure is pending, takes it and tells how many bytes the failing
// write is to put down first.
std::optional<size_t> TakeInjectedWriteFailure();

}  // namespace k482::platform
