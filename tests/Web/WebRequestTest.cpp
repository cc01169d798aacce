// Web requests against real HTTP and HTTPS servers on 127.0.0.1: each kind of result, downloads to a
// file, progress, and how answers reach the main thread in the engine's frame, cancel and shutdown.

#include "Engine/Web/WebRequest.h"

#include "Engine/Backend/Null/NullBackend.h"
#include "Engine/Runtime/Routine.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Testing/Harness.h"
#include "WebTestServer.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Engine;
using namespace Engine::Web;
namespace fs = std::filesystem;

namespace {

// The size caps are set around this value: one byte less must fail, exactly this much must pass.
// The chunked route sends it as four parts of 500.
constexpr std::size_t BigSize = 2000;
// Sent as two equal halves, so the progress while the second is held back is exactly 0.5.
constexpr std::size_t ProgressSize = 1024 * 1024;

// Servers shared by the suite: plain HTTP, HTTPS signed by the test CA for 127.0.0.1, HTTPS signed
// by the test CA for another host name, HTTPS signed by a CA the test does not trust.
struct Servers {
    WebTest::Server http;
    WebTest::Server https{"localhost"};
    WebTest::Server wrongHost{"wrong-host"};
    WebTest::Server untrusted{"untrusted"};
    // Holds the handler of /slow until it is opened, so a test decides when the server answers
    // instead of guessing with sleeps.
    WebTest::Gate slowGate;
    // Holds /progress between its two halves.
    WebTest::Gate progressGate;
    // Stays 0 unless the constructor manages to bind a port.
    int closedPort = 0;
    int closedSocket = -1;

    Servers() {
        // Every server gets the same routes, registered before it starts. A TLS case therefore
        // differs from a plain one in its connection alone.
        for (WebTest::Server* s : {&http, &https, &wrongHost, &untrusted}) {
            AddRoutes(s->Http());
            s->Start();
        }
        // A bound socket that never listens: connecting to its port is refused, and no other
        // program can take the port while the suite runs.
        closedSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialised, so the port is 0 and the system picks a free one; getsockname then
        // reads back which, in network byte order.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(closedSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(closedSocket, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            closedPort = ntohs(a.sin_port);
    }
    // Opens the gates before the members are destroyed, so no handler is still blocked in one
    // while its server is being stopped.
    ~Servers() {
        slowGate.Open();
        progressGate.Open();
        ::close(closedSocket);
    }

    // The handlers run on the servers' own threads, not on the test's. Those that capture this
    // wait at a gate which the test opens from outside.
    void AddRoutes(httplib::Server& s) {
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        // Returns what arrived, joined by bars, so a single comparison checks the method, the
        // content type, a custom header and the body.
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" +
                                req.get_header_value("X-Borrik") + "|" + req.body,
                            "text/plain");
        });
        s.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.body, "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // The answer announces its length, so the client can tell that it is over the cap before
        // reading the body.
        s.Get("/big/length", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(BigSize, 'b'), "application/octet-stream");
        });
        // Chunked encoding announces no length, so the client learns that the cap is passed only
        // by counting what it receives.
        s.Get("/big/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 // Called again and again with the number of bytes
                                                 // sent so far: 0, 500, 1000 and 1500 each send a
                                                 // part, and 2000 ends the answer.
                                                 if (offset >= BigSize) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string part(500, 'c');
                                                 return sink.write(part.data(), part.size());
                                             });
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            slowGate.Wait();
            res.set_content("late", "text/plain");
        });
        // A plain sleep and no gate: the test that uses this route blocks inside a frame while it
        // waits, so it could not open one.
        s.Get("/delay", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("delayed", "text/plain");
        });
        // Half the answer, then the rest once the test has seen the progress.
        s.Get("/progress", [this](const httplib::Request&, httplib::Response& res) {
            // The total length is announced, which gives the client something to measure its
            // progress against.
            res.set_content_provider(ProgressSize, "application/octet-stream",
                                     [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // The first call, at offset 0, passes straight through
                                         // and sends one half. The second arrives at exactly the
                                         // midpoint and waits there.
                                         if (offset == ProgressSize / 2)
                                             progressGate.Wait();
                                         std::string part(ProgressSize / 2, 'p');
                                         return sink.write(part.data(), part.size());
                                     });
        });
    }
};

// A pointer, so that the servers start and stop with the suite and not with the program.
Servers* servers = nullptr;

