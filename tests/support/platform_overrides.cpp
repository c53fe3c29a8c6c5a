/*
 * Writes test settings into the object that platform::Overrides() returns, with -1 or null
 * standing for no override.
 */
#include "tests/support/platform_overrides.h"

#include "platform/overrides.h"

namespace k482::test {

void OverrideDecimalSeparator(std::optional<char16_t> separator) {
  // -1 lies outside char16_t's 0 to 65535, so it cannot be mistaken for a separator.
  platform::Overrides().decimalSeparator.store(separator ? static_cast<int>(*separator) : -1);
}

void OverrideEscState(std::optional<bool> down) {
  platform::Overrides().escDown.store(down ? (*down ? 1 : 0) : -1);
}

void OverrideAnsiDecodeFirst(bool decodeFirst) {
  platform::Overrides().ansiDecodeFirst.store(decodeFirst);
}

void OverrideWriteFailure(int count, size_t bytesBeforeFailure) {
  platform::TestOverrides& overrides = platform::Overrides();
  // Stored before the count, so a new injection never starts with an old byte limit.
  overrides.bytesBeforeWriteFailure.store(bytesBeforeFailure);
  overrides.failingWrites.store(count < 0 ? 0 : count);
}

void OverrideConsoles(std::vector<std::u16string>* output, std::vector<std::u16string>* error) {
  platform::Overrides().fakeConsoles[0].store(output);
  platform::Overrides().fakeConsoles[1].store(error);
}

}  // namespace k482::test
