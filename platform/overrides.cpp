/*
 * Turns the sentinels in one shared set of atomics into empty optionals, so the platform's own
 * answer stands unless one is forced.
 */
#include "platform/overrides.h"

namespace k482::platform {

namespace {

// Constant-initialized, so initializers in other files can already use it.
constinit TestOverrides overrides;

}  // namespace

TestOverrides& Overrides() {
  return overrides;
}

std::optional<char16_t> ForcedDecimalSeparator() {
  const int forced = Overrides().decimalSeparator.load();
  if (forced < 0) return std::nullopt;
  return static_cast<char16_t>(forced);
}

std::optional<bool> ForcedEscState() {
  const int forced = Overrides().escDown.load();
  if (forced < 0) return std::nullopt;
  return forced == 1;
}

// The result may be rule itself, so rule must outlive its use.
const AnsiBytes& AnsiByteRuleOr(const AnsiBytes& rule) {
  static constexpr AnsiBytes kDecodeFirst{};
  return Overrides().ansiDecodeFirst.load() ? kDecodeFirst : rule;
}

std::optional<size_t> TakeInjectedWriteFailure() {
  std::atomic<int>& failing = Overrides().failingWrites;
  int pending = failing.load();
  while (pending > 0) {
    // A failed exchange reloads pending, so two threads racing for a count of 1 take one failure.
    if (failing.compare_exchange_weak(pending, pending - 1)) {
      return Overrides().bytesBeforeWriteFailure.load();
    }
  }
  return std::nullopt;
}

std::vector<std::u16string>* FakeConsole(StdStream stream) {
  return Overrides().fakeConsoles[stream == StdStream::Output ? 0 : 1].load();
}

}  // namespace k482::platform