// Every test gets a fresh harness but shares the running servers. A test that needs a server to
// hold its answer relies on the gates being closed at its start.
class WebRequestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servers = new Servers; }
    static void TearDownTestSuite() {
        delete servers;
        servers = nullptr;
    }
    // The previous test's TearDown left the gates open; closing them here makes each test start
    // alike.
    void SetUp() override {
        servers->slowGate.Close();
        servers->progressGate.Close();
    }
    // Releases handlers that are still held, also when a failed assertion ended the test early.
    void TearDown() override {
        servers->slowGate.Open();
        servers->progressGate.Open();
    }

    // Sends and steps frames until the answer is delivered (bounded).
    WebResponse Run(const std::shared_ptr<WebRequest>& r) {
        // The callback must run exactly once. The answer is copied out of it, so the caller can go
        // on using it after the request is gone.
        int calls = 0;
        WebResponse seen;
        r->Send([&](const WebResponse& answer) {
            ++calls;
            seen = answer;
        });
        // No sleep is needed: under the harness a frame waits for the worker, so a few frames are
        // enough even for a slow answer. The bound keeps a lost answer from looping forever.
        for (int i = 0; i < 20 && !r->IsDone(); ++i)
            h.Step();
        EXPECT_TRUE(r->IsDone()) << r->Url();
        EXPECT_EQ(calls, 1) << r->Url();
        return seen;
    }

    std::string Http(const std::string& path) { return servers->http.Url("http", path); }
    std::string Https(const std::string& path) { return servers->https.Url("https", path); }

    // A fixture member, so it is destroyed after TearDown: the gates are already open when the
    // engine shuts its requests down.
    Testing::Harness h;
};

// Reads the bytes unchanged, in binary mode. A file that cannot be opened reads as empty.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory is listed in no particular order; sorting makes the names comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A row of the outcome table. make is a function, so the request is created only when its row
// runs, under that row's trace.
struct ResultCase {
    const char* name;
    std::function<std::shared_ptr<WebRequest>()> make;
    WebResult result;
    // 0 where the exchange ended before any HTTP status arrived.
    long status;
    std::string body;          // expected body (checked when result is Ok or HttpStatus)
    std::string errorFragment; // part of the error text, when not empty
};

