/*
 * Gets ads from an HTTP ad server, shows them full screen or as banners, and reports what happens
 * to them. Core holds the shared state: settings, request configuration, worker and the flag for a
 * full-screen ad on screen. A load runs through FetchAd, which asks for the ad's JSON, then
 * FetchCreative, which downloads the picture or video; the result becomes a LocalFullScreenAd or
 * fills a LocalBannerView. Both turn view events into app callbacks, raised through RaiseOn, and
 * into server events sent by PostEvent. They hold Core weakly, so an ad the app keeps does not
 * keep the SDK alive.
 */
#include "Platform/Ads/LocalMobileAds.h"

#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/SpriteBytes.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Storage/Paths.h"
#include "Engine/Storage/SettingsStore.h"
#include "Engine/UI/Canvas.h"
#include "Engine/Web/WebRequest.h"
#include "Platform/Ads/AdViews.h"
#include "Platform/Ads/ParentalGate.h"
#include "Platform/Ads/SdkWorker.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace Platform::Ads {

using Engine::Web::WebRequest;
using Engine::Web::WebResponse;
using Engine::Web::WebResult;

namespace {
// The ad answer is a small JSON object; creatives are bounded pictures and short videos.
constexpr std::size_t MaxAnswerBytes = 64 * 1024;
// Upper limits for one creative download; FetchCreative picks between them by the kind of
// creative, before the request is sent.
constexpr std::size_t MaxImageBytes = 8 * 1024 * 1024;
constexpr std::size_t MaxVideoBytes = 16 * 1024 * 1024;
constexpr double AnswerTimeoutSeconds = 15;
constexpr double CreativeTimeoutSeconds = 30;
constexpr double EventTimeoutSeconds = 10;
// Used both as the key in the status map of Initialize and as the adapter name in an ad's
// ResponseInfo, so the two agree.
constexpr const char* AdapterName = "Borrik.LocalAdNetworkAdapter";
// Banner heights are in density-independent pixels; the reference screen has 1.6 canvas units each.
constexpr float CanvasUnitsPerDp = 1.6f;

// Percent-encodes text for use as a query value: ASCII letters, digits and "-_.~" stay, other
// bytes become "%" and two hex digits. "a/b c" gives "a%2Fb%20c", since "/" is 0x2F. The loop
// variable is unsigned because a negative char would break both isalnum and the index c >> 4.
std::string Escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// What the server said about one ad, with its creative once fetched.
struct LoadedAd {
    AdFormat format = AdFormat::Interstitial;
    std::string adId;
    std::string unit;
    std::string creativeKind; // "image" or "video"
    // FetchAd accepts this only when it lies under the ad server's creatives path; the download is
    // made from it afterwards.
    std::string creativeUrl;
    Reward reward;
    std::int64_t valueMicros = 0;
    // Filled in two steps: FetchAd sets size, duration and headline from the JSON, then
    // FetchCreative adds the sprite or the video path and replaces sizes or durations that are not
    // positive.
    AdCreative creative;
};

using FetchDone = std::function<void(std::optional<LoadedAd>, std::optional<AdError>)>;
} // namespace

// State that must outlast a single call. A request on its way holds a strong reference through
// shared_from_this, so Core has to be created by make_shared and may live a little longer than
// LocalMobileAds itself.
struct LocalMobileAds::Core : std::enable_shared_from_this<Core> {
    SdkWorker worker;
    RequestConfiguration configuration;
    std::string serverUrl;
    std::string caFile;
    // Not cleared again, so an empty server setting is logged once per Core even though
    // ReadSettings runs for every ad request.
    bool warnedNoServer = false;
    // True from the first transport failure until the server next answers an ad request; it limits
    // the log to one warning per outage.
    bool serverDown = false;
    // Shared by the full-screen ads of this SDK so that one is on screen at a time: set in Show,
    // cleared when the view reports Closed.
    bool fullScreenShowing = false;

    // Called by Initialize and again by each FetchAd, so a changed setting takes effect with the
    // next load.
    void ReadSettings() {
        Engine::SettingsStore& store = Engine::SettingsStore::Instance();
        serverUrl = store.GetString(ServerUrlKey);
        // The request paths added later begin with a slash, so trailing ones are removed here;
        // "host//" becomes "host".
        while (!serverUrl.empty() && serverUrl.back() == '/')
            serverUrl.pop_back();
        caFile = store.GetString(CaFileKey);
        if (serverUrl.empty() && !warnedNoServer) {
            warnedNoServer = true;
            Engine::Log::Warning(std::string("Ads: no ad network: the setting \"") + ServerUrlKey +
                                 "\" is empty, so no ads are requested");
        }
    }

