// The remote pane's listing of a folder with more entries than a folder may
// have: the listing fails with its own log line before any row is built,
// and the pane, the cache and the run flags are left as after any failed
// listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/engine/engine_rig.h"
#include "fixtures/generated_listing.h"
#include "transfer_test_support.h"

namespace velkaro::test::remote {
namespace {

using Kind = SessionJobKind;

TEST(RemoteListingLimits, TooManyEntriesFailTheListingWithoutRows) {
  Script s;
  s.greet("220 Scripted server ready\r\n")
      .on("USER", "331 Password please\r\n")
      .on("PASS", "230 Welcome\r\n")
      .on("PWD", "257 \"/home/u\" is current\r\n")
      .on("PWD", "257 \"/big\" is current\r\n")
      .on("PASV", DataSide::pasv())
      .on("LIST", sendGeneratedListing(2'000'001, shortFileLine));
  ScriptedFtpServer server(s);
  EngineRig rig;
  ASSERT_TRUE(rig.logIn(server.port()));

  EXPECT_EQ(rig.run(Kind::ListFolder).result, 0);
  EXPECT_EQ(rig.path(), u"/big");
  EXPECT_TRUE(rig.rowNames().empty());
  EXPECT_EQ(rig.redLines(),
            (std::vector<std::string>{
                "폴더 목록이 너무 커서 읽지 않았습니다. (항목 2,000,000개, 256 MiB까지 읽습니다)\n",
                "실행 실패\n"}));
  EXPECT_FALSE(rig.onUi([&] { return rig.remote->cache().IsCached(u"/big"); }));
  EXPECT_FALSE(rig.session->runState().listingBusy);
  EXPECT_FALSE(rig.session->runState().listingActive);
  EXPECT_TRUE(rig.session->connection().listingBuffer().empty());
}

}  // namespace
}  // namespace velkaro::test::remote