TEST_F(WebRequestTest, EachOutcomeEndsInItsOwnResultWithTheLibrarysText) {
    const std::string ca = WebTest::DataFile("test-ca.pem");
    // Returns the request it was given, so the CA can be set within a table row's expression.
    auto withCa = [ca](std::shared_ptr<WebRequest> r) {
        r->SetCaFile(ca);
        return r;
    };
    // Neighbouring rows differ in one condition. HTTPS, for instance, succeeds with the test CA
    // and ends as Tls without it, with a certificate of another CA, or with one for another host.
    // Rows over the cap keep status 200, because the status line arrives before the body is given
    // up.
    std::vector<ResultCase> cases = {
        {"plain HTTP", [&] { return WebRequest::Get(Http("/text")); }, WebResult::Ok, 200, "hello", ""},
        {"HTTPS with the server's CA", [&] { return withCa(WebRequest::Get(Https("/text"))); }, WebResult::Ok,
         200, "hello", ""},
        {"HTTPS by the name localhost",
         [&] { return withCa(WebRequest::Get(servers->https.Url("https", "/text", "localhost"))); },
         WebResult::Ok, 200, "hello", ""},
        {"HTTPS without the server's CA", [&] { return WebRequest::Get(Https("/text")); }, WebResult::Tls, 0,
         "", ""},
        {"certificate of another CA",
         [&] { return withCa(WebRequest::Get(servers->untrusted.Url("https", "/text"))); }, WebResult::Tls, 0,
         "", ""},
        {"certificate for another host name",
         [&] { return withCa(WebRequest::Get(servers->wrongHost.Url("https", "/text"))); }, WebResult::Tls, 0,
         "", "127.0.0.1"},
        {"closed port",
         [&] { return WebRequest::Get("http://127.0.0.1:" + std::to_string(servers->closedPort) + "/"); },
         WebResult::Refused, 0, "", "127.0.0.1"},
        {"name that never resolves",
         [] {
             auto r = WebRequest::Get("http://borrik-web-test.invalid/");
             r->SetTimeout(20); // room for a slow resolver, so the answer is still Dns
             return r;
         },
         WebResult::Dns, 0, "", "borrik-web-test.invalid"},
        {"server slower than the timeout",
         [&] {
             // SetUp has closed the gate, so the server cannot answer within the 0.3 s.
             auto r = WebRequest::Get(Http("/slow"));
             r->SetTimeout(0.3);
             return r;
         },
         WebResult::Timeout, 0, "", ""},
        {"status 404 keeps status and body", [&] { return WebRequest::Get(Http("/missing")); },
         WebResult::HttpStatus, 404, "not here", ""},
        {"answer over the cap with its length",
         [&] {
             auto r = WebRequest::Get(Http("/big/length"));
             // 1999 for an answer of 2000 bytes, the smallest excess possible.
             r->SetMaxBytes(BigSize - 1);
             return r;
         },
         WebResult::TooLarge, 200, "", ""},
        {"chunked answer over the cap",
         [&] {
             auto r = WebRequest::Get(Http("/big/chunked"));
             // The first three parts make 1500 bytes and fit; the fourth brings the count to 2000
             // and passes the cap of 1999.
             r->SetMaxBytes(BigSize - 1);
             return r;
         },
         WebResult::TooLarge, 200, "", ""},
        {"answer exactly at the cap",
         [&] {
             auto r = WebRequest::Get(Http("/big/length"));
             // The cap is inclusive: 2000 bytes under a cap of 2000 arrive whole.
             r->SetMaxBytes(BigSize);
             return r;
         },
         WebResult::Ok, 200, std::string(BigSize, 'b'), ""},
        {"header value with a line break",
         [&] {
             auto r = WebRequest::Get(Http("/text"));
             // Sent as it is, the line break would end this header and begin a second one. The
             // request must fail instead, and its error names the header.
             r->SetHeader("X-Borrik", "a\r\nX-Injected: 1");
             return r;
         },
         WebResult::Failed, 0, "", "X-Borrik"},
        {"scheme other than HTTP(S)", [] { return WebRequest::Get("file:///etc/hostname"); },
         WebResult::Failed, 0, "", ""},
        {"CA file that does not exist",
         [&] {
             auto r = WebRequest::Get(Https("/text"));
             // A CA file that cannot be used ends as Failed, not Tls, which keeps a wrong setting
             // apart from a server whose certificate is refused.
             r->SetCaFile("/nonexistent/ca.pem");
             return r;
         },
         WebResult::Failed, 0, "", "/nonexistent/ca.pem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = c.make();
        WebResponse answer = Run(r);
        // Compares names rather than enum values, so a failure prints readable text. The
        // std::string makes it a comparison of contents and not of pointers.
        EXPECT_EQ(WebResultName(answer.result), std::string(WebResultName(c.result))) << answer.error;
        EXPECT_EQ(answer.status, c.status);
        const bool keepsBody = c.result == WebResult::Ok || c.result == WebResult::HttpStatus;
        // Only Ok and HttpStatus keep a body. An answer over the cap must not hand out the part it
        // had received.
        EXPECT_EQ(answer.BodyText(), keepsBody ? c.body : "");
        // An error text goes with every result but Ok, so even a 404 that delivers its body has
        // one.
        EXPECT_EQ(answer.error.empty(), c.result == WebResult::Ok) << answer.error;
        EXPECT_NE(answer.error.find(c.errorFragment), std::string::npos) << answer.error;
        // The request keeps the same result that the callback was given.
        EXPECT_EQ(r->Response().result, answer.result);
    }
}

TEST_F(WebRequestTest, PostSendsBodyContentTypeAndHeaders) {
    // Goes over HTTPS, so it also covers sending a body through TLS.
    auto r = WebRequest::Post(Https("/echo"), {'{', '}'}, "application/json");
    r->SetCaFile(WebTest::DataFile("test-ca.pem"));
    r->SetHeader("X-Borrik", "cub");
    WebResponse answer = Run(r);
    EXPECT_EQ(answer.result, WebResult::Ok) << answer.error;
    EXPECT_EQ(answer.BodyText(), "POST|application/json|cub|{}");
    EXPECT_EQ(answer.contentType, "text/plain");

    // Builds the request from a method name and adds the body separately, the longer way to what
    // Post does in one call.
    auto put = WebRequest::Create("PUT", Http("/echo"));
    put->SetBody({'x', 'y'}, "text/plain");
    EXPECT_EQ(Run(put).BodyText(), "PUT|xy");
}

TEST_F(WebRequestTest, DownloadReplacesTheFileOnlyWhenItSucceedsAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        std::string path;
        std::size_t maxBytes;
        WebResult result;
        std::string fileAfter;
    };
    // The failing rows end in different ways: one with a complete error page, the other part-way
    // through the data. In both the old file must survive untouched.
    const std::vector<Case> cases = {
        {"success", "/big/length", WebRequest::DefaultMaxBytes, WebResult::Ok, std::string(BigSize, 'b')},
        {"error status", "/missing", WebRequest::DefaultMaxBytes, WebResult::HttpStatus, "old"},
        {"over the cap", "/big/chunked", BigSize - 1, WebResult::TooLarge, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = fs::path(h.DataDir()) / "downloads";
        // Cleared for each row, so files left by an earlier one cannot affect the listing at the
        // end.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path target = dir / "creative.bin";
        // The temporary stream closes at the end of this statement, so the old content is on disk
        // before the request starts.
        std::ofstream(target) << "old";
        auto r = WebRequest::Get(Http(c.path));
        r->SetDownloadFile(target.string());
        r->SetMaxBytes(c.maxBytes);
        WebResponse answer = Run(r);
        EXPECT_EQ(answer.result, c.result) << answer.error;
        EXPECT_EQ(ReadFile(target), c.fileAfter);
        // A path is reported only when the file there really is the download.
        EXPECT_EQ(answer.filePath, c.result == WebResult::Ok ? target.string() : "");
        ShutdownWebRequests(); // the worker is idle; stopping it shows nothing is left to clean up
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"creative.bin"});
    }
}

