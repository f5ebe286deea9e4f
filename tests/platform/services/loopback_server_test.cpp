// The tests' loopback server stops at any point of its life: never started, stopped at once
// after starting, or after answering. A stop that raced the listening thread used to leave
// it waiting in accept for ever.
#include "support/loopback_server.h"

#include <gtest/gtest.h>

namespace herd {
namespace {

TEST(LoopbackServerTest, StopsAtAnyPointOfItsLife) {
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        testing::LoopbackServer server;
        server.Routes().Get(
            "/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
        if (round % 3 == 0) continue;  // never started
        ASSERT_TRUE(server.Start());
        if (round % 3 == 1) continue;  // stopped as soon as it listens
        httplib::Client client("127.0.0.1", server.Port());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        const httplib::Result answer = client.Get("/ping");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->body, "pong");
    }
}

}  // namespace
}  // namespace herd
