// The tests' own JACK server: however it is stopped, it leaves no place in
// the machine's JACK registry and no files behind, so runs after it can
// always start theirs.
#include "JackServer.h"

#include <gtest/gtest.h>

namespace {

TEST(JackServerTest, AStoppedServerGivesItsRegistryPlaceAndFilesBack)
{
    struct Case {
        const char* what;
        JackServer::Ending ending;
    };
    const Case cases[] = {{"asked to end", JackServer::Ending::clean}, {"killed", JackServer::Ending::killed}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        JackServer jack;
        if (!jack.running()) {
            if (JackServer::required())
                FAIL() << "DORVEL_REQUIRE_JACK is set but " << jack.failure().toStdString();
            GTEST_SKIP() << "no JACK server: " << jack.failure().toStdString();
        }
        EXPECT_TRUE(JackServer::registered(jack.name()));
        jack.stop(k.ending);
        EXPECT_FALSE(JackServer::registered(jack.name()));
        EXPECT_TRUE(JackServer::files(jack.name()).isEmpty()) << JackServer::files(jack.name()).join(' ').toStdString();

        // The same name starts again, as after a restart.
        ASSERT_TRUE(jack.start()) << jack.failure().toStdString();
        EXPECT_TRUE(JackServer::registered(jack.name()));
    }
}

} // namespace
