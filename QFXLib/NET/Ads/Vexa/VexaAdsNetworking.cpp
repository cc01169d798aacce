/*
 * Posts house-ads commands and keeps the one device record they carry. A post made before the
 * record exists is parked in a wait routine, which starts the geolocation lookup if none is
 * running; the lookup fills the record and the wait then hands the post to a request routine. All
 * of this shares one static State, so SetManager has to come before Init or PostData, and
 * SetPushToken before the record is built, because the record copies the token at that moment.
 * Waits and the lookup run on the manager, requests on the runner given to Init.
 */
#include "QFXLib/NET/Ads/Vexa/VexaAdsNetworking.h"

#include "Engine/Core/Object.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Storage/Files.h"
#include "Engine/Web/WebRequest.h"
#include "Engine/Web/WebUrl.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/Common/FileLib.h"
#include "QFXLib/NET/Ads/Vexa/ConstValue.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsConfig.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/utsname.h>

namespace QFX::Ads {

namespace {

struct State {
    Engine::Ref<Engine::Component> manager;
    Engine::Ref<Engine::Component> runner;
    bool enableLog = false;
    std::optional<VexaAdsNetworking::DataPost> dataPost;
    bool lookingUp = false;
    // The single parked post. PostData stops and replaces it, and WaitPostData clears it when the
    // wait ends.
    Engine::RoutineHandle waiting;
    std::string pushToken;
};
State& TheState() {
    // Built on first use, so the state exists even if another file's static initialiser calls in
    // early.
    static State state;
    return state;
}
// The reset assigns a fresh State, so the next run looks up the location and builds its record
// again.
const bool resetRegistered = (Engine::Statics::OnReset([] { TheState() = State{}; }), true);

bool LogEnabled() {
    return TheState().enableLog;
}

std::string ApiKey() {
    auto config = VexaAdsConfig::Config();
    return config ? config->apiKey : std::string();
}

std::string OsSystem() {
    utsname name{};
    // uname returns non-zero on failure. Otherwise the text is the kernel name and release, such
    // as "Linux 6.1.0".
    if (::uname(&name) != 0)
        return VexaAdsNetworking::Unknow;
    return std::string(name.sysname) + " " + name.release;
}

} // namespace

// ---- the device record ----

VexaAdsNetworking::DataPost::DataPost(const std::string& country, const std::string& region) {
    // Without a config asset the record is still built, with an empty email and "0" as the store
    // id.
    auto config = VexaAdsConfig::Config();
    device_id = DeviceId();
    email = config ? config->email : std::string();
    country_code = country;
    region_code = region;
    year_of_birth = "2020";
    gender = "m";
    device_type = "Desktop";
    brand = Unknow;
    manufacturer = Unknow;
    os_system = OsSystem();
    os_version = Unknow;
    // Stays at zero when no runtime exists, which gives the resolution "0x0".
    int width = 0, height = 0;
    if (Engine::Runtime::Exists()) {
        Engine::Vector2 size = Engine::Runtime::Current().GetBackend().ScreenSize();
        width = static_cast<int>(std::lround(size.x));
        height = static_cast<int>(std::lround(size.y));
    }
    screen_resolution = std::to_string(width) + "x" + std::to_string(height);
    game_store_id = std::to_string(config ? config->GameStoreId() : 0);
    // A copy: a later SetPushToken does not change a record that is already built.
    fb_token = TheState().pushToken;
    fb_topic = "Game";
}

std::string VexaAdsNetworking::DataPost::ToJson() const {
    // ordered_json keeps insertion order, where plain json would sort the keys. dump() throws on
    // text that is not valid UTF-8, so the fields must hold UTF-8.
    nlohmann::ordered_json body;
    body["device_id"] = device_id;
    body["email"] = email;
    body["country_code"] = country_code;
    body["region_code"] = region_code;
    body["year_of_birth"] = year_of_birth;
    body["gender"] = gender;
    body["device_type"] = device_type;
    body["brand"] = brand;
    body["manufacturer"] = manufacturer;
    body["os_system"] = os_system;
    body["os_version"] = os_version;
    body["screen_resolution"] = screen_resolution;
    body["game_store_id"] = game_store_id;
    body["fb_token"] = fb_token;
    body["fb_topic"] = fb_topic;
    return body.dump();
}

std::string VexaAdsNetworking::DataPost::GetRatioScreen(int width, int height) {
    // The shorter side is raised to at least 1 to avoid dividing by zero. 2560x1080 gives the
    // quotient 2, which is 0.22 from 16/9 and 0.67 from 4/3, so "16:9"; 1920x1080 gives 1, so
    // "4/3"; 0x0 gives 0, also "4/3".
    const int longer = std::max(width, height), shorter = std::max(1, std::min(width, height));
    const double quotient = longer / shorter; // whole numbers: the fraction is dropped
    return std::abs(quotient - 16.0 / 9.0) < std::abs(quotient - 4.0 / 3.0) ? "16:9" : "4/3";
}

std::string VexaAdsNetworking::DataPost::GetRatioScreen() {
    if (!Engine::Runtime::Exists())
        return GetRatioScreen(0, 0);
    Engine::Vector2 size = Engine::Runtime::Current().GetBackend().ScreenSize();
    return GetRatioScreen(static_cast<int>(size.x), static_cast<int>(size.y));
}

std::optional<VexaAdsNetworking::IpUser> VexaAdsNetworking::IpUser::Parse(const std::string& text) {
    // With exceptions off, malformed text yields a discarded value instead of throwing. The
    // contains() checks come before operator[], which would insert a missing key.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("countryCode") || !j["countryCode"].is_string() ||
        !j.contains("region") || !j["region"].is_string())
        return std::nullopt;
    return IpUser{j["countryCode"].get<std::string>(), j["region"].get<std::string>()};
}