    // Applies the limits and the CA file to a request that has not been sent yet, and hands it
    // back for the caller to Send. With no CA file set, the request keeps its own default.
    std::shared_ptr<WebRequest> Prepare(std::shared_ptr<WebRequest> request, double timeout,
                                        std::size_t maxBytes) {
        request->SetTimeout(timeout);
        request->SetMaxBytes(maxBytes);
        if (!caFile.empty())
            request->SetCaFile(caFile);
        return request;
    }

    // A failure to reach the server is one warning per outage, not one per request.
    AdError TransportError(const WebResponse& answer, const std::string& what) {
        // The full text goes back to the caller for every failed request; only the log line below
        // is held back while the outage lasts.
        AdError error{ErrorCode::Network, what + " failed: " + Engine::Web::WebResultName(answer.result) +
                                              (answer.error.empty() ? std::string() : ": " + answer.error)};
        if (!serverDown) {
            serverDown = true;
            Engine::Log::Warning("Ads: the ad server at " + serverUrl + " cannot be reached (" +
                                 error.message + "); no ads until it answers");
        }
        return error;
    }

    // Ends an outage. FetchAd calls it for error statuses as well as for good answers, because an
    // HTTP status of whatever value shows that the server was reached.
    void Answered() {
        if (serverDown)
            Engine::Log::Info("Ads: the ad server at " + serverUrl + " answers again");
        serverDown = false;
    }

    // Once a request has been sent, its answer leads to one call of done, here or in
    // FetchCreative, carrying either an ad or an error and not both.
    void FetchAd(AdFormat format, const std::string& unit, FetchDone done);
    void FetchCreative(LoadedAd ad, FetchDone done);
    void PostEvent(const std::string& adId, const char* event);
};

