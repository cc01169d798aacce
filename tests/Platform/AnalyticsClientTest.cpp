/*
 * Runs a local analytics client against a temporary folder and checks the JSON files it leaves
 * there. The helpers turn events.jsonl back into parsed events, in file order, so the tests can
 * compare by index. A client usually lives in an inner block, so its destructor has run before the
 * file is read; where it is still alive at that point, Flush comes first. The last two tests go
 * through the shared default client, which takes its folder from the persistent data path and
 * writes its queue when it is released or the process exits.
 */
#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/Paths.h"
#include "Platform/Analytics/LocalAnalyticsClient.h"
#include "Storage/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

using Platform::AnalyticsParameter;
using Platform::LocalAnalyticsClient;
using StorageTest::ReadText;
using StorageTest::TempFolder;
using StorageTest::WriteText;
using Json = nlohmann::json;

namespace {

LocalAnalyticsClient::Config In(const TempFolder& dir, std::string forcedStatus = {}) {
    LocalAnalyticsClient::Config config;
    config.dataFolder = dir.path;
    config.forcedDependencyStatus = std::move(forcedStatus);
    return config;
}

// getline drops the newline and gives no extra entry after a final one, so "a\nb\n" yields two
// lines and the size can be compared directly with the number of events.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Json::parse throws on a malformed line, so two events run together or one cut short fail the
// test here instead of being skipped.
std::vector<Json> Events(const TempFolder& dir) {
    std::vector<Json> events;
    for (const std::string& line : Lines(dir / "analytics/events.jsonl"))
        events.push_back(Json::parse(line));
    return events;
}

// The const operator[] requires the key to exist, and the conversion throws if the value is not a
// string, so this is meant for events already known to carry a name.
std::vector<std::string> Names(const std::vector<Json>& events) {
    std::vector<std::string> names;
    for (const Json& e : events)
        names.push_back(e["name"]);
    return names;
}

// Carries the thread id out of the callback, because by the time the test compares it the callback
// is over.
struct CheckAnswer {
    std::string status;
    std::thread::id thread;
};

// Turns the callback into a blocking call. The promise lives on this stack frame and is captured
// by reference, so the answer has to arrive before the function returns. A second answer from the
// client would make set_value throw.
CheckAnswer RunCheck(LocalAnalyticsClient& client) {
    std::promise<CheckAnswer> answered;
    client.CheckDependenciesAsync([&](std::string status) {
        answered.set_value({std::move(status), std::this_thread::get_id()});
    });
    std::future<CheckAnswer> answer = answered.get_future();
    // A guard against hanging the suite, not a speed requirement.
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return answer.get();
}

} // namespace

