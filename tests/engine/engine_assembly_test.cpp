// The engine assembly's choice of the session's remote pane: the remote folder
// model, or the stand-in a test gives it.
#include "engine/session/engine_assembly.h"

#include <gtest/gtest.h>

#include "fixtures/engine/engine_rig.h"

namespace velkaro::test {
namespace {

TEST(EngineAssembly, SessionReportsToTheRemoteModelUnlessAStandInIsGiven) {
  for (const bool standIn : {false, true}) {
    SCOPED_TRACE(standIn ? "stand-in pane" : "remote folder model");
    ScriptedFtpServer server(loggedInScript());
    EngineRig rig{{.memoryPanes = standIn}};
    rig.pointAt(server);
    ASSERT_TRUE(rig.logIn());

    EXPECT_EQ(rig.path(), standIn ? u"" : u"/home/u");
    EXPECT_EQ(rig.remotePane.path(), standIn ? u"/home/u" : u"");
    EXPECT_EQ(rig.remotePane.count("setCurrentPath"), standIn ? 1 : 0);
  }
}

}  // namespace
}  // namespace velkaro::test