// Asks the server for one ad and checks its description before the creative is downloaded. The
// answer is handled in order: HTTP error, transport failure, no fill, then the JSON of an ad.
void LocalMobileAds::Core::FetchAd(AdFormat format, const std::string& unit, FetchDone done) {
    ReadSettings();
    // Without a server there is no ad network to ask: the load stays unanswered, so the channel
    // neither retries nor logs a failure per request (the one warning line said why).
    if (serverUrl.empty())
        return;
    // Read at request time, so a configuration set later affects the next load. Values other than
    // True are sent as 0.
    const bool childDirected =
        configuration.tagForChildDirectedTreatment == TagForChildDirectedTreatment::True;
    const std::string url = serverUrl + "/adnet/v1/ad?unit=" + Escape(unit) +
                            "&format=" + AdFormatName(format) +
                            "&child_directed=" + (childDirected ? "1" : "0") + "&npa=1";
    // The callback holds Core strongly, because it uses serverUrl and starts the creative request
    // after this method has returned.
    auto self = shared_from_this();
    auto request = Prepare(WebRequest::Get(url), AnswerTimeoutSeconds, MaxAnswerBytes);
    request->Send([self, format, unit, done](const WebResponse& answer) {
        const std::string what =
            std::string("the ") + AdFormatName(format) + " request for unit '" + unit + "'";
        // The server answered with an error status. Its JSON body may replace the code and the
        // message, each on its own; without one, a 404 gives InvalidRequest and a 503 stays
        // Internal, both with the status as text.
        if (answer.result == WebResult::HttpStatus) {
            self->Answered();
            AdError error{ErrorCode::Internal, "HTTP status " + std::to_string(answer.status)};
            if (answer.status >= 400 && answer.status < 500)
                error.code = ErrorCode::InvalidRequest;
            // With exceptions turned off, a body that is not JSON gives a discarded value, which
            // is_object rejects, so the defaults above stand.
            auto json = nlohmann::json::parse(answer.BodyText(), nullptr, false);
            if (json.is_object()) {
                if (json.contains("code") && json["code"].is_number_integer())
                    error.code = json["code"].get<int>();
                if (json.contains("message") && json["message"].is_string())
                    error.message = json["message"].get<std::string>();
            }
            done(std::nullopt, error);
            return;
        }
        if (!answer.Ok()) {
            done(std::nullopt, self->TransportError(answer, what));
            return;
        }
        self->Answered();
        // Must come before parsing: a 204 has no body, and no fill would otherwise be reported as
        // a malformed answer.
        if (answer.status == 204) {
            done(std::nullopt, AdError{ErrorCode::NoFill, "No fill."});
            return;
        }
        auto json = nlohmann::json::parse(answer.BodyText(), nullptr, false);
        LoadedAd ad;
        ad.format = format;
        ad.unit = unit;
        // The at() calls throw when a required field is missing, and get and value throw on a
        // wrong type. One handler turns all of these into a single error, so a half-read ad is not
        // passed on.
        try {
            if (!json.is_object())
                throw std::runtime_error("not a JSON object");
            ad.adId = json.at("ad_id").get<std::string>();
            const auto& creative = json.at("creative");
            ad.creativeKind = creative.at("kind").get<std::string>();
            ad.creativeUrl = creative.at("url").get<std::string>();
            // Optional fields fall back to zero, which FetchCreative takes as "not given": it uses
            // the picture's own size, or a default length for a video.
            ad.creative.width = creative.value("width", 0.0f);
            ad.creative.height = creative.value("height", 0.0f);
            ad.creative.duration = creative.value("duration", 0.0f);
            ad.creative.headline = json.value("headline", std::string());
            ad.valueMicros = json.value("value_micros", std::int64_t{0});
            if (json.contains("reward") && json["reward"].is_object()) {
                ad.reward.type = json["reward"].value("type", std::string());
                ad.reward.amount = json["reward"].value("amount", 0.0);
            }
        } catch (const std::exception& e) {
            done(std::nullopt, AdError{ErrorCode::Internal, "the ad server's answer to " + what +
                                                                " is not an ad (" + e.what() + ")"});
            return;
        }
        // FetchCreative treats whatever is not "video" as a picture, so other kinds have to be
        // stopped here.
        if (ad.creativeKind != "image" && ad.creativeKind != "video") {
            done(std::nullopt,
                 AdError{ErrorCode::Internal,
                         "ad " + ad.adId + " has a creative of unknown kind '" + ad.creativeKind + "'"});
            return;
        }
        // Creatives come from the same server only.
        const std::string creativesRoot = self->serverUrl + "/adnet/v1/creatives/";
        // Compares the start of the URL with the whole prefix, final slash included, so a host
        // name that merely begins like the server's does not match. A URL shorter than the prefix
        // compares unequal too.
        if (ad.creativeUrl.compare(0, creativesRoot.size(), creativesRoot) != 0) {
            done(std::nullopt,
                 AdError{ErrorCode::Internal,
                         "ad " + ad.adId + " names a creative outside the ad server: " + ad.creativeUrl});
            return;
        }
        self->FetchCreative(std::move(ad), done);
    });
}

// Downloads the creative of a checked ad and completes the ad. A video is written to a file and
// the ad keeps its path; a picture stays in memory and is decoded into a sprite.
void LocalMobileAds::Core::FetchCreative(LoadedAd ad, FetchDone done) {
    const bool video = ad.creativeKind == "video";
    auto request = Prepare(WebRequest::Get(ad.creativeUrl), CreativeTimeoutSeconds,
                           video ? MaxVideoBytes : MaxImageBytes);
    if (video) {
        // The file name is ours, one per format, never the server's.
        const std::string folder = Engine::Paths::Join(Engine::Paths::PersistentDataPath(), "ads-cache");
        // The error_code form reports failure without throwing. A folder that already exists is
        // not an error, so this can run before each video.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            done(std::nullopt, AdError{ErrorCode::Internal,
                                       "cannot make the ad cache folder " + folder + ": " + ec.message()});
            return;
        }
        request->SetDownloadFile(Engine::Paths::Join(folder, std::string(AdFormatName(ad.format)) + ".mp4"));
    }
    auto self = shared_from_this();
    // The request was set up from ad's URL and format above, so ad can be moved into the callback
    // now. The lambda is mutable because a successful answer moves ad out again into done.
    request->Send([self, ad = std::move(ad), done, video](const WebResponse& answer) mutable {
        const std::string what = "the creative of ad " + ad.adId;
        if (answer.result == WebResult::HttpStatus) {
            done(std::nullopt,
                 AdError{ErrorCode::Internal, what + ": HTTP status " + std::to_string(answer.status)});
            return;
        }
        if (!answer.Ok()) {
            done(std::nullopt, self->TransportError(answer, what));
            return;
        }
        if (video) {
            ad.creative.videoPath = answer.filePath;
            // Without a positive duration from the server the view is told 5 seconds, since the
            // length is not read from the video file.
            if (ad.creative.duration <= 0)
                ad.creative.duration = 5;
        } else {
            std::string error;
            ad.creative.sprite = Engine::SpriteBytes::FromImage(answer.body, ad.creativeUrl, error);
            if (!ad.creative.sprite) {
                done(std::nullopt, AdError{ErrorCode::CreativeFailed, what + " does not decode: " + error});
                return;
            }
            // If either side is missing, both are replaced, so the proportions come from one
            // source. A stated 320 x 0 with a 640 x 100 picture becomes 640 x 100, not 320 x 100.
            if (ad.creative.width <= 0 || ad.creative.height <= 0) {
                ad.creative.width = static_cast<float>(ad.creative.sprite->width);
                ad.creative.height = static_cast<float>(ad.creative.sprite->height);
            }
        }
        done(std::move(ad), std::nullopt);
    });
}

