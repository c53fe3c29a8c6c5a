// The C interface when memory runs out. Every allocation a call makes is made to fail
// in turn: the call must answer K482X_ERR_NO_MEMORY (or succeed, when the failure was
// absorbed), never end the process, and leave a handle that works on: counts, index
// and records agreeing. (Built where the library's allocations are the program's: on
// Windows k482x.dll has an allocator of its own that no test can make fail.)

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/gen/exchange_gen.h"
#include "k482x.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

// The handle still describes one drawing: the index lists every record of every kind
// once, and the records can be made.
void ExpectConsistent(k482x_drawing* d) {
  const k482x_entity_ref* refs = nullptr;
  int32_t n = -1;
  ASSERT_EQ(k482x_entity_index(d, &refs, &n), K482X_OK);
  std::vector<int32_t> perKind(16, 0);
  for (int32_t i = 0; i < n; ++i) {
    ASSERT_GE(refs[i].kind, 1);
    ASSERT_LE(refs[i].kind, 15);
    EXPECT_EQ(refs[i].pos, perKind[static_cast<size_t>(refs[i].kind)]++);
  }
  for (int32_t kind = 1; kind <= 15; ++kind) {
    const void* records = nullptr;
    int32_t count = -1;
    ASSERT_EQ(k482x_records(d, kind, &records, &count), K482X_OK) << kind;
    EXPECT_EQ(count, perKind[static_cast<size_t>(kind)]) << kind;
  }
}

// Runs call (named what) on a fresh handle (prepared by setUp) with allocation n failing, for every
// n until the call runs through; each status must be OK or out of memory.
void SweepAllocations(const char* what, const std::function<void(k482x_drawing*)>& setUp,
                      const std::function<int32_t(k482x_drawing*)>& call) {
  SCOPED_TRACE(what);
  bool failed = true;
  int failures = 0;
  for (long n = 0; failed && n < 100000; ++n) {
    k482x_drawing* d = k482x_create();
    ASSERT_NE(d, nullptr);
    setUp(d);
    int32_t status = K482X_ERR_INTERNAL;
    failed = test::FailAllocation(n, [&] { status = call(d); });
    if (failed) {
      ++failures;
      EXPECT_TRUE(status == K482X_ERR_NO_MEMORY || status == K482X_OK) << n << ": " << status;
    } else {
      EXPECT_EQ(status, K482X_OK);
    }
    ExpectConsistent(d);
    // The handle works on after the failure.
    EXPECT_EQ(k482x_a_line(d, nullptr, 0, 0, 1, 1), K482X_OK);
    k482x_free(d);
  }
  EXPECT_GT(failures, 0);  // the call did allocate: the sweep tested something
}

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteBytes(folder_.path() / "d.txt", bench::MakeExchangeBytes(300, 3));
    path_ = test::U8(test::PathText(folder_.path() / "d.txt"));
  }
  test::TempDir folder_;
  std::string path_;
};

TEST_F(OutOfMemory, EveryCallAnswersWithItsStatus) {
  const auto none = [](k482x_drawing*) {};
  const auto read = [this](k482x_drawing* d) { ASSERT_EQ(k482x_read(d, path_.c_str()), 0); };
  SweepAllocations("read", none, [this](k482x_drawing* d) { return k482x_read(d, path_.c_str()); });
  // The records of every kind, texts converted.
  SweepAllocations("records", read, [](k482x_drawing* d) {
    for (int32_t kind = 1; kind <= 15; ++kind) {
      const void* records = nullptr;
      int32_t count = 0;
      if (const int32_t s = k482x_records(d, kind, &records, &count); s != K482X_OK) return s;
    }
    return K482X_OK;
  });
  SweepAllocations("header, current, layer", read, [](k482x_drawing* d) {
    k482x_header h;
    k482x_current c;
    k482x_layer_info l;
    int32_t s = k482x_get_header(d, &h);
    if (s == K482X_OK) s = k482x_get_current(d, &c);
    if (s == K482X_OK) s = k482x_get_layer(d, 1, 1, &l);
    return s;
  });
  SweepAllocations("walk", read, [](k482x_drawing* d) {
    return k482x_s_ent_allp(d, -1, -1, -1, -1, -1, -1, -1, 0, nullptr, nullptr);
  });
  SweepAllocations("command and its text", read, [](k482x_drawing* d) {
    const char* line = nullptr;
    int32_t s = k482x_s_text(d, 0, 1, 2, 1, 0, "部品 名");
    if (s == K482X_OK) s = k482x_command_at(d, 0, &line, nullptr);
    return s;
  });
  SweepAllocations("adders and font", read, [](k482x_drawing* d) {
    int32_t s = k482x_a_text(d, nullptr, 0, 1, 2, 1, 0, "部品 名");
    if (s == K482X_OK) s = k482x_a_dim(d, nullptr, 0, 0, 10, 0, 5, 1, 1, 0, "");
    if (s == K482X_OK) s = k482x_a_font(d, "Mono");
    return s;
  });
}

TEST_F(OutOfMemory, ACreateThatRunsOutGivesNull) {
  bool failed = true;
  for (long n = 0; failed; ++n) {
    k482x_drawing* d = reinterpret_cast<k482x_drawing*>(1);
    failed = test::FailAllocation(n, [&] { d = k482x_create(); });
    if (failed) {
      EXPECT_EQ(d, nullptr) << n;
    } else {
      ASSERT_NE(d, nullptr);
      k482x_free(d);
    }
  }
}

}  // namespace
}  // namespace k482
