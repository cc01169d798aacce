/*
 * Runs a local push messaging client against temporary folders and checks the token it hands out
 * through a task and keeps in messaging/token. The tests cover first and later runs, racing
 * requests, failures, and a token file that is damaged or not a regular file. A failure shows as a
 * faulted task carrying a message, not as an exception.
 */
#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Platform/Messaging/LocalPushMessagingClient.h"
#include "Storage/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using Platform::AsyncTask;
using Platform::LocalPushMessagingClient;
using StorageTest::ReadText;
using StorageTest::TempFolder;
using StorageTest::WriteText;

namespace {

LocalPushMessagingClient::Config In(const TempFolder& dir, bool fail = false) {
    LocalPushMessagingClient::Config config;
    config.dataFolder = dir.path;
    config.failTokenRequest = fail;
    return config;
}

// Polls the way the main thread does, one check per frame, with a guard against hanging the suite.
AsyncTask<std::string> Finished(AsyncTask<std::string> task) {
    // 1800 checks of 16 ms give up after about 29 seconds. Only IsCompleted is asked, never Poll,
    // so no continuation runs here.
    for (int frame = 0; frame < 30 * 60 && !task.IsCompleted(); ++frame)
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    EXPECT_TRUE(task.IsCompleted());
    return task;
}

// A faulted task is reported with its error, but the function still returns, so callers go on with
// an empty token.
std::string TokenOf(LocalPushMessagingClient& client) {
    AsyncTask<std::string> task = Finished(client.GetTokenAsync());
    EXPECT_TRUE(task.IsCompletedSuccessfully()) << task.Error();
    return task.Result();
}

} // namespace

TEST(LocalPushMessagingClient, TokenIsMadeOncePerInstallation) {
    TempFolder dir;
    TempFolder otherInstallation;
    std::string token;
    {
        LocalPushMessagingClient client(In(dir));
        token = TokenOf(client);
        EXPECT_THAT(token, ::testing::MatchesRegex("[0-9a-f]{64}"));
        // The file holds the 64 digits and nothing else, not even a final newline.
        EXPECT_EQ(ReadText(dir / "messaging/token"), token);
        EXPECT_EQ(TokenOf(client), token);
    }
    // The first client is gone by now, so the same token can only come from the file.
    LocalPushMessagingClient again(In(dir));
    EXPECT_EQ(TokenOf(again), token);
    LocalPushMessagingClient other(In(otherInstallation));
    EXPECT_NE(TokenOf(other), token);
}

TEST(LocalPushMessagingClient, RequestsRacingOnTheFirstRunShareOneToken) {
    TempFolder dir;
    LocalPushMessagingClient first(In(dir));
    // Two clients on one folder, with the eight requests alternating between them, so four each.
    // Agreement inside a single client would not be enough.
    LocalPushMessagingClient second(In(dir));
    std::vector<AsyncTask<std::string>> tasks;
    for (int i = 0; i < 8; ++i)
        tasks.push_back((i % 2 ? first : second).GetTokenAsync());
    std::string token = Finished(tasks[0]).Result();
    // Without this check, eight failed requests would all agree on an empty result and the test
    // would pass.
    ASSERT_FALSE(token.empty());
    for (AsyncTask<std::string>& task : tasks)
        EXPECT_EQ(Finished(task).Result(), token);
}

TEST(LocalPushMessagingClient, FailingSwitchFaultsTheTaskWithAMessage) {
    TempFolder dir;
    LocalPushMessagingClient client(In(dir, true));
    AsyncTask<std::string> task = Finished(client.GetTokenAsync());
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), "");
    EXPECT_NE(task.Error().find("push token request failed"), std::string::npos) << task.Error();
    // A failed request must not leave a token behind for a later run to pick up.
    EXPECT_FALSE(Engine::Files::Exists(dir / "messaging/token"));
}

TEST(LocalPushMessagingClient, UnstorableTokenFaultsTheTask) {
    TempFolder dir;
    WriteText(dir / "messaging", "a file where the folder should be");
    LocalPushMessagingClient client(In(dir));
    AsyncTask<std::string> task = Finished(client.GetTokenAsync());
    EXPECT_TRUE(task.IsFaulted());
    // The message has to name the path, so that the reader of a log can tell what stood in the
    // way.
    EXPECT_NE(task.Error().find(dir / "messaging"), std::string::npos) << task.Error();
}

TEST(LocalPushMessagingClient, DamagedTokenFileIsReplacedAndKeptAside) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "messaging");
    WriteText(dir / "messaging/token", "not a token\n");
    Engine::LogCapture log;
    std::string token;
    {
        LocalPushMessagingClient client(In(dir));
        token = TokenOf(client);
    }
    EXPECT_THAT(token, ::testing::MatchesRegex("[0-9a-f]{64}"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, dir / "messaging/token"), 1);
    int kept = 0;
    // Whatever lies beside the new token must be the old file with its bytes unchanged, and there
    // must be exactly one such file.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "messaging"))
        if (entry.path().filename() != "token") {
            EXPECT_EQ(ReadText(entry.path().string()), "not a token\n");
            ++kept;
        }
    EXPECT_EQ(kept, 1);
}

TEST(LocalPushMessagingClient, ATokenFileThatIsAFifoIsReplacedWithoutWaitingOnIt) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "messaging");
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // here does, so the client has to notice the file type without waiting on it.
    ASSERT_EQ(::mkfifo((dir / "messaging/token").c_str(), 0600), 0);
    Engine::LogCapture log;
    std::string token;
    ASSERT_TRUE(StorageTest::FinishesWithoutWaitingOn(dir / "messaging/token", [&] {
        // Created inside the callback, so its destructor also falls under the check for waiting.
        LocalPushMessagingClient client(In(dir));
        AsyncTask<std::string> task = client.GetTokenAsync();
        // The wait is bounded; if the task is not done by then, the token does not match the
        // pattern below.
        task.Wait(std::chrono::seconds(10));
        token = task.Result();
    }));
    EXPECT_THAT(token, ::testing::MatchesRegex("[0-9a-f]{64}"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "it is a FIFO, not a regular file"), 1);
    EXPECT_EQ(ReadText(dir / "messaging/token"), token);
    int fifos = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "messaging"))
        fifos += entry.is_fifo();
    EXPECT_EQ(fifos, 1) << "the FIFO is kept aside, not deleted";
}