TEST(LocalAnalyticsClient, DependencyCheckAnswersOnAWorkerThread) {
    struct Case {
        std::string forced;
        bool folderBlocked;
        std::string expected;
    };
    const Case cases[] = {
        {"", false, "available"},
        {"unavailable_updating", false, "unavailable_updating"},
        {"", true, "unavailable_other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("forced '" + c.forced + "'" + (c.folderBlocked ? ", folder blocked" : ""));
        TempFolder dir;
        // A plain file takes the folder's name, so the folder cannot be created. It is written
        // before the client exists, so the path is taken whenever the client first tries it.
        if (c.folderBlocked)
            WriteText(dir / "analytics", "a file where the folder should be");
        LocalAnalyticsClient client(In(dir, c.forced));
        CheckAnswer answer = RunCheck(client);
        EXPECT_EQ(answer.status, c.expected);
        EXPECT_NE(answer.thread, std::this_thread::get_id());
    }
}

TEST(LocalAnalyticsClient, EachEventIsOneJsonLineWithTimeNameAndParams) {
    TempFolder dir;
    // Serves below as both a parameter's name and its value. The raw newline matters most: written
    // unescaped, it would split one event over two lines and break the one-event-per-line format.
    const std::string awkward = "say \"hi\"\\\n\ttab \x01 ünï 🐺";
    // The two bytes begin a three-byte character whose last byte is missing. Together they must
    // come back as a single U+FFFD, the bytes EF BF BD, not as one replacement each.
    const std::string badUtf8 = "cut \xe2\x82";
    auto before = std::chrono::system_clock::now();
    {
        LocalAnalyticsClient client(In(dir));
        client.LogEvent("Complete_Clean_Classroom");
        client.LogEvent("paid_ad_impression", {{"value", std::int64_t{1250000}},
                                               {"precision", 2},
                                               {"rate", 0.25},
                                               {"currency", "USD"},
                                               {awkward, awkward}});
        client.LogEvent(Platform::AnalyticsNames::EventLevelStart,
                        {{Platform::AnalyticsNames::ParameterLevelName, "Clean_Bathroom"}});
        client.LogEvent(badUtf8);
        client.Flush();
    }
    auto after = std::chrono::system_clock::now();
    // Event times are whole seconds, so the bounds are cut down the same way. With before at 10.6
    // s and an event at 10.7 s stored as 10, comparing against 10.6 would fail, while 10 >= 10
    // holds.
    auto seconds = [](auto t) {
        return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    };

    std::vector<Json> events = Events(dir);
    // ASSERT rather than EXPECT, because the fixed indexes below would run past the end of a
    // shorter vector.
    ASSERT_EQ(events.size(), 4u);
    for (const Json& e : events) {
        ASSERT_TRUE(e.is_object());
        // Exactly time, name and params; an extra member would change the format and fails here.
        EXPECT_EQ(e.size(), 3u) << e.dump();
        ASSERT_TRUE(e["time"].is_number_integer());
        EXPECT_GE(e["time"].get<std::int64_t>(), seconds(before));
        EXPECT_LE(e["time"].get<std::int64_t>(), seconds(after));
        EXPECT_TRUE(e["name"].is_string());
        EXPECT_TRUE(e["params"].is_object());
    }
    EXPECT_EQ(events[0]["name"], "Complete_Clean_Classroom");
    // An event logged without parameters still has params, as an empty object rather than null or
    // a missing key.
    EXPECT_EQ(events[0]["params"], Json::object());

    const Json& paid = events[1]["params"];
    EXPECT_EQ(events[1]["name"], "paid_ad_impression");
    // Json compares an integer and a float as equal when their values match, so the value check
    // alone would accept 1250000.0. The type is checked separately, and likewise for rate.
    EXPECT_TRUE(paid["value"].is_number_integer());
    EXPECT_EQ(paid["value"], 1250000);
    EXPECT_EQ(paid["precision"], 2);
    EXPECT_TRUE(paid["rate"].is_number_float());
    EXPECT_EQ(paid["rate"], 0.25);
    EXPECT_EQ(paid["currency"], "USD");
    EXPECT_EQ(paid[awkward], awkward);

    EXPECT_EQ(events[2]["name"], "level_start");
    EXPECT_EQ(events[2]["params"]["level_name"], "Clean_Bathroom");
    // Broken UTF-8 in a name is replaced, not allowed to lose the event.
    EXPECT_EQ(events[3]["name"], "cut \xEF\xBF\xBD");
}

TEST(LocalAnalyticsClient, NoEventIsLostWhenTheClientGoesAway) {
    TempFolder dir;
    {
        LocalAnalyticsClient client(In(dir));
        // Nothing flushes during the burst, so whatever is still queued when Shutdown is called
        // has to be written by it.
        for (int i = 0; i < 1000; ++i)
            client.LogEvent(std::string("e").append(std::to_string(i)), {{"i", i}});
        client.Shutdown();
        // Calls that come after shutdown, from the app's last quit handlers, are written directly.
        client.LogEvent("late");
    }
    std::vector<Json> events = Events(dir);
    ASSERT_EQ(events.size(), 1001u);
    // The file must hold the events in the order they were logged, with "late" after the whole
    // queue at index 1000.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(events[i]["name"], std::string("e").append(std::to_string(i)));
        EXPECT_EQ(events[i]["params"]["i"], i);
    }
    EXPECT_EQ(events[1000]["name"], "late");

    // A later run appends to the same record.
    {
        LocalAnalyticsClient client(In(dir));
        client.LogEvent("next_run");
    }
    events = Events(dir);
    // 1001 events from the first client plus one: opening the file again must not truncate it.
    ASSERT_EQ(events.size(), 1002u);
    EXPECT_EQ(events.back()["name"], "next_run");
}

TEST(LocalAnalyticsClient, EventsLoggedFromSeveralThreadsAreAllKept) {
    TempFolder dir;
    {
        LocalAnalyticsClient client(In(dir));
        std::vector<std::thread> threads;
        // The thread number is captured by value because the loop changes t while earlier threads
        // are still running; the client is shared by reference.
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 250; ++i)
                    client.LogEvent(std::string("t").append(std::to_string(t)));
            });
        // The threads use the client by reference, so they must all end before the block destroys
        // it.
        for (std::thread& thread : threads)
            thread.join();
    }
    std::vector<std::string> lines = Lines(dir / "analytics/events.jsonl");
    // 4 threads times 250 events. The order between threads is left open; only the count and the
    // shape of each line are checked.
    ASSERT_EQ(lines.size(), 1000u);
    // accept returns false where parse would throw, so every broken line is reported and not just
    // the first.
    for (const std::string& line : lines)
        EXPECT_TRUE(Json::accept(line)) << line;
}

