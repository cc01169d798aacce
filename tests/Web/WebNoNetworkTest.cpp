// With no network at all (a fresh network namespace: not even loopback is up), a request ends as
// NoNetwork rather than Refused. The request runs in a child process moved into its own namespace,
// so nothing leaves the machine and the test process keeps its network.

#include "Engine/Testing/Harness.h"
#include "Engine/Web/WebRequest.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(WebNoNetwork, RequestWithoutAnyNetworkEndsAsNoNetwork) {
    Engine::Web::ShutdownWebRequests(); // no worker thread may be running across the fork
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        std::string answer = "skip";
        if (unshare(CLONE_NEWNET) == 0) {
            Engine::Testing::Harness h;
            auto r = Engine::Web::WebRequest::Get("http://127.0.0.1:9/");
            r->SetTimeout(5);
            r->Send();
            for (int i = 0; i < 20 && !r->IsDone(); ++i)
                h.Step();
            answer = r->IsDone() ? Engine::Web::WebResultName(r->Response().result) : "not done";
        }
        ssize_t written = write(channel[1], answer.data(), answer.size());
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(channel[1]);
    pollfd p{channel[0], POLLIN, 0};
    std::string answer;
    if (poll(&p, 1, 30000) > 0) {
        char buffer[64];
        ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n > 0)
            answer.assign(buffer, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    kill(child, SIGKILL); // it has answered or run out of time either way
    waitpid(child, nullptr, 0);
    if (answer == "skip")
        GTEST_SKIP() << "this machine does not allow a network namespace of our own";
    EXPECT_EQ(answer, "NoNetwork");
}

} // namespace
