// SplitFields on arbitrary texts (every byte one code unit) into spans smaller and
// larger than the field count. The span is a window into a longer array whose
// entries before and after it carry guard texts: they must stay untouched. The
// count must not depend on the span, the stored fields must be the first fields of
// the text, entries at and beyond the count must keep their old texts, and the
// fields must be those of the comma-text rules written out the plain way
// (tests/support/plain_split.h).
// A split that does not end is reported by libFuzzer's timeout.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tests/support/plain_split.h"
#include "util/myfunc.h"

namespace {

using namespace k482;

constexpr size_t kGuards = 3;

std::u16string Guard(size_t i) {
  return u"guard " + std::u16string(1, static_cast<char16_t>(u'a' + i));
}
std::u16string Old(size_t i) {
  return u"old " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text =
      fuzz::Latin1(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<std::u16string> expected = test::PlainSplit(text);
  const size_t count = expected.size();

  // A span with room for every field (a text of n units has at most n + 1 fields).
  std::vector<std::u16string> large(text.size() + 2);
  for (size_t i = 0; i < large.size(); ++i) large[i] = Old(i);
  const int32_t largeCount = SplitFields(text, large);
  fuzz::Check(largeCount == static_cast<int32_t>(count),
              "count " + std::to_string(largeCount) + ", the rules give " + std::to_string(count));
  for (size_t i = 0; i < large.size(); ++i) {
    fuzz::Check(large[i] == (i < count ? expected[i] : Old(i)),
                "entry " + std::to_string(i) + " of a large span: " + fuzz::Show(large[i]));
  }

  for (const size_t spanSize : {size_t{0}, size_t{1}, size_t{2}, count > 0 ? count - 1 : 0, count,
                                count + 1, size_t{200}}) {
    std::vector<std::u16string> array(kGuards + spanSize + kGuards);
    for (size_t i = 0; i < array.size(); ++i)
      array[i] = (i < kGuards || i >= kGuards + spanSize) ? Guard(i) : Old(i);
    const std::span<std::u16string> span(array.data() + kGuards, spanSize);
    const int32_t n = SplitFields(text, span);
    fuzz::Check(n == largeCount, "count " + std::to_string(n) + " with a span of " +
                                     std::to_string(spanSize) + ", " + std::to_string(largeCount) +
                                     " with a large one");
    for (size_t i = 0; i < array.size(); ++i) {
      const bool guard = i < kGuards || i >= kGuards + spanSize;
      const size_t field = i - kGuards;
      const std::u16string& want = guard ? Guard(i) : field < count ? expected[field] : Old(i);
      fuzz::Check(array[i] == want, std::string(guard ? "guard " : "field ") + std::to_string(i) +
                                        " with a span of " + std::to_string(spanSize) + ": " +
                                        fuzz::Show(array[i]));
    }
  }
  return 0;
}
