/*
 * Decides how an address leaves the app. Install registers Open as the parental gate's opener;
 * Open first filters the address, then either appends it to a file in a headless run or passes it
 * to the runtime's backend. Its result tells the gate whether the address was written or opened.
 */
#include "QFXLib/NET/Ads/Vexa/LinkOpener.h"

#include "Engine/Core/Log.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Storage/Files.h"
#include "Engine/Web/WebUrl.h"
#include "Platform/Ads/ParentalGate.h"
#include "QFXLib/Common/FileLib.h"

namespace QFX::Ads {

void LinkOpener::Install() {
    Platform::Ads::ParentalGate::SetOpener([](const std::string& url) { return Open(url); });
}

bool LinkOpener::Open(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.find_first_of("\r\n") != std::string::npos) {
        Engine::Log::Warning("Links: '" + Engine::Web::RedactedUrl(url) +
                             "' is not a web address; it is not opened");
        return false;
    }
    if (!Engine::Runtime::Exists())
        return false;
    Engine::Runtime& runtime = Engine::Runtime::Current();
    if (runtime.GetBackend().IsHeadless()) {
        const std::string path = Common::FileLib::ConvertShortPathToFullPath(HeadlessFile);
        auto written = Engine::Files::Append(path, url + "\n", true);
        if (!written)
            Engine::Log::Error("Links: " + written.error);
        else
            Engine::Log::Info("Links: headless run, " + Engine::Web::RedactedUrl(url) + " written to " +
                              path);
        return written.ok;
    }
    return runtime.GetBackend().OpenUrl(url);
}

} // namespace QFX::Ads