// Sends one event and does not wait for it or try again; a failure is logged and the ad goes on as
// before. It uses the server URL from the last ReadSettings.
void LocalMobileAds::Core::PostEvent(const std::string& adId, const char* event) {
    if (serverUrl.empty())
        return;
    const std::string body = nlohmann::json{{"ad_id", adId}, {"event", event}}.dump();
    auto request =
        Prepare(WebRequest::Post(serverUrl + "/adnet/v1/events",
                                 std::vector<std::uint8_t>(body.begin(), body.end()), "application/json"),
                EventTimeoutSeconds, MaxAnswerBytes);
    // Copied so that the warning names the server this event was sent to, and so that the callback
    // needs no reference to Core.
    const std::string url = serverUrl;
    request->Send([adId, event = std::string(event), url](const WebResponse& answer) {
        if (!answer.Ok())
            Engine::Log::Warning("Ads: reporting the " + event + " of ad " + adId + " to " + url +
                                 " failed: " + Engine::Web::WebResultName(answer.result) +
                                 (answer.error.empty() ? std::string() : ": " + answer.error));
    });
}

namespace {

// Raises a notification on the SDK's thread; without the SDK (shutting down) it is dropped.
void RaiseOn(const std::weak_ptr<LocalMobileAds::Core>& core, std::function<void()> notification);

// ---- full-screen ads ----

class LocalFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<LocalFullScreenAd> {
public:
    LocalFullScreenAd(std::weak_ptr<LocalMobileAds::Core> core, LoadedAd ad)
        : core(std::move(core)), ad(std::move(ad)) {}

    AdFormat Format() const override { return ad.format; }
    // Does not look at fullScreenShowing, so Show can still fail with NotReady while another ad
    // covers the screen.
    bool CanShowAd() const override { return state == State::Loaded && !core.expired(); }
    ResponseInfo GetResponseInfo() const override { return {ad.adId, AdapterName}; }
    // An interstitial or app-open ad gives an empty reward even if the server's answer contained
    // one.
    Reward GetRewardItem() const override { return ad.format == AdFormat::Rewarded ? ad.reward : Reward{}; }

    // Has an effect only before the ad is shown. An ad on screen keeps its state and finishes
    // through the Closed report.
    void Destroy() override {
        if (state == State::Loaded)
            state = State::Destroyed;
    }

