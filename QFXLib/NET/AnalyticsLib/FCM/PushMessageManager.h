#pragma once
// This device's push-messaging registration token, fetched once per run and handed to whoever waits
// for it (the house-ads channel registers the device with it). A settings asset ("FCM setting");
// the loaded object holds the run's state. Its routines run on the persistent host (DDOL).

#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Routine.h"

#include <functional>
#include <string>

namespace QFX::Messaging {

class PushMessageManager {
public:
    static constexpr const char* AssetName = "FCM setting";

    // Makes every token request fail (for tests of a device without a token); off in the shipped asset.
    bool failTokenRequest = false;

    static void Describe(Engine::Fields<PushMessageManager>& f) {
        f.Field("failTokenRequest", &PushMessageManager::failTokenRequest);
    }

    // On first use loads the asset and starts fetching the token. Null while the asset is missing
    // (one error line): callers then never receive a token.
    static PushMessageManager* Instance();

    // Does nothing; the launch calls it so that the token is requested early.
    void Preload() {}

    const std::string& UserToken() const { return userToken; }
    bool IsTokenReady() const { return isTokenReady; }

    // Calls onTokenReady with the token once it is there: at once when it already is, else on the
    // first frame after it arrived. Never called when the token cannot be obtained in this run.
    void CheckAndGetToken(std::function<void(const std::string&)> onTokenReady);

    Engine::Routine GetTokenAsync();

private:
    Engine::Routine WaitTokenAsync(std::function<void(const std::string&)> onTokenReady);

    std::string userToken;
    bool isTokenReady = false;
};

} // namespace QFX::Messaging
