// Memory running out in the parts-list job: while the exchange file's names are
// tallied, and while a spec list is read and its rows are added. Each allocation in
// turn is made to fail: the failure is reported as running out of memory, never taken
// for a file that cannot be read, and never leaves a table that lacks a file's rows.
//
// The failure comes from this test executable's own operator new
// (tests/support/failing_allocation.h).

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/parts_list.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/test_support.h"
#include "util/myfunc.h"

namespace k482 {
namespace {

using test::FailAllocation;
using Lines = std::vector<std::u16string>;

// Bounds the loops below if a countdown were never reached.
constexpr long kMostAllocations = 100000;

TEST(PartsListOutOfMemory, TallyFromTheFileReportsIt) {
  // More names than a batch, so that the tally grows while the file is read.
  std::string file = "lg1\r\nly2\r\n";
  for (int32_t i = 0; i < 600; ++i) {
    file += (i % 2 == 0 ? "ch 0 0 1 0 \"P-" : "BL 0 0 \"Q-") + std::to_string(i) + "\r\n";
  }
  test::TempDir dir;
  test::WriteBytes(dir.path() / "f.txt", file);
  const std::u16string path = dir.File("f.txt");

  long n = 0;
  for (; n < kMostAllocations; ++n) {
    TNameTally tally;
    TReadResult result = TReadResult::CannotRead;
    const bool failed = FailAllocation(n, [&] { result = TallyTempFile(tally, path, true, true); });
    if (!failed) {
      EXPECT_EQ(result, TReadResult::Read);
      EXPECT_EQ(tally.NListN, 600);
      break;
    }
    ASSERT_EQ(result, TReadResult::OutOfMemory) << "allocation " << n;
  }
  EXPECT_GT(n, 0);
  EXPECT_LT(n, kMostAllocations);
}

// BuildPartsTable from paths and PutSpecTable: a spec list that memory ran out on
// throws std::bad_alloc; only the file that is missing is unreadable.
TEST(PartsListOutOfMemory, SpecListsAreNeverSkippedForIt) {
  test::TempDir dir;
  test::WriteBytes(dir.path() / "a.csv", "\xEF\xBB\xBF品名,規格\r\nbolt,M6\r\nnut,M6\r\n");
  test::WriteBytes(dir.path() / "b.csv", "名前\r\npin\r\n");  // Shift_JIS
  const Lines files = {dir.File("a.csv"), dir.File("missing.csv"), dir.File("b.csv")};
  auto fillTally = [](TNameTally& tally) {
    for (const std::u16string_view name : {u"BOLT", u"BOLT(M6)", u"NUT", u"PIN", u"KEY"}) {
      tally.AddName(name);
    }
    tally.SortNames();
  };
  const struct {
    const char* name;
    std::function<Lines(TNameTally&, Lines& unreadable)> build;
  } builders[] = {
      {"BuildPartsTable",
       [&](TNameTally& tally, Lines& unreadable) {
         return BuildPartsTable(tally, files, &unreadable);
       }},
      {"PutSpecTable",
       [&](TNameTally& tally, Lines& unreadable) {
         TPartsTable table(tally);
         for (const auto& file : files) {
           if (!table.PutSpecTable(file)) unreadable.push_back(file);
         }
         table.PutRestTable();
         return table.TakeLines();
       }},
  };
  for (const auto& builder : builders) {
    SCOPED_TRACE(builder.name);
    TNameTally whole;
    fillTally(whole);
    Lines unreadable;
    const Lines expected = builder.build(whole, unreadable);
    ASSERT_EQ(unreadable, Lines{files[1]});
    ASSERT_EQ(expected.size(), 11u);  // two spec lists' rows and the rest's

    long n = 0;
    int outOfMemory = 0;
    for (; n < kMostAllocations; ++n) {
      TNameTally tally;
      fillTally(tally);
      Lines table;
      unreadable.clear();
      bool threw = false;
      const bool failed = FailAllocation(n, [&] {
        try {
          table = builder.build(tally, unreadable);
        } catch (const std::bad_alloc&) {
          threw = true;
        }
      });
      if (!failed) {
        EXPECT_EQ(table, expected);
        EXPECT_EQ(unreadable, Lines{files[1]});
        break;
      }
      ASSERT_TRUE(threw) << "allocation " << n << " failed unreported";
      EXPECT_TRUE(unreadable.empty() || unreadable == Lines{files[1]}) << "allocation " << n;
      ++outOfMemory;
    }
    EXPECT_GT(outOfMemory, 0);
    EXPECT_LT(n, kMostAllocations);
  }
}

// The UTF-8 text of a table large enough that its builder works on two threads: the
// keys made in two halves, the table of keys built beside the runs, each part's rows
// written in two halves. Memory running out anywhere, on either thread, is reported.
TEST(PartsListOutOfMemory, LargeTableTextReportsIt) {
  TNameTally tally;
  std::vector<std::u16string> spec = {u"品名,数"};
  for (int32_t i = 0; i < 20000; ++i) {
    const std::u16string name = u"P-" + std::u16string(IntToText(i));
    tally.AddName(name);
    if (i % 3 == 0) tally.AddName(name + u"(M6)");
    if (i % 2 == 0) spec.push_back(u"p- " + std::u16string(IntToText(i)) + u",1");
  }
  tally.SortNames();
  const std::vector<TSpecList> lists = {TSpecList::Cut(spec)};
  TNameTally whole = tally;
  const std::string expected = BuildClipboardUtf8(whole, lists);

  long n = 0;
  int outOfMemory = 0;
  for (; n < kMostAllocations; ++n) {
    TNameTally copy = tally;
    std::vector<TSpecList> copies = lists;
    std::string text;
    bool threw = false;
    const bool failed = FailAllocation(n, [&] {
      try {
        text = BuildClipboardUtf8(copy, std::move(copies));
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    });
    if (!failed) {
      EXPECT_EQ(text, expected);
      break;
    }
    ASSERT_TRUE(threw) << "allocation " << n << " failed unreported";
    ++outOfMemory;
  }
  EXPECT_GT(outOfMemory, 0);
  EXPECT_LT(n, kMostAllocations);
}

}  // namespace
}  // namespace k482