TEST_F(WebRequestTest, ProgressFollowsTheBytesReceived) {
    auto r = WebRequest::Get(Http("/progress"));
    r->Send();
    float seen = 0;
    // Runs no frames: the worker updates the progress on its own, and a frame could block waiting
    // for the held answer. The loop gives up after about 5 s.
    for (int i = 0; i < 500 && seen < 0.5f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = r->Progress();
    }
    EXPECT_FLOAT_EQ(seen, 0.5f); // the server holds the second half
    // Being done is a matter of delivery in a frame, and none has run yet.
    EXPECT_FALSE(r->IsDone());
    // Opened before the frames below, since one of them waits for the worker to finish.
    servers->progressGate.Open();
    for (int i = 0; i < 20 && !r->IsDone(); ++i)
        h.Step();
    ASSERT_TRUE(r->IsDone());
    EXPECT_EQ(r->Response().body.size(), ProgressSize);
    EXPECT_EQ(r->Progress(), 1.0f);
}

// Suspends a routine on a request and records the frame in which it resumes, to compare with the
// frame of the callback.
class Waiter : public Component {
public:
    std::shared_ptr<WebRequest> request;
    std::uint64_t resumedInFrame = 0;
    Routine Wait() {
        co_await WaitUntil([this] { return request->IsDone(); });
        resumedInFrame = Runtime::Current().FrameIndex();
    }
};

TEST_F(WebRequestTest, AnswerLandsOnTheMainThreadInTheFrameAfterTheSendEvenWhenTheServerIsSlow) {
    h.Step();
    // The server takes 300 ms, far longer than two test frames, so delivery in the second one
    // shows that the frame waited for the worker.
    auto r = WebRequest::Get(Http("/delay"));
    const std::uint64_t sendFrame = h.GetRuntime().FrameIndex(); // sent before this frame runs
    std::thread::id callbackThread;
    std::uint64_t callbackFrame = 0;
    // Only records where and when it runs. It may write to the test's locals without a lock
    // because it is called on this thread, which is checked below.
    r->Send([&](const WebResponse&) {
        callbackThread = std::this_thread::get_id();
        callbackFrame = Runtime::Current().FrameIndex();
    });
    auto* waiter = GameObject::Create("waiter")->AddComponent<Waiter>();
    waiter->request = r;
    // Started before the first frame, so the routine is already waiting when the answer is
    // delivered.
    waiter->StartRoutine(waiter->Wait());

    h.Step(); // the frame it was sent for: never delivered there, however fast the answer
    EXPECT_FALSE(r->IsDone());
    h.Step(); // the next frame waits for the worker
    ASSERT_TRUE(r->IsDone());
    EXPECT_EQ(r->Response().BodyText(), "delayed");
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    // If the request was sent for frame 1, the callback belongs to frame 2, whatever the server's
    // speed.
    EXPECT_EQ(callbackFrame, sendFrame + 1);
    EXPECT_EQ(waiter->resumedInFrame, sendFrame + 1); // a routine waiting on it resumes in that frame
}