std::string VexaAdsNetworking::DeviceId() {
    const std::string path = QFX::Common::FileLib::ConvertShortPathToFullPath("house_device_id");
    // Only a file of exactly 32 bytes is accepted; a missing or truncated one leads to a new
    // identifier that replaces it.
    if (auto read = Engine::Files::ReadBounded(path, 256); read && read.bytes.size() == 32)
        return read.bytes;
    // Not the engine's seeded source: the identifier must differ between installations and must
    // not shift the game's random sequence.
    std::random_device device;
    // 32 hexadecimal digits of 4 random bits each make a 128-bit identifier, the length the check
    // above expects.
    static const char* digits = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id.push_back(digits[device() % 16]);
    // A failed write is only logged: the caller still gets an identifier for this record.
    if (auto written = Engine::Files::WriteAtomically(path, id); !written)
        AdsManager::LogError(ConstValue::VexaAds, "cannot keep the device identifier: " + written.error);
    return id;
}

// ---- requests ----

void VexaAdsNetworking::SetManager(Engine::Component* manager) {
    (void)resetRegistered;
    TheState().manager = manager;
}

void VexaAdsNetworking::SetPushToken(const std::string& token) {
    TheState().pushToken = token;
}

void VexaAdsNetworking::Init(Engine::Component* runner, bool enableLog, OnComplete onComplete) {
    // The runner must be stored before the post below, since the send step drops the command when
    // it finds none.
    TheState().runner = runner;
    TheState().enableLog = enableLog;
    PostData(ConstValue::Token, std::move(onComplete));
}

bool VexaAdsNetworking::IsDataPostable() {
    return TheState().dataPost.has_value();
}

const VexaAdsNetworking::DataPost* VexaAdsNetworking::CurrentDataPost() {
    return TheState().dataPost ? &*TheState().dataPost : nullptr;
}

void VexaAdsNetworking::PostData(const std::string& cmd, OnComplete onComplete) {
    // AdGet goes out whatever the tracking choice. Other commands report success when tracking is
    // off, so a caller that chains on the answer carries on.
    if (cmd != ConstValue::AdGet && !IsSendTracking()) {
        if (onComplete)
            onComplete(true, "No send tracking");
        return;
    }
    State& s = TheState();
    Engine::Component* manager = s.manager.Get();
    if (!manager) {
        AdsManager::LogError(ConstValue::VexaAds,
                             "\"" + cmd + "\" is not sent: the house-ads channel is not set up");
        return;
    }
    // The replaced post's onComplete is not called. The lookup is a routine of its own, so
    // stopping a wait does not cancel it and the new wait picks up its result.
    if (s.waiting) {
        manager->StopRoutine(s.waiting);
        s.waiting = {};
    }
    // Runs now or after the wait, so it takes the runner and record from the state when it is
    // called, not when it is created. If either is absent the command is dropped without calling
    // onComplete.
    auto send = [cmd, onComplete = std::move(onComplete)] {
        State& st = TheState();
        Engine::Component* runner = st.runner.Get();
        if (!runner || !st.dataPost) {
            AdsManager::Log(ConstValue::VexaAds,
                            "\"" + cmd + "\" is dropped: the house-ads server is not reached yet",
                            st.enableLog);
            return;
        }
        runner->StartRoutine(
            RequestServer(cmd, RequestMethob::POST, st.dataPost->ToJson(), ApiKey(), onComplete));
    };
    if (s.dataPost) {
        send();
        return;
    }
    s.waiting = manager->StartRoutine(WaitPostData(std::move(send)));
}

Engine::Routine VexaAdsNetworking::WaitPostData(std::function<void()> onComplete) {
    State& s = TheState();
    if (!s.dataPost) {
        // The flag outlives a replaced wait: a second post during the lookup waits for the same
        // answer instead of starting another lookup.
        if (!s.lookingUp) {
            s.lookingUp = true;
            if (Engine::Component* manager = s.manager.Get())
                manager->StartRoutine(IpLookup());
        }
        co_await Engine::WaitUntil{[] { return TheState().dataPost.has_value(); }};
    }
    // Cleared before the callback, so that a PostData made from inside it does not stop the
    // routine that is running it.
    TheState().waiting = {};
    onComplete();
}

