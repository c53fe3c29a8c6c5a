#include "platform/overrides.h"

#include <atomic>

#include "platform/platform.h"

namespace k482::platform {

namespace {

// -1 means "ask the platform".
std::atomic<int> decimalOverride{-1};
std::atomic<int> escOverride{-1};
std::atomic<int> failingWrites{0};
std::atomic<size_t> bytesBeforeWriteFailure{0};

}  // namespace

std::optional<char16_t> ForcedDecimalSeparator() {
  const int forced = decimalOverride.load();
  if (forced < 0) return std::nullopt;
  return static_cast<char16_t>(forced);
}

std::optional<bool> ForcedEscState() {
  const int forced = escOverride.load();
  if (forced < 0) return std::nullopt;
  return forced == 1;
}

std::optional<size_t> TakeInjectedWriteFailure() {
  int pending = failingWrites.load();
  while (pending > 0) {
    if (failingWrites.compare_exchange_weak(pending, pending - 1)) {
      return bytesBeforeWriteFailure.load();
    }
  }
  return std::nullopt;
}

void OverrideDecimalSeparator(std::optional<char16_t> separator) {
  decimalOverride.store(separator ? static_cast<int>(*separator) : -1);
}

void OverrideEscState(std::optional<bool> down) {
  escOverride.store(down ? (*down ? 1 : 0) : -1);
}

void OverrideWriteFailure(int count, size_t bytesBeforeFailure) {
  bytesBeforeWriteFailure.store(bytesBeforeFailure);
  failingWrites.store(count < 0 ? 0 : count);
}

}  // namespace k482::platform
