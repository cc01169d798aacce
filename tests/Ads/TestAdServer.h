#pragma once
// A small ad server for tests of the local SDK: plain HTTP on 127.0.0.1 with an ephemeral port,
// speaking the ad network's endpoints (an ad per unit and format, creatives, events). The test sets
// whether it fills or answers an error, and reads back what it was asked.

#include <atomic>
#include <chrono>
#include <fstream>
#include <httplib.h>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace AdsTest {

class TestAdServer {
public:
    // Answer to ad requests: "fill", "nofill" or "error" (500 with a code and message).
    std::atomic<int> mode{0};
    static constexpr int Fill = 0, NoFill = 1, Error = 2;
    // Stop listening right after answering the next ad request, as a server that dies between the
    // ad's answer and its creative.
    std::atomic<bool> dieAfterAdAnswer{false};
    // Rewarded ads come with a video creative (the demo clip) instead of a picture.
    std::atomic<bool> rewardedVideo{false};

    explicit TestAdServer(int port = 0) {
        std::ifstream png(std::string(BORRIK_SOURCE_DIR) + "/Content/Sprites/Menu/ZoomRing.png",
                          std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(png), {});
        std::ifstream mp4(std::string(BORRIK_SOURCE_DIR) + "/Content/Video/Demo.mp4", std::ios::binary);
        video.assign(std::istreambuf_iterator<char>(mp4), {});
        server.Get("/adnet/v1/ad", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                adQueries.push_back(req.params);
            }
            if (mode == Error) {
                res.status = 500;
                res.set_content(R"({"code": 3, "message": "server on fire"})", "application/json");
                return;
            }
            if (mode == NoFill) {
                res.status = 204;
                return;
            }
            const std::string format = req.get_param_value("format");
            const int n = ++served;
            const bool asVideo = rewardedVideo && format == "rewarded";
            const std::string creative =
                asVideo ? R"("kind": "video", "url": ")" + Base() + "/adnet/v1/creatives/clip.mp4"
                        : R"("kind": "image", "url": ")" + Base() + "/adnet/v1/creatives/picture.png";
            std::string body = R"({"ad_id": "a-)" + std::to_string(n) + R"(", "format": ")" + format +
                               R"(", "unit": ")" + req.get_param_value("unit") + R"(", "creative": {)" +
                               creative +
                               R"(", "width": 1920, "height": 1080, "duration": 3.0},)"
                               R"( "headline": "Moon crackers", "reward": {"type": "coins", "amount": 10},)"
                               R"( "value_micros": 1200})";
            res.set_content(body, "application/json");
            if (dieAfterAdAnswer.exchange(false)) {
                res.set_header("Connection", "close");
                server.stop();
            }
        });
        server.Get(
            "/adnet/v1/creatives/picture.png",
            [this](const httplib::Request&, httplib::Response& res) { res.set_content(image, "image/png"); });
        server.Get("/adnet/v1/creatives/clip.mp4", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(video, "video/mp4");
        });
        server.Post("/adnet/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            events.push_back(req.body);
            res.status = 204;
        });
        this->port = port ? (server.bind_to_port("127.0.0.1", port) ? port : -1)
                          : server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestAdServer() { Stop(); }

    void Stop() {
        server.stop();
        if (thread.joinable())
            thread.join();
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }
    int Port() const { return port; }

    std::vector<httplib::Params> AdQueries() {
        std::lock_guard lock(mutex);
        return adQueries;
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }

private:
    httplib::Server server;
    std::thread thread;
    int port = -1;
    std::string image;
    std::string video;
    std::atomic<int> served{0};
    std::mutex mutex;
    std::vector<httplib::Params> adQueries;
    std::vector<std::string> events;
};

} // namespace AdsTest