TEST(LocalAnalyticsClient, CollectionSwitchedOffDropsEventsAndProperties) {
    TempFolder dir;
    {
        LocalAnalyticsClient client(In(dir));
        client.LogEvent("before");
        // The switch acts at the time of each call. "before" may still be queued here and must be
        // written all the same, while "while_off" is dropped for good and does not come back when
        // collection is switched on again.
        client.SetAnalyticsCollectionEnabled(false);
        client.LogEvent("while_off");
        client.SetUserProperty("age_band", "4-6");
        client.SetAnalyticsCollectionEnabled(true);
        client.LogEvent("after");
    }
    EXPECT_EQ(Names(Events(dir)), (std::vector<std::string>{"before", "after"}));
    // A property set while collection is off must not even create the file.
    EXPECT_FALSE(Engine::Files::Exists(dir / "analytics/user_properties.json"));
}

TEST(LocalAnalyticsClient, UserPropertiesAreKeptAcrossRuns) {
    TempFolder dir;
    {
        LocalAnalyticsClient client(In(dir));
        client.SetUserProperty("language", "en");
        client.SetUserProperty("theme", "night \"owl\"");
        // Setting a name again replaces its value, so the file ends up with "fi" and a single
        // language entry.
        client.SetUserProperty("language", "fi");
    }
    {
        LocalAnalyticsClient client(In(dir));
        // The second client has to merge with what the first one stored: writing only its own
        // property would lose language and theme.
        client.SetUserProperty("sound", "off");
        // The client is still alive when the file is read, so its pending write has to be forced
        // out.
        client.Flush();
        EXPECT_EQ(Json::parse(ReadText(client.UserPropertiesPath())),
                  (Json{{"language", "fi"}, {"theme", "night \"owl\""}, {"sound", "off"}}));
    }
    EXPECT_FALSE(Engine::Files::Exists(dir / "analytics/events.jsonl")) << "properties are not events";
}

TEST(LocalAnalyticsClient, DamagedUserPropertiesAreMovedAside) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "analytics");
    // Well-formed JSON, but the value is a number where a string belongs. That is enough for the
    // whole file to count as damaged.
    WriteText(dir / "analytics/user_properties.json", R"({"language": 5})");
    Engine::LogCapture log;
    {
        LocalAnalyticsClient client(In(dir));
        client.SetUserProperty("sound", "on");
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "user_properties.json"), 1);
    // The new file starts afresh; nothing is carried over from the damaged one.
    EXPECT_EQ(Json::parse(ReadText(dir / "analytics/user_properties.json")), (Json{{"sound", "on"}}));
    int kept = 0;
    // rfind with position 0 is a starts-with test. The final dot in the prefix leaves out
    // user_properties.json itself, so only copies with a suffix are counted, each adding 1.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "analytics"))
        kept += entry.path().filename().string().rfind("user_properties.json.", 0) == 0;
    EXPECT_EQ(kept, 1);
}

TEST(AnalyticsClient, DefaultClientRecordsInThePersistentDataFolder) {
    TempFolder dir;
    Engine::Paths::SetPersistentDataPath(dir.path);
    // Drops a default client left by an earlier test, so that the next Default() builds one for
    // the path just set.
    Platform::AnalyticsClient::SetDefault(nullptr);
    std::shared_ptr<Platform::AnalyticsClient> client = Platform::AnalyticsClient::Default();
    EXPECT_EQ(client, Platform::AnalyticsClient::Default());
    client->LogEvent("Start_Boat");
    // The test's own reference has to go first; while it is held, SetDefault(nullptr) would not
    // destroy the client and the queue might not be written before the file is read.
    client.reset();
    Platform::AnalyticsClient::SetDefault(nullptr); // releases the client, which writes its queue
    Engine::Paths::SetPersistentDataPath("");
    EXPECT_EQ(Names(Events(dir)), std::vector<std::string>{"Start_Boat"});
}

TEST(AnalyticsClient, EventsQueuedByTheDefaultClientSurviveTheProcessExiting) {
    TempFolder dir;
    // The block runs in a child process, so the path and default client of the test process stay
    // untouched. std::exit runs static cleanup but not the destructors of locals, so the child
    // does not destroy its copy of dir and the parent can still read the folder.
    EXPECT_EXIT(
        {
            Engine::Paths::SetPersistentDataPath(dir.path);
            Platform::AnalyticsClient::SetDefault(nullptr);
            for (int i = 0; i < 500; ++i)
                Platform::AnalyticsClient::Default()->LogEvent("quit" + std::to_string(i));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::vector<Json> events = Events(dir);
    ASSERT_EQ(events.size(), 500u);
    EXPECT_EQ(events.back()["name"], "quit499");
}