    // Builds the view and hands it the creative; what happens next arrives through OnReport.
    // Refusals go to failedToShow, except when the SDK is gone, as there is then no worker to
    // raise them on.
    void Show(std::function<void(const Reward&)> onReward) override {
        auto c = core.lock();
        if (!c)
            return;
        // Showing and Done both count as already shown; only Destroyed gets the NotReady code.
        if (state != State::Loaded) {
            Fail(state == State::Destroyed ? ErrorCode::NotReady : ErrorCode::AlreadyShown,
                 state == State::Destroyed ? "the ad was destroyed" : "the ad has already been shown");
            return;
        }
        if (c->fullScreenShowing) {
            Fail(ErrorCode::NotReady, "another full-screen ad is on screen");
            return;
        }
        // The view is built before state and fullScreenShowing change, so when this fails the ad
        // is still Loaded and other ads are not blocked.
        Engine::GameObject* object = Engine::ObjectLoader::Instantiate(LocalMobileAds::FullScreenTemplate);
        FullScreenAdView* v = object ? object->GetComponent<FullScreenAdView>() : nullptr;
        if (!v) {
            if (object)
                Engine::GameObject::Destroy(object);
            Fail(ErrorCode::Internal,
                 std::string("the ad view '") + LocalMobileAds::FullScreenTemplate + "' could not be built");
            return;
        }
        Engine::GameObject::DontDestroyOnLoad(object);
        state = State::Showing;
        c->fullScreenShowing = true;
        view = v;
        // The view keeps the ad alive while it is on screen: the app may drop its own reference
        // (a newer ad loaded during the show) and the close must still be raised.
        std::shared_ptr<LocalFullScreenAd> self = shared_from_this();
        const bool rewarded = ad.format == AdFormat::Rewarded;
        v->Present(ad.creative, rewarded, ad.creative.duration,
                   [self, onReward](FullScreenAdView::Report report) { self->OnReport(report, onReward); });
        // The callbacks are copied now, so replacing them later does not change this notification.
        // Opened, impression and paid share one notification to keep their order, and each is
        // tested because calling an empty std::function throws.
        const FullScreenContentCallbacks cb = Callbacks();
        const AdValue value{ad.valueMicros, "USD", PrecisionType::Precise};
        RaiseOn(core, [cb, value] {
            if (cb.opened)
                cb.opened();
            if (cb.impression)
                cb.impression();
            if (cb.paid)
                cb.paid(value);
        });
        c->PostEvent(ad.adId, "impression");
        c->PostEvent(ad.adId, "paid");
    }

private:
    // Runs Loaded, Showing, Done, or Loaded, Destroyed. No step leads back to Loaded, which is why
    // an ad can be shown only once.
    enum class State { Loaded, Showing, Done, Destroyed };

    // Reports a refused show and leaves state untouched, so a refusal does not use up the ad.
    void Fail(int code, std::string message) {
        const FullScreenContentCallbacks cb = Callbacks();
        AdError error{code, std::move(message)};
        RaiseOn(core, [cb, error] {
            if (cb.failedToShow)
                cb.failedToShow(error);
        });
    }

    // Handles what the view reports during a show. If the SDK has gone, c is null: server events
    // are skipped, but the state still moves on and a click still opens the gate.
    void OnReport(FullScreenAdView::Report report, const std::function<void(const Reward&)>& onReward) {
        const FullScreenContentCallbacks cb = Callbacks();
        auto c = core.lock();
        switch (report) {
        case FullScreenAdView::Report::Clicked:
            RaiseOn(core, [cb] {
                if (cb.clicked)
                    cb.clicked();
            });
            if (c)
                c->PostEvent(ad.adId, "click");
            // An ad carries no page address here, so the destination is empty: the gate asks its
            // question, and even a right answer leaves the app where it is.
            ParentalGate::LeaveApp({}, "ad " + ad.adId);
            break;
        case FullScreenAdView::Report::RewardEarned:
            // The reward is copied into the notification, which then does not depend on the ad
            // still existing when it runs.
            if (ad.format == AdFormat::Rewarded && onReward) {
                const Reward reward = ad.reward;
                RaiseOn(core, [onReward, reward] { onReward(reward); });
            }
            break;
        case FullScreenAdView::Report::Closed:
            // State and flag are updated before closed is raised, so an app that shows its next ad
            // in response is not refused because of this one.
            state = State::Done;
            if (c)
                c->fullScreenShowing = false;
            RaiseOn(core, [cb] {
                if (cb.closed)
                    cb.closed();
            });
            break;
        }
    }

    std::weak_ptr<LocalMobileAds::Core> core;
    LoadedAd ad;
    State state = State::Loaded;
    Engine::Ref<FullScreenAdView> view;
};

// ---- banners ----

class LocalBannerView final : public BannerView, public std::enable_shared_from_this<LocalBannerView> {
public:
    LocalBannerView(std::weak_ptr<LocalMobileAds::Core> core, std::string unit, AdSize size,
                    AdPosition position)
        : core(std::move(core)), unit(std::move(unit)), size(size), position(position) {}
    // Takes the banner off the screen when the app drops its last reference without calling
    // Destroy.
    ~LocalBannerView() override { RemoveView(); }

