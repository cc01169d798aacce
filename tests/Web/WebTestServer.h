#pragma once
// A cpp-httplib server on 127.0.0.1 with an ephemeral port, HTTP or HTTPS with one of the checked-in
// test certificates (tests/data/web), run on its own thread for the length of a test suite. A Gate
// holds slow handlers until the test opens it, always within a bound.

#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace WebTest {

inline std::string DataFile(const std::string& name) {
    return std::string(BORRIK_SOURCE_DIR) + "/tests/data/web/" + name;
}

class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        signal.notify_all();
    }
    void Close() {
        std::lock_guard lock(mutex);
        open = false;
    }
    // True when opened, false when the bound ran out first.
    bool Wait(std::chrono::milliseconds bound = std::chrono::milliseconds(5000)) {
        std::unique_lock lock(mutex);
        return signal.wait_for(lock, bound, [this] { return open; });
    }

private:
    std::mutex mutex;
    std::condition_variable signal;
    bool open = false;
};

class Server {
public:
    // certificate: empty for plain HTTP, else the base name of a pair in tests/data/web.
    explicit Server(const std::string& certificate = {}) {
        if (certificate.empty())
            server = std::make_unique<httplib::Server>();
        else
            server = std::make_unique<httplib::SSLServer>(DataFile(certificate + ".pem").c_str(),
                                                          DataFile(certificate + ".key").c_str());
        if (!server->is_valid())
            throw std::runtime_error("test server: cannot load the certificate " + certificate);
    }
    ~Server() { Stop(); }

    httplib::Server& Http() { return *server; }

    void Start() {
        port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0)
            throw std::runtime_error("test server: cannot bind 127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        for (int i = 0; i < 500 && !server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!server->is_running())
            throw std::runtime_error("test server: did not start listening");
    }
    void Stop() {
        if (thread.joinable()) {
            server->stop();
            thread.join();
        }
    }
    int Port() const { return port; }
    std::string Url(const std::string& scheme, const std::string& path,
                    const std::string& host = "127.0.0.1") const {
        return scheme + "://" + host + ":" + std::to_string(port) + path;
    }

private:
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
};

} // namespace WebTest
