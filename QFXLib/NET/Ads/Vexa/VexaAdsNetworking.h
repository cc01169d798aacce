#pragma once
// The client of the house-ads server. Every command is a POST of the same device record, as JSON,
// to "<base>/<command>/?access_token=<apiKey>"; an answer is a success when its "code" reads as the
// integer 200. The record is built once per run, after a geolocation lookup (country and region
// only) over the same verified HTTPS as the commands. While the record is being built only the
// newest post waits for it; older ones are dropped.
//
// The access token never reaches a log line or an error text: URLs are logged without their query
// and any text that would carry the token has it masked.

#include "Engine/Runtime/Routine.h"
#include "Engine/Scene/Component.h"

#include <functional>
#include <optional>
#include <string>

namespace QFX::Ads {

class VexaAdsNetworking {
public:
    enum class RequestMethob { POST = 0, GET = 1, PUT = 2 };
    using OnComplete = std::function<void(bool success, const std::string& text)>;

    static constexpr const char* Unknow = "Unknow";
    static constexpr std::size_t MaxAnswerBytes = 1024 * 1024;
    static constexpr double RequestTimeoutSeconds = 30;

    // The device record, the body of every command.
    class DataPost {
    public:
        DataPost(const std::string& country_code, const std::string& region_code);

        std::string device_id, email, country_code, region_code, year_of_birth, gender, device_type, brand,
            manufacturer, os_system, os_version, screen_resolution, game_store_id, fb_token, fb_topic;

        // One compact JSON object, keys in the record's order, every value text.
        std::string ToJson() const;
        // "16:9" when the whole-number quotient of the longer screen side by the shorter is nearer
        // to 16/9 than to 4/3, else "4/3".
        static std::string GetRatioScreen();
        static std::string GetRatioScreen(int width, int height);
    };

    // The geolocation answer; only countryCode and region are kept.
    struct IpUser {
        std::string countryCode;
        std::string region;
        // Nullopt when the text is not a JSON object with both as text.
        static std::optional<IpUser> Parse(const std::string& text);
    };

    // The desktop build counts as a device: tracking is always sent.
    static bool IsSendTracking() { return true; }

    // Where the waits run: the house-ads manager's object (set by its set-up).
    static void SetManager(Engine::Component* manager);
    // The push-messaging token the device record carries (the manager sets it once it has it).
    static void SetPushToken(const std::string& token);
    // Sets the runner of the requests and the log flag, then posts "token" with onComplete.
    static void Init(Engine::Component* runner, bool enableLog, OnComplete onComplete);
    // Posts the device record to `cmd`; onComplete may be empty.
    static void PostData(const std::string& cmd, OnComplete onComplete);

    // The answer rule: a JSON object whose "code" reads as the integer 200.
    static bool IsSuccess(const std::string& body);
    // `text` with every occurrence of the access token masked.
    static std::string WithoutToken(std::string text);

    static bool IsDataPostable();
    static const DataPost* CurrentDataPost();
    // The device's identifier: random, made once per installation and kept in the data folder.
    static std::string DeviceId();

private:
    static Engine::Routine WaitPostData(std::function<void()> onComplete);
    static Engine::Routine IpLookup();
    static Engine::Routine RequestServer(std::string cmd, RequestMethob requestMethob, std::string data,
                                         std::string header, OnComplete onComplete);
};

} // namespace QFX::Ads
