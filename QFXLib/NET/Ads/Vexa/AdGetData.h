#pragma once
// The answer of the house-ads server's "ad-get": its status, the device's quota of house ads and
// the advertised games in the server's order (the order gives each ad its cache slot).

#include <optional>
#include <string>
#include <vector>

namespace QFX::Ads {

class AdGetData {
public:
    class AdsInfor {
    public:
        int id = 0;
        int ad_game_store_id = 0;
        std::string icon;
        std::string title;
        std::string shortText; // "short"
        std::string video_url;
        std::string website;
        std::string banner;
        std::string install_url;

        int Id() const { return id; }
        int Ad_game_store_id() const { return ad_game_store_id; }
        const std::string& Icon() const { return icon; }
        const std::string& Title() const { return title; }
        const std::string& Short() const { return shortText; }
        const std::string& Video_url() const { return video_url; }
        const std::string& Website() const { return website; }
        const std::string& Banner() const { return banner; }
        const std::string& Install_url() const { return install_url; }
    };

    std::string code;
    int ad_count = 0;
    std::vector<AdsInfor> data;

    const std::string& Code() const { return code; }
    int Ad_count() const { return ad_count; }
    const std::vector<AdsInfor>& Data() const { return data; }

    // Nullopt with `error` naming the field when the text is not such an answer. A missing "data"
    // is an empty list; an entry with a field of the wrong kind is an error.
    static std::optional<AdGetData> Parse(const std::string& text, std::string& error);
};

} // namespace QFX::Ads