    void LoadAd(const AdRequest& /*request*/) override {
        auto c = core.lock();
        if (!c || destroyed)
            return;
        // A weak reference, so a pending load does not keep a dropped banner alive; its answer is
        // then ignored.
        std::weak_ptr<LocalBannerView> weak = weak_from_this();
        c->FetchAd(AdFormat::Banner, unit, [weak](std::optional<LoadedAd> ad, std::optional<AdError> error) {
            if (auto self = weak.lock())
                self->OnFetched(std::move(ad), std::move(error));
        });
    }

    // May come before the ad has loaded. The wish is kept in visible, and OnFetched applies it
    // once the view exists.
    void Show() override {
        visible = true;
        if (root)
            root->SetActive(true);
        MaybeImpression();
    }

    void Hide() override {
        visible = false;
        if (root)
            root->SetActive(false);
    }

    // Final: destroyed is not cleared, so later loads return at once and a pending one is ignored
    // by OnFetched.
    void Destroy() override {
        destroyed = true;
        visible = false;
        RemoveView();
        SetCallbacks({});
    }

    // Scales canvas units to the real screen. A banner 50 high is 50 * 1.6 = 80 units, which gives
    // 120 pixels on a screen 1.5 times the reference height. Without a main camera the reference
    // height is used and the result is 80.
    float GetHeightInPixels() const override {
        if (destroyed)
            return 0;
        float screenHeight = Engine::UI::Canvas::ReferenceHeight;
        if (Engine::Camera* camera = Engine::Camera::Main())
            screenHeight = camera->ScreenSize().y;
        return HeightUnits() * screenHeight / Engine::UI::Canvas::ReferenceHeight;
    }

private:
    float HeightUnits() const { return static_cast<float>(size.height) * CanvasUnitsPerDp; }

    void RemoveView() {
        if (root)
            Engine::GameObject::Destroy(root.Get());
        root.Reset();
    }

    // Puts a loaded ad into the view, or reports why there is none. Earlier content stays when a
    // later load fails, because ad is replaced only after that check.
    void OnFetched(std::optional<LoadedAd> fetched, std::optional<AdError> error) {
        if (destroyed)
            return; // a load that finishes after Destroy raises nothing
        const BannerCallbacks cb = Callbacks();
        if (!fetched) {
            const AdError e = error.value_or(AdError{ErrorCode::Internal, "no ad"});
            RaiseOn(core, [cb, e] {
                if (cb.failedToLoad)
                    cb.failedToLoad(e);
            });
            return;
        }
        ad = std::move(*fetched);
        // Each loaded ad gets its own impression, even when it reuses the view of the one before.
        impressionSent = false;
        // The view is built for the first ad and reused after that. Placement and click handler
        // are therefore set up once; doing it per load would report one click several times.
        if (!root) {
            Engine::GameObject* object = Engine::ObjectLoader::Instantiate(LocalMobileAds::BannerTemplate);
            BannerAdView* v = object ? object->GetComponent<BannerAdView>() : nullptr;
            if (!v) {
                if (object)
                    Engine::GameObject::Destroy(object);
                const AdError e{ErrorCode::Internal, std::string("the banner view '") +
                                                         LocalMobileAds::BannerTemplate +
                                                         "' could not be built"};
                RaiseOn(core, [cb, e] {
                    if (cb.failedToLoad)
                        cb.failedToLoad(e);
                });
                return;
            }
            Engine::GameObject::DontDestroyOnLoad(object);
            root = object;
            view = v;
            v->Place(HeightUnits(), static_cast<float>(size.width) * CanvasUnitsPerDp, size.fullWidth,
                     position == AdPosition::Bottom);
            if (v->creativeButton) {
                // The button must not own the banner, or the banner's destructor could not run
                // while its view exists.
                std::weak_ptr<LocalBannerView> weak = weak_from_this();
                v->creativeButton->onClick += Engine::Callback<>([weak] {
                    if (auto self = weak.lock())
                        self->OnClick();
                });
            }
        }
        view->SetCreative(ad.creative);
        // A new ad does not bring a hidden banner on screen.
        root->SetActive(visible);
        RaiseOn(core, [cb] {
            if (cb.loaded)
                cb.loaded();
        });
        MaybeImpression();
    }