Engine::Routine VexaAdsNetworking::IpLookup() {
    auto config = VexaAdsConfig::Config();
    const bool enableLog = config && config->enableLog;
    const std::string url = config ? config->GeolocationURL() : std::string();
    struct Lookup {
        bool finished = false, ok = false;
        std::string text;
    };
    // Shared with the download callback, so the answer has live memory to write to whenever it
    // comes.
    auto lookup = std::make_shared<Lookup>();
    QFX::Common::FileLib::DownloadText(TheState().manager.Get(), url,
                                       [lookup](bool success, const std::string& body) {
                                           lookup->finished = true;
                                           lookup->ok = success;
                                           lookup->text = body;
                                       });
    // Plain pointers in the wait's condition: the routine's frame keeps the objects alive.
    const Lookup* waitingFor = lookup.get();
    co_await Engine::WaitUntil{[waitingFor] { return waitingFor->finished; }};
    AdsManager::Log(ConstValue::VexaAds, std::string("Get ip: ") + (lookup->ok ? "Success" : "Fail"),
                    enableLog);
    // A failed or unreadable lookup keeps these placeholders and still builds the record, so
    // waiting posts go out without a location instead of waiting on.
    std::string country = Unknow, region = Unknow;
    if (lookup->ok) {
        if (auto ip = IpUser::Parse(lookup->text)) {
            country = ip->countryCode;
            region = ip->region;
        }
    }
    // This releases the wait in WaitPostData, whose condition is that the record exists.
    TheState().dataPost.emplace(country, region);
    TheState().lookingUp = false;
}

bool VexaAdsNetworking::IsSuccess(const std::string& body) {
    auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("code"))
        return false;
    const auto& code = j["code"];
    // A fractional 200.0 is not an integer to the JSON library, so it is no success.
    if (code.is_number_integer())
        return code.get<long long>() == 200;
    if (code.is_string()) {
        const std::string t = code.get<std::string>();
        long long n = 0;
        // The whole text has to be consumed: "200" passes, while "200 OK" stops at the space and
        // fails.
        auto r = std::from_chars(t.data(), t.data() + t.size(), n);
        return r.ec == std::errc() && r.ptr == t.data() + t.size() && n == 200;
    }
    return false;
}

std::string VexaAdsNetworking::WithoutToken(std::string text) {
    const std::string key = ApiKey();
    // An empty key would match at every position, so the text is returned as it is.
    if (key.empty())
        return text;
    // The search resumes after the three mask characters, so a key that itself consists of
    // asterisks cannot match its own mask and loop forever.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 3))
        text.replace(at, key.size(), "***");
    return text;
}

// The parameters are taken by value because the routine's frame must own them after the caller has
// returned; references could dangle across the wait.
Engine::Routine VexaAdsNetworking::RequestServer(std::string cmd, RequestMethob requestMethob,
                                                 std::string data, std::string header,
                                                 OnComplete onComplete) {
    const bool enableLog = LogEnabled();
    // The body carries the push token; the log line shows it masked.
    std::string logged = data;
    if (const std::string& push = TheState().pushToken; !push.empty())
        for (std::size_t at = logged.find(push); at != std::string::npos; at = logged.find(push, at + 3))
            logged.replace(at, push.size(), "***");
    AdsManager::Log("Request-" + cmd, logged, enableLog);
    auto config = VexaAdsConfig::Config();
    const std::string url = (config ? config->URL() : std::string()) + "/" + cmd + "/?access_token=" + header;
    AdsManager::Log("URL", Engine::Web::RedactedUrl(url) + "?access_token=***", enableLog);

    const char* method = requestMethob == RequestMethob::GET   ? "GET"
                         : requestMethob == RequestMethob::PUT ? "PUT"
                                                               : "POST";
    auto request = Engine::Web::WebRequest::Create(method, url);
    request->SetBody(std::vector<std::uint8_t>(data.begin(), data.end()), "application/json");
    request->SetTimeout(RequestTimeoutSeconds);
    request->SetMaxBytes(MaxAnswerBytes);
    if (const std::string ca = VexaAdsConfig::CaFile(); !ca.empty())
        request->SetCaFile(ca);
    request->Send();
    const Engine::Web::WebRequest* sent = request.get();
    co_await Engine::WaitUntil{[sent] { return sent->IsDone(); }};

    const auto& answer = request->Response();
    using Engine::Web::WebResult;
    // For an HTTP error status the explanation is in the body, so the body is reported; the
    // failures below report the request's own error text.
    if (answer.result == WebResult::HttpStatus) {
        const std::string body = WithoutToken(answer.BodyText());
        AdsManager::LogError(ConstValue::VexaAds, body);
        if (onComplete)
            onComplete(false, body);
        co_return;
    }
    if (!answer.Ok()) {
        const std::string error = WithoutToken(answer.error);
        AdsManager::LogError(ConstValue::VexaAds, error);
        if (onComplete)
            onComplete(false, error);
        co_return;
    }
    const std::string body = WithoutToken(answer.BodyText());
    AdsManager::Log(ConstValue::VexaAds, body, enableLog);
    // A delivered answer can still be a refusal: a body whose "code" is 500 reaches onComplete
    // with false and the full text.
    const bool success = IsSuccess(body);
    if (onComplete)
        onComplete(success, body);
}

} // namespace QFX::Ads
