#pragma once
// Runs the real borrik-ads-server for a test: a temporary data folder, port 0, its output in files,
// the port read from the port file it writes (waited for within a bound), SIGTERM to stop it, and
// an httplib HTTPS client that trusts the server's own CA.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace AdsServerTest {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "borrik-ads-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

class Process {
public:
    // dataDir: the server's data folder; logDir: where its stdout and stderr go.
    Process(fs::path dataDir, fs::path logDir, std::vector<std::string> extra = {})
        : data(std::move(dataDir)), logs(std::move(logDir)) {
        std::vector<std::string> args = {BORRIK_ADS_SERVER, "--data-dir", data.string(), "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        fs::create_directories(logs);
        const std::string out = (logs / "stdout").string(), err = (logs / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid, BORRIK_ADS_SERVER, &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() { Stop(); }

    // Waits for the port file (or the program's end); true when it listens.
    bool WaitListening(std::chrono::milliseconds bound = std::chrono::milliseconds(15000)) {
        auto until = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < until) {
            std::string text = ReadText(data / "port");
            if (!text.empty()) {
                port = std::atoi(text.c_str());
                return port > 0;
            }
            if (Exited())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Whether the program has ended; its exit code is kept.
    bool Exited() {
        if (pid <= 0)
            return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid = -1;
            return true;
        }
        return false;
    }
    // Waits for the end within a bound; the exit code, or -1 when it did not end.
    int WaitExit(std::chrono::milliseconds bound = std::chrono::milliseconds(15000)) {
        auto until = std::chrono::steady_clock::now() + bound;
        while (!Exited() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Exited() ? exitCode : -1;
    }
    // SIGTERM and the exit code (a program that ignores it is killed, and -1 returned).
    int Stop() {
        if (pid <= 0)
            return exitCode;
        kill(pid, SIGTERM);
        int code = WaitExit();
        if (code == -1 && pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        return code;
    }

    int Port() const { return port; }
    std::string Stdout() const { return ReadText(logs / "stdout"); }
    std::string Stderr() const { return ReadText(logs / "stderr"); }
    const fs::path& DataDir() const { return data; }
    std::string CaFile() const { return (data / "ca.pem").string(); }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port); }

    std::unique_ptr<httplib::SSLClient> Client() const {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
        c->set_ca_cert_path(CaFile().c_str());
        c->enable_server_certificate_verification(true);
        c->set_connection_timeout(5);
        c->set_read_timeout(10);
        return c;
    }

private:
    fs::path data;
    fs::path logs;
    pid_t pid = -1;
    int port = 0;
    int exitCode = -1;
};

} // namespace AdsServerTest
