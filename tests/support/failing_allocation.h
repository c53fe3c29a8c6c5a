#pragma once
// Memory running out on demand. A test executable that links
// tests/support/failing_allocation.cpp gets its own operator new, which throws
// std::bad_alloc when an armed countdown reaches zero and otherwise allocates as
// usual; the countdown is shared by every thread, so a call that works on a second
// thread is counted whole.

#include <functional>

namespace k482::test {

// Makes allocation number n (0-based) of the call fail; true when it did fail,
// false when the call made fewer allocations and so ran as usual.
bool FailAllocation(long n, const std::function<void()>& call);

}  // namespace k482::test
