// The module table and the guarded reads, on this very process.
#include "diag/module_table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diag/memory_map.h"
#include "diag/safe_memory.h"

namespace velkaro::test {
namespace {

using crash::MapRegion;

// Defined in this program so its address must land in the program's own module, in a segment other
// than the one holding someFunction.
int g_someData = 7;

int someFunction() {
  return g_someData;
}

class ThisProcess : public ::testing::Test {
 protected:
  // initSafeMemory runs first; collect builds the module table from the regions load just read and
  // must find at least one module.
  void SetUp() override {
    crash::initSafeMemory();
    ASSERT_TRUE(map_->load(text_.data(), text_.size()));
    ASSERT_GT(modules_->collect(*map_), 0u);
  }
  std::vector<char> text_ = std::vector<char>(4 << 20);
  std::unique_ptr<crash::MemoryMap> map_ = std::make_unique<crash::MemoryMap>();
  std::unique_ptr<crash::ModuleTable> modules_ = std::make_unique<crash::ModuleTable>();
};

TEST_F(ThisProcess, FindsTheProgramAndTheCLibrary) {
  // canonical resolves the /proc/self/exe link, so the comparison is against the real file path a
  // module carries.
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  bool program = false, clib = false;
  for (size_t i = 0; i < modules_->size(); ++i) {
    const crash::ModuleInfo& m = (*modules_)[i];
    program |= self == m.path;
    // rfind at position 0 only matches at the start, so this tests that the file name begins with
    // libc.so, whatever suffix follows.
    clib |= std::string(crash::fileNameOf(m.path)).rfind("libc.so", 0) == 0;
    EXPECT_GT(m.size, 0u);
    EXPECT_GT(m.segmentCount, 0);
    // Modules come out sorted by strictly rising base address.
    if (i > 0) {
      EXPECT_GT(m.base, (*modules_)[i - 1].base);
    }
  }
  EXPECT_TRUE(program);
  EXPECT_TRUE(clib);
}

TEST_F(ThisProcess, LocatesCodeAndDataInTheirSegments) {
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const auto code = reinterpret_cast<uintptr_t>(&someFunction);
  const crash::CodeLocation atCode = modules_->locate(code);
  ASSERT_NE(atCode.module, nullptr);
  EXPECT_EQ(atCode.module->path, self);
  // section is 1-based: section n starts at segmentStart[n - 1] and offset is measured from there,
  // so start plus offset gives back the address.
  ASSERT_GT(atCode.section, 0);
  EXPECT_EQ(atCode.module->segmentStart[atCode.section - 1] + atCode.offset, code);
  const MapRegion* region = map_->find(code);
  ASSERT_NE(region, nullptr);
  EXPECT_NE(region->perms & MapRegion::kExec, 0) << "the segment holding code is executable";

  const crash::CodeLocation atData = modules_->locate(reinterpret_cast<uintptr_t>(&g_someData));
  EXPECT_EQ(atData.module, atCode.module);
  EXPECT_NE(atData.section, atCode.section);

  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* anonymous = mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(anonymous, MAP_FAILED);
  // Mapped after the table was built and backed by no file, so locate reports no module and
  // section 0.
  const crash::CodeLocation nowhere = modules_->locate(reinterpret_cast<uintptr_t>(anonymous));
  EXPECT_EQ(nowhere.module, nullptr);
  EXPECT_EQ(nowhere.section, 0);
  munmap(anonymous, page);
}

TEST(SafeMemory, ReadStopsAtTheFirstUnreadablePage) {
  crash::initSafeMemory();
  const size_t page = crash::pageSize();
  auto* pages = static_cast<unsigned char*>(
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  // i * 13 cut to a byte gives varied contents, so the memcmp below can tell a real copy from
  // zeros.
  for (size_t i = 0; i < page; ++i) pages[i] = static_cast<unsigned char>(i * 13);
  // With the second page unreadable, a 64-byte read at pages + page - 16 has only its first 16
  // bytes readable.
  ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);

  unsigned char copy[64] = {};
  // readMemory returns the count copied before the first unreadable byte: 16 of the 64 asked for.
  EXPECT_EQ(crash::readMemory(reinterpret_cast<uintptr_t>(pages + page - 16), copy, sizeof copy),
            16u);
  EXPECT_EQ(std::memcmp(copy, pages + page - 16, 16), 0);
  EXPECT_EQ(crash::readMemory(reinterpret_cast<uintptr_t>(pages + page), copy, 8), 0u);
  // Address 0 yields 0 bytes instead of a fault.
  EXPECT_EQ(crash::readMemory(0, copy, 8), 0u);
  uint64_t value = 0;
  // readValue is all or nothing: 4 readable bytes before the protected page are not enough for the
  // 8-byte value, so it fails.
  EXPECT_FALSE(crash::readValue(reinterpret_cast<uintptr_t>(pages + page - 4), &value));
  EXPECT_TRUE(crash::readValue(reinterpret_cast<uintptr_t>(pages + 8), &value));
  munmap(pages, 2 * page);
}

}  // namespace
}  // namespace velkaro::test