    // Counts an impression once per ad, when it is both loaded and visible. Show and OnFetched
    // both call this, and whichever completes the pair sends it; hiding and showing the same ad
    // again adds nothing.
    void MaybeImpression() {
        if (!visible || !root || ad.adId.empty() || impressionSent)
            return;
        impressionSent = true;
        const BannerCallbacks cb = Callbacks();
        const AdValue value{ad.valueMicros, "USD", PrecisionType::Precise};
        RaiseOn(core, [cb, value] {
            if (cb.impression)
                cb.impression();
            if (cb.paid)
                cb.paid(value);
        });
        if (auto c = core.lock()) {
            c->PostEvent(ad.adId, "impression");
            c->PostEvent(ad.adId, "paid");
        }
    }

    // Uses the ad held at the moment of the click, so after a reload the event names the newer ad.
    void OnClick() {
        if (destroyed)
            return;
        const BannerCallbacks cb = Callbacks();
        RaiseOn(core, [cb] {
            if (cb.clicked)
                cb.clicked();
        });
        if (auto c = core.lock())
            c->PostEvent(ad.adId, "click");
        ParentalGate::LeaveApp({}, "ad " + ad.adId);
    }

    std::weak_ptr<LocalMobileAds::Core> core;
    std::string unit;
    AdSize size;
    AdPosition position;
    LoadedAd ad;
    Engine::Ref<Engine::GameObject> root;
    Engine::Ref<BannerAdView> view;
    bool visible = false;
    bool destroyed = false;
    bool impressionSent = false;
};

// The lock lasts just for the Raise call. Callers pass lambdas that hold copies of what they need,
// since these run later on another thread.
void RaiseOn(const std::weak_ptr<LocalMobileAds::Core>& core, std::function<void()> notification) {
    if (auto c = core.lock())
        c->worker.Raise(std::move(notification));
}

} // namespace

LocalMobileAds::LocalMobileAds() : core(std::make_shared<Core>()) {}

// Stopped explicitly because a request still waiting for its answer can keep Core, and the worker
// in it, alive beyond this point.
LocalMobileAds::~LocalMobileAds() {
    core->worker.Stop();
}

void LocalMobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    core->configuration = configuration;
}

// Reads the settings and reports at once, without contacting the server: Ready means that a URL is
// set, not that it answers. Loads do not depend on this call, as FetchAd reads the settings
// itself.
void LocalMobileAds::Initialize(std::function<void(const InitializationStatus&)> onDone) {
    core->ReadSettings();
    InitializationStatus status;
    AdapterStatus adapter;
    adapter.initializationState =
        core->serverUrl.empty() ? AdapterStatus::State::NotReady : AdapterStatus::State::Ready;
    adapter.description = core->serverUrl.empty() ? "no ad server set" : "ad server " + core->serverUrl;
    status[AdapterName] = adapter;
    core->worker.Raise([onDone, status] {
        if (onDone)
            onDone(status);
    });
}

void LocalMobileAds::SetiOSAppPauseOnBackground(bool /*pause*/) {}

std::shared_ptr<BannerView> LocalMobileAds::CreateBannerView(const std::string& unitId, AdSize size,
                                                             AdPosition position) {
    return std::make_shared<LocalBannerView>(core, unitId, size, position);
}

void LocalMobileAds::Load(AdFormat format, const std::string& unitId, const AdRequest& /*request*/,
                          FullScreenLoadCallback onDone) {
    // Banners need a view with a size and position, so they are refused here. The refusal goes
    // through the worker like other answers, so onDone is not run inside Load.
    if (format == AdFormat::Banner) {
        core->worker.Raise([onDone] {
            if (onDone)
                onDone(nullptr, AdError{ErrorCode::InvalidRequest, "banners load through a banner view"});
        });
        return;
    }
    std::weak_ptr<Core> weak = core;
    core->FetchAd(format, unitId, [weak, onDone](std::optional<LoadedAd> ad, std::optional<AdError> error) {
        std::shared_ptr<FullScreenAd> loaded;
        if (ad)
            loaded = std::make_shared<LocalFullScreenAd>(weak, std::move(*ad));
        // The error is passed on only when there is no ad, so the app receives one or the other.
        RaiseOn(weak, [onDone, loaded, error] {
            if (onDone)
                onDone(loaded, loaded ? std::nullopt : error);
        });
    });
}

} // namespace Platform::Ads
