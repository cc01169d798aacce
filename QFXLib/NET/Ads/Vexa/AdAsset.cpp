/*
 * Fetches the icon, banner and video of one ad and reports when all three are there.
 * AdAsset::RequestDownload starts three independent downloaders, each of which waits, checks for
 * internet, fetches and repeats after a failure. A success passes its result through OnComplete to
 * a setter of the asset, which ticks one entry of checks. CheckAbleAll calls OnAble when the third
 * entry is ticked, in whatever order the results arrive.
 */
#include "QFXLib/NET/Ads/Vexa/AdAsset.h"

#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/Common/FileLib.h"
#include "QFXLib/Common/InternetManager.h"
#include "QFXLib/NET/Ads/Manager/SafeCallBack.h"
#include "QFXLib/NET/Ads/Vexa/ConstValue.h"

namespace QFX::Ads {

AdAsset::DownloadAssets::DownloadAssets(std::string name, SafeCallBack* dispatcher, bool log)
    : assetName(std::move(name)), enableLog(log), safeCallBackControl(dispatcher) {}

// Schedules one attempt. isRequesting stays set through the delay, the wait for internet and the
// transfer, so further calls in that time are ignored; Succeeded or Failed clears it.
void AdAsset::DownloadAssets::RequestDownload() {
    if (isRequesting || !safeCallBackControl)
        return;
    // Past the end of the table the last delay is used again and again: with three entries, turn 3
    // becomes 2. Attempts therefore have no upper limit.
    if (retryTurn >= static_cast<int>(retryTimes.size()))
        retryTurn = static_cast<int>(retryTimes.size()) - 1;
    const int delay = retryTimes[static_cast<std::size_t>(retryTurn)];
    isRequesting = true;
    AdsManager::Log(ConstValue::VexaAds,
                    "Will Request after " + std::to_string(delay) + "s, retry=" + std::to_string(retryTurn) +
                        ", name=" + assetName,
                    enableLog);
    // A delay of 0 still goes through the dispatcher's queue, so the attempt does not start inside
    // this call.
    safeCallBackControl->DelayCallback(static_cast<float>(delay), [this] {
        if (Common::InternetManager::IsInternetAvailable()) {
            DoRequestDownload();
            return;
        }
        AdsManager::LogError(ConstValue::VexaAds, "Request " + assetName + ": Waiting for internet...");
        // Waiting for a connection is not a failure: retryTurn stays as it is and the fetch
        // follows without another delay.
        Common::InternetManager::WaitInternet(safeCallBackControl, [this] { DoRequestDownload(); });
    });
}

void AdAsset::DownloadAssets::Succeeded() {
    AdsManager::Log(ConstValue::VexaAds, "Download success: " + assetName, enableLog);
    // A later request starts again from the first delay in the table.
    retryTurn = 0;
    isDownloaded = true;
    isRequesting = false;
}

void AdAsset::DownloadAssets::Failed() {
    AdsManager::LogError(ConstValue::VexaAds, "Download fail: " + assetName);
    // Has to be cleared before RequestDownload, which would otherwise return at once and end the
    // retries.
    isRequesting = false;
    ++retryTurn;
    RequestDownload();
}

void AdAsset::DownloadTex::DoRequestDownload() {
    Common::FileLib::DownloadTexture(safeCallBackControl, url,
                                     [this](bool success, std::shared_ptr<Engine::Sprite> sprite) {
                                         if (!success) {
                                             Failed();
                                             return;
                                         }
                                         // OnComplete runs while isRequesting is still true, so a
                                         // RequestDownload made from inside it has no effect.
                                         if (OnComplete)
                                             OnComplete(std::move(sprite));
                                         Succeeded();
                                     });
}

void AdAsset::DownloadVideoClip::DoRequestDownload() {
    Common::FileLib::DownloadAndSaveVideo(safeCallBackControl, url, shortPath,
                                          [this](bool success, const std::string& fullPath) {
                                              if (!success) {
                                                  Failed();
                                                  return;
                                              }
                                              // Unlike the pictures, the video is handed on as the
                                              // path of its saved file.
                                              if (OnComplete)
                                                  OnComplete(fullPath);
                                              Succeeded();
                                          });
}

AdAsset::AdAsset(const AdGetData::AdsInfor& infor, const std::string& videoShortPath,
                 SafeCallBack* dispatcher, bool enableLog)
    : nameGame(infor.title), urlGame(infor.install_url) {
    downloadIcon = std::make_unique<DownloadTex>("icon", infor.icon, dispatcher, enableLog);
    downloadBanner = std::make_unique<DownloadTex>("banner", infor.banner, dispatcher, enableLog);
    downloadVideoClip = std::make_unique<DownloadVideoClip>("video clip", infor.video_url, videoShortPath,
                                                            dispatcher, enableLog);
    // The handlers keep a plain pointer to this asset, so it has to stay at the same address while
    // downloads run.
    downloadIcon->OnComplete = [this](std::shared_ptr<Engine::Sprite> s) { SetIcon(std::move(s)); };
    downloadBanner->OnComplete = [this](std::shared_ptr<Engine::Sprite> s) { SetBanner(std::move(s)); };
    downloadVideoClip->OnComplete = [this](const std::string& path) { SetUrlVideoClip(path); };
}

// Builds an asset from content already at hand. It is able from the start and has no downloaders,
// so RequestDownload does nothing and OnAble is not called for it.
AdAsset::AdAsset(std::shared_ptr<Engine::Sprite> i, std::shared_ptr<Engine::Sprite> b, std::string video,
                 std::string name, std::string url)
    : icon(std::move(i)), banner(std::move(b)), fullPathVideoClip(std::move(video)),
      nameGame(std::move(name)), urlGame(std::move(url)), able(true), checks{true, true, true} {}

void AdAsset::RequestDownload() {
    // The three downloaders are created together, so testing one covers them all.
    if (!downloadIcon)
        return;
    isDownloading = true;
    downloadIcon->RequestDownload();
    downloadBanner->RequestDownload();
    downloadVideoClip->RequestDownload();
}

void AdAsset::SetIcon(std::shared_ptr<Engine::Sprite> sprite) {
    icon = std::move(sprite);
    checks[0] = true;
    CheckAbleAll();
}

void AdAsset::SetBanner(std::shared_ptr<Engine::Sprite> sprite) {
    banner = std::move(sprite);
    checks[1] = true;
    CheckAbleAll();
}

void AdAsset::SetUrlVideoClip(const std::string& fullPath) {
    fullPathVideoClip = fullPath;
    checks[2] = true;
    CheckAbleAll();
}

void AdAsset::CheckAbleAll() {
    // With icon and banner set, checks is {true, true, false} and this returns; the video's
    // arrival lets it through. Once able is set, a replaced picture does not call OnAble again.
    if (able || !checks[0] || !checks[1] || !checks[2])
        return;
    able = true;
    isDownloading = false;
    if (OnAble)
        OnAble();
}

} // namespace QFX::Ads
