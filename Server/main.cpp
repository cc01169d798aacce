// borrik-ads-server: the local stand-in for the ad network. Listens on 127.0.0.1 only, over HTTPS
// with a certificate of its own CA (made in the data folder on the first start), keeps what it
// serves and what clients report in SQLite, and stops cleanly on SIGTERM or SIGINT.

#include "Server/AdNetwork/AdNetworkService.h"
#include "Server/AdNetwork/CreativeCatalog.h"
#include "Server/Config/AdNetworkConfig.h"
#include "Server/HouseAds/HouseAdsCatalog.h"
#include "Server/HouseAds/HouseAdsService.h"
#include "Server/Http/HttpsServer.h"
#include "Server/ServerOptions.h"
#include "Server/Storage/AdEventStore.h"
#include "Server/Storage/Database.h"
#include "Server/Storage/HouseAdsStore.h"
#include "Server/Tls/CertificateAuthority.h"
#include "Server/Util/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace AdsServer;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "borrik-ads-server: %s\n", message.c_str());
    return 1;
}

// One server per data folder: a second one would share the database and overwrite the port file.
// The lock lasts as long as the process.
bool LockDataDir(const std::string& dir, std::string& error) {
    const std::string path = dir + "/server.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = "another borrik-ads-server already runs with the data folder " + dir;
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    ServerOptions options;
    std::string error;
    if (!ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "borrik-ads-server: %s\n%s", error.c_str(), ServerOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(ServerOptions::Usage(), stdout);
        return 0;
    }

    // SIGTERM and SIGINT are taken by one thread below; every other thread (httplib's) blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec)
        return Fail("cannot make the data folder " + options.dataDir + ": " + ec.message());
    ::chmod(options.dataDir.c_str(), 0700); // it holds the CA's private key
    const std::string dataDir = std::filesystem::canonical(options.dataDir, ec).string();
    if (ec)
        return Fail("cannot use the data folder " + options.dataDir + ": " + ec.message());
    if (!LockDataDir(dataDir, error))
        return Fail(error);

    TlsFiles tls;
    if (!EnsureCertificates(dataDir, tls, error))
        return Fail(error);
    if (tls.madeCa)
        std::printf("borrik-ads-server: made a new CA: %s\n", tls.caCertificate.c_str());

    std::string configText;
    AdNetworkConfig config;
    if (!ReadFileBounded(options.config, 1024 * 1024, configText, error) ||
        !ParseAdNetworkConfig(configText, options.config, config, error))
        return Fail(error);
    CreativeCatalog creatives;
    if (!creatives.Load(options.creatives, error))
        return Fail(error);

    HouseAdsCatalog houseCatalog;
    if (!houseCatalog.Load(options.houseAds, error))
        return Fail(error);

    Database database;
    AdEventStore store(database);
    HouseAdsStore houseStore(database);
    if (!database.Open(dataDir + "/ads.db", error) || !store.Prepare(error) || !houseStore.Prepare(error))
        return Fail(error);

    HttpsServer server;
    if (!server.Bind(tls, options.port, error))
        return Fail(error);
    AdNetworkService adNetwork(std::move(config), creatives, store);
    adNetwork.SetBaseUrl(server.BaseUrl());
    adNetwork.Install(server.Routes());
    HouseAdsService houseAds(houseCatalog, houseStore);
    houseAds.SetBaseUrl(server.BaseUrl());
    houseAds.Install(server.Routes());

    const std::string portFile = dataDir + "/port";
    if (!WriteFileAtomically(portFile, std::to_string(server.Port()) + "\n", 0644, error))
        return Fail(error);

    std::atomic<bool> finished{false};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (!finished)
            std::printf("borrik-ads-server: stopping (%s)\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
        server.Stop();
    });

    std::printf("borrik-ads-server: listening on %s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    const bool ran = server.Run();
    finished = true;
    ::unlink(portFile.c_str());
    pthread_kill(stopper.native_handle(), SIGTERM); // ends the stopper if no signal came
    stopper.join();
    std::fflush(stdout);
    return ran ? 0 : Fail("the server stopped with an error");
}
