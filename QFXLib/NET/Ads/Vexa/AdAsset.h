#pragma once
// One house ad ready or being prepared for showing: its icon and banner (in memory), its video (a
// cache file in the data folder), the game's name and store address. An ad from the server
// downloads its three files and becomes complete (Able) once all three are there; a failing file is
// retried with back-off for as long as the app runs, waiting for the network when there is none.

#include "Engine/Render/Sprite.h"
#include "QFXLib/NET/Ads/Vexa/AdGetData.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace QFX::Ads {

class SafeCallBack;

class AdAsset {
public:
    // One file's download with its retries. The dispatcher runs its delays and routines, so they end
    // with it.
    class DownloadAssets {
    public:
        // Seconds before each try; past the end every try waits the last entry.
        static constexpr std::array<int, 14> retryTimes = {0,   2,   5,   10,  20,  60,  60,
                                                           120, 120, 240, 240, 400, 400, 600};

        DownloadAssets(std::string assetName, SafeCallBack* dispatcher, bool enableLog);
        virtual ~DownloadAssets() = default;

        void RequestDownload();
        bool IsDownloaded() const { return isDownloaded; }
        bool IsRequesting() const { return isRequesting; }
        int RetryTurn() const { return retryTurn; }

    protected:
        virtual void DoRequestDownload() {}
        void Succeeded();
        void Failed();

        bool isDownloaded = false;
        bool isRequesting = false;
        int retryTurn = 0;
        std::string assetName;
        bool enableLog = false;
        SafeCallBack* safeCallBackControl = nullptr;
    };

    class DownloadTex : public DownloadAssets {
    public:
        DownloadTex(std::string assetName, std::string url, SafeCallBack* dispatcher, bool enableLog)
            : DownloadAssets(std::move(assetName), dispatcher, enableLog), url(std::move(url)) {}
        std::function<void(std::shared_ptr<Engine::Sprite>)> OnComplete;
        std::string url;

    protected:
        void DoRequestDownload() override;
    };

    class DownloadVideoClip : public DownloadAssets {
    public:
        DownloadVideoClip(std::string assetName, std::string url, std::string shortPath,
                          SafeCallBack* dispatcher, bool enableLog)
            : DownloadAssets(std::move(assetName), dispatcher, enableLog), url(std::move(url)),
              shortPath(std::move(shortPath)) {}
        std::function<void(const std::string&)> OnComplete;
        std::string url;
        std::string shortPath;

    protected:
        void DoRequestDownload() override;
    };

    // An ad of the server's list; its files are fetched by RequestDownload.
    AdAsset(const AdGetData::AdsInfor& infor, const std::string& videoShortPath, SafeCallBack* dispatcher,
            bool enableLog);
    // An ad from ready values (the default ad an earlier run left): complete at once.
    AdAsset(std::shared_ptr<Engine::Sprite> icon, std::shared_ptr<Engine::Sprite> banner,
            std::string fullPathVideoClip, std::string nameGame, std::string urlGame);
    AdAsset(const AdAsset&) = delete;
    AdAsset& operator=(const AdAsset&) = delete;

    // Called once, when the ad becomes complete.
    std::function<void()> OnAble;

    // Starts the icon, banner and video downloads, in that order.
    void RequestDownload();

    const std::shared_ptr<Engine::Sprite>& Icon() const { return icon; }
    const std::shared_ptr<Engine::Sprite>& Banner() const { return banner; }
    const std::string& FullPathVideoClip() const { return fullPathVideoClip; }
    const std::string& NameGame() const { return nameGame; }
    const std::string& UrlGame() const { return urlGame; }
    bool Able() const { return able; }
    bool IsDownloading() const { return isDownloading; }

    void SetIcon(std::shared_ptr<Engine::Sprite> sprite);
    void SetBanner(std::shared_ptr<Engine::Sprite> sprite);
    void SetUrlVideoClip(const std::string& fullPath);

private:
    void CheckAbleAll();

    std::shared_ptr<Engine::Sprite> icon;
    std::shared_ptr<Engine::Sprite> banner;
    std::string fullPathVideoClip;
    std::unique_ptr<DownloadTex> downloadIcon;
    std::unique_ptr<DownloadTex> downloadBanner;
    std::unique_ptr<DownloadVideoClip> downloadVideoClip;
    std::string nameGame;
    std::string urlGame;
    bool able = false;
    std::array<bool, 3> checks{};
    bool isDownloading = false;
};

} // namespace QFX::Ads
