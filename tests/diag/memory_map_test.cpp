/*
 * Feeds a fixed text in the /proc/self/maps line format to MemoryMap::parse and checks the regions
 * it keeps, address lookups, permission checks over ranges, and crash::isStackOverflow's judgement
 * of a fault address against a stack pointer. The fixture parses the text once per test, and every
 * test then indexes regions in the order parsed, so the indexes depend on which lines parse drops.
 */
#include "diag/memory_map.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "diag/crash_fault.h"

namespace velkaro::test {
namespace {

using crash::MapRegion;
using crash::MemoryMap;

// Ten lines give eight regions: the line without addresses and the last line, cut off before its
// newline, are not counted, so [stack] is region 7 and no region lies above it. Region 6 has
// spaces and a suffix in its path, which must be kept whole.
constexpr char kMaps[] =
    "00400000-00452000 r-xp 00000000 08:02 173521      /usr/bin/daemon\n"
    "00651000-00652000 r--p 00051000 08:02 173521      /usr/bin/daemon\n"
    "00e03000-00e24000 rw-p 00000000 00:00 0           [heap]\n"
    "00e24000-00e30000 rw-p 00000000 00:00 0 \n"
    "7f0000000000-7f0000001000 ---p 00000000 00:00 0 \n"
    "7f0000001000-7f0000801000 rw-p 00000000 00:00 0 \n"
    "7f1000000000-7f1000010000 r--s 00000000 08:02 42   /home/u/My Files/lib.so (deleted)\n"
    "this line is not a mapping\n"
    "7ffc00000000-7ffc00021000 rw-p 00000000 00:00 0                          [stack]\n"
    "7ffc00030000-7ffc00031000 r-xp 00000000 00:00 0   [vd";  // cut off by a full buffer

class MemoryMapTest : public ::testing::Test {
 protected:
  // parse returns the number of regions kept; an ASSERT inside SetUp keeps the test body from
  // running when it is not 8.
  void SetUp() override { ASSERT_EQ(map_->parse(text_.data(), text_.size()), 8u); }
  std::string text_ = kMaps;
  std::unique_ptr<MemoryMap> map_ = std::make_unique<MemoryMap>();
};

TEST_F(MemoryMapTest, ParsesRegionsWithTheirPathsAndPermissions) {
  const MemoryMap& map = *map_;
  EXPECT_EQ(map[0].start, 0x400000u);
  EXPECT_EQ(map[0].end, 0x452000u);
  EXPECT_EQ(map[0].perms, MapRegion::kRead | MapRegion::kExec);
  EXPECT_STREQ(map[0].path, "/usr/bin/daemon");
  EXPECT_EQ(map[1].offset, 0x51000u);
  EXPECT_STREQ(map[2].path, "[heap]");
  EXPECT_STREQ(map[3].path, "");
  EXPECT_EQ(map[4].perms, 0);
  EXPECT_STREQ(map[6].path, "/home/u/My Files/lib.so (deleted)");
  EXPECT_EQ(map[6].perms, MapRegion::kRead | MapRegion::kShared);
  EXPECT_STREQ(map[7].path, "[stack]");
}

TEST_F(MemoryMapTest, LooksUpAddresses) {
  const MemoryMap& map = *map_;
  // Regions are half-open: the end address 0x452000 belongs to no region, and address 0 lies below
  // the first one.
  EXPECT_EQ(map.find(0x400000), &map[0]);
  EXPECT_EQ(map.find(0x451FFF), &map[0]);
  EXPECT_EQ(map.find(0x452000), nullptr);
  EXPECT_EQ(map.find(0), nullptr);
  EXPECT_EQ(map.find(0x7ffc00020fff), &map[7]);
  // firstAbove gives the first region starting above the address, even when the address is inside
  // a region: from 0x400000 it passes over region 0 itself.
  EXPECT_EQ(map.firstAbove(0x452000), &map[1]);
  EXPECT_EQ(map.firstAbove(0x400000), &map[1]);
  EXPECT_EQ(map.firstAbove(0x7ffc00000000), nullptr);

  const uint8_t rw = MapRegion::kRead | MapRegion::kWrite;
  // allows checks the whole range: 0xe23ff8 plus 16 ends at 0xe24008, crossing from the heap into
  // the next writable region with no gap, which passes; 0xe2fff8 plus 16 goes past 0xe30000 into
  // unmapped space.
  EXPECT_TRUE(map.allows(0xe23ff8, 16, rw)) << "two adjacent writable regions";
  EXPECT_FALSE(map.allows(0xe2fff8, 16, rw)) << "runs off the end";
  EXPECT_FALSE(map.allows(0x7f0000000ff8, 16, rw)) << "starts in the guard page";
  EXPECT_TRUE(map.allows(0x7f0000001000, 16, rw));
  EXPECT_FALSE(map.allows(0x651000, 8, rw)) << "read-only";
  EXPECT_FALSE(map.allows(UINTPTR_MAX - 4, 16, MapRegion::kRead)) << "wraps around";
}

// An overflow needs the fault close to the stack pointer: the same guard-page address counts with
// sp just above it but not with sp on the main stack. A fault 1 MiB below the main stack's start
// counts, while one 16 MiB below does not.
TEST_F(MemoryMapTest, TellsStackOverflowFromOtherFaults) {
  const struct {
    uintptr_t fault, sp;
    bool overflow;
    const char* what;
  } cases[] = {
      {0x7f0000000800, 0x7f0000000ff0, true, "thread guard page, sp already in it"},
      {0x7f0000000ff8, 0x7f0000001000, true, "thread guard page, push at the stack's bottom"},
      {0x7ffbfff00000, 0x7ffc00000010, true, "below the main stack, within the guard gap"},
      {0x7ffbff000000, 0x7ffc00000010, false, "far below the main stack"},
      {0x7f0000000800, 0x7ffc00000100, false, "another thread's guard page"},
      {0, 0x7ffc00000100, false, "null pointer"},
      {0xe10000, 0x7ffc00000100, false, "inside the heap"},
      {0x651000, 0x7ffc00000100, false, "write to read-only data"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crash::isStackOverflow(c.fault, c.sp, *map_), c.overflow) << c.what;
  }
}

}  // namespace
}  // namespace velkaro::test
