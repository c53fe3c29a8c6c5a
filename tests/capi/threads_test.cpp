// The C interface on several threads at once: one handle per thread.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "bench/gen/exchange_gen.h"
#include "k482x.h"
#include "tests/support/test_support.h"

namespace k482 {
namespace {

// Handles on different threads at once: each reads, walks and counts on its own.
TEST(Threads, HandlesOnDifferentThreadsWorkAtOnce) {
  test::TempDir folder;
  const std::string path = test::U8(test::PathText(folder.path() / "d.txt"));
  test::WriteBytes(folder.path() / "d.txt", bench::MakeExchangeBytes(5000, 11));
  constexpr int kThreads = 4;
  std::vector<int32_t> entities(kThreads, -1), commands(kThreads, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      k482x_drawing* d = k482x_create();
      if (d == nullptr) return;
      const k482x_text* texts = nullptr;
      int32_t n = 0;
      if (k482x_read(d, path.c_str()) == K482X_OK && k482x_texts(d, &texts, &n) == K482X_OK &&
          k482x_s_init(d) == K482X_OK &&
          k482x_s_ent_all(d, -1, -1, -1, -1, -1, -1, -1, 0, nullptr, nullptr) == K482X_OK) {
        k482x_count(d, 0, &entities[t]);
        k482x_command_count(d, &commands[t]);
      }
      k482x_free(d);
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(entities[t], 5000) << t;
    EXPECT_EQ(commands[t], commands[0]) << t;
    EXPECT_GT(commands[t], 5000) << t;
  }
}

}  // namespace
}  // namespace k482