TEST_F(WebRequestTest, CancelledRequestNeverCallsBackAndDropsItsTemporaryFile) {
    fs::path target = fs::path(h.DataDir()) / "video.mp4";
    auto r = WebRequest::Get(Http("/progress"));
    r->SetDownloadFile(target.string());
    int calls = 0;
    r->Send([&](const WebResponse&) { ++calls; });
    // Waits without running frames until the first half has arrived, so the cancel hits a transfer
    // with data already on disk.
    for (int i = 0; i < 500 && r->Progress() < 0.5f; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FLOAT_EQ(r->Progress(), 0.5f); // half written to the temporary file
    r->Cancel();
    // Cancel takes effect at once: the request counts as done without a frame to deliver it.
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->Response().result, WebResult::Cancelled);
    // Lets the server send the rest, so the frames that follow would deliver an answer if the
    // cancel had not stuck.
    servers->progressGate.Open();
    h.Step(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(PendingWebRequests(), 0u);
    ShutdownWebRequests(); // joins the worker, which drops the transfer
    // Neither the target nor a temporary file remains in the directory.
    EXPECT_EQ(FilesIn(h.DataDir()), std::vector<std::string>{});
}

TEST_F(WebRequestTest, ShutdownCancelsRunningRequestsAndALaterRequestStillWorks) {
    auto r = WebRequest::Get(Http("/slow"));
    int calls = 0;
    r->Send([&](const WebResponse&) { ++calls; });
    // The frame the request was sent for does not wait, so it returns although the server is still
    // held.
    h.Step();
    ShutdownWebRequests(); // the server still holds the request: the worker must abort it
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->Response().result, WebResult::Cancelled);
    EXPECT_EQ(PendingWebRequests(), 0u);
    // Frames after the shutdown must not bring a late callback.
    h.Step(3);
    EXPECT_EQ(calls, 0);

    // The shutdown is not final: sending again starts the work afresh.
    EXPECT_EQ(Run(WebRequest::Get(Http("/text"))).BodyText(), "hello");
}

TEST(WebRequestReset, EngineResetAtTheEndOfATestCancelsWhatIsStillRunning) {
    // Not a fixture test, since the harness has to end in the middle of it. The server and the
    // gate live outside the block so that they outlast the harness.
    WebTest::Server server;
    WebTest::Gate gate;
    server.Http().Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        gate.Wait();
        res.set_content("released", "text/plain");
    });
    server.Start();
    // Declared outside the block, so the result can still be read after the harness is gone.
    std::shared_ptr<WebRequest> r;
    int calls = 0;
    {
        Testing::Harness h;
        r = WebRequest::Get(server.Url("http", "/held"));
        r->Send([&](const WebResponse&) { ++calls; });
        h.Step();
    } // the harness's teardown resets the engine's process-wide state
    // The gate is still closed here, so the request can have ended only through the reset and not
    // through an answer.
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->Response().result, WebResult::Cancelled);
    EXPECT_EQ(PendingWebRequests(), 0u);
    EXPECT_EQ(calls, 0);
    // Lets the blocked handler return before the server is destroyed.
    gate.Open();
}

TEST(WebRequestRealTime, RealTimeFramesNeverWaitForTheWorker) {
    WebTest::Server server;
    WebTest::Gate gate;
    server.Http().Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        gate.Wait();
        res.set_content("released", "text/plain");
    });
    server.Start();
    Backend::NullBackend backend;
    RuntimeOptions options;
    // A fixed step of 0 selects real-time frames, which deliver an answer once it is there instead
    // of waiting for it as the harness's frames do.
    options.fixedStep = 0;
    {
        Runtime runtime(backend, options);
        auto r = WebRequest::Get(server.Url("http", "/held"));
        // Bounds the failure: a frame that did wait would return after 2 s, with the request timed
        // out.
        r->SetTimeout(2);
        r->Send();
        for (int i = 0; i < 5; ++i)
            runtime.Frame(1.0f / 60.0f);
        // Had a frame waited, the request would have run into its timeout by now.
        EXPECT_FALSE(r->IsDone());
        gate.Open();
        // The frames return at once, so the loop sleeps between them to give the worker time, for
        // about 5 s at most.
        for (int i = 0; i < 500 && !r->IsDone(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            runtime.Frame(1.0f / 60.0f);
        }
        ASSERT_TRUE(r->IsDone());
        EXPECT_EQ(r->Response().result, WebResult::Ok) << r->Response().error;
        EXPECT_EQ(r->Response().BodyText(), "released");
    }
    gate.Open();
    // This test has no harness to reset the process-wide state, so it stops the worker itself.
    ShutdownWebRequests();
}

} // namespace
