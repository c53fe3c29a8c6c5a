#include "app/name_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "util/myfunc.h"

namespace k482 {
namespace {

// Names that are prefixes of one another ("1", "12", "123"), the empty name, and
// enough of them that the index grows several times.
std::vector<std::u16string> ManyNames(int32_t count) {
  std::vector<std::u16string> names = {u""};
  for (int32_t i = 1; i < count; ++i) names.push_back(IntToText(i));
  return names;
}

TEST(NameIndex, NumbersNamesInTheOrderAddedThroughGrowth) {
  const auto names = ManyNames(3000);
  TNameIndex index;
  EXPECT_EQ(index.Find(u""), TNameIndex::kNone);
  for (int32_t i = 0; i < 3000; ++i) ASSERT_EQ(index.Add(names[i]), i);
  for (int32_t i = 0; i < 3000; ++i) {
    ASSERT_EQ(index.Add(names[i]), i);  // known: same id, nothing added
    ASSERT_EQ(index.Find(names[i]), i);
    ASSERT_EQ(index.Find(names[i] + u"x"), TNameIndex::kNone);
  }
  EXPECT_EQ(index.Count(), 3000);

  index.Clear();
  EXPECT_EQ(index.Find(u"7"), TNameIndex::kNone);
  EXPECT_EQ(index.Add(u"7"), 0);
  EXPECT_EQ(index.Count(), 1);
}

TEST(NameIndex, AddAllGivesTheIdsOfAddingOneByOne) {
  // Repeats both inside the look-ahead window and far apart; the first batch starts
  // on an empty index and the large one grows it while names are fetched ahead.
  std::mt19937 rng(5);
  for (int32_t count : {0, 3, 5000}) {
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < count; ++i) {
      names.push_back(IntToText(static_cast<int32_t>(rng() % (i % 7 == 0 ? 5 : 1500))));
    }

    TNameIndex oneByOne;
    std::vector<int32_t> expected;
    for (const auto& name : names) expected.push_back(oneByOne.Add(name));

    TNameIndex batch;
    std::vector<int32_t> ids;
    batch.AddAll(
        count, [&](int32_t i) -> const std::u16string& { return names[i]; },
        [&](int32_t i, int32_t id) {
          ASSERT_EQ(i, static_cast<int32_t>(ids.size()));  // in order, each once
          ids.push_back(id);
        });
    EXPECT_EQ(ids, expected) << count;
    EXPECT_EQ(batch.Count(), oneByOne.Count()) << count;
  }
}

}  // namespace
}  // namespace k482
