// The display tests' entry: one private Xvfb per test process (ctest runs each test in a process of its own), made
// the default display so the host's own code paths, which connect to $DISPLAY, are the ones tested.

#include "support/XvfbProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        auto server = korvex::test::XvfbProcess::start(1280, 720);
        ASSERT_TRUE(server) << server.error();
        m_server = std::move(*server);
        ::setenv("DISPLAY", m_server->display().c_str(), 1);
    }
    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<korvex::test::XvfbProcess> m_server;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Sessions run detached threads: death tests must start their child afresh rather than fork this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
    return RUN_ALL_TESTS();
}
