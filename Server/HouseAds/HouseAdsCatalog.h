#pragma once
// The house-ads server's data: the access token its clients must send, the quota of house ads each
// device may be shown, the geolocation answer it stands in with, and the advertised games with
// their icon, banner and video files. All of it is read from house-ads.json in the house-ads folder
// at start; the asset files are read whole into memory and are only ever found by their listed
// plain names, so nothing from a request reaches the file system.

#include <map>
#include <string>
#include <vector>

namespace AdsServer {

struct HouseGame {
    int id = 0;
    int adGameStoreId = 0;
    std::string title;
    std::string shortText;
    std::string website;
    std::string installUrl;
    std::string icon; // asset file names
    std::string banner;
    std::string video;
};

struct HouseAsset {
    std::string contentType;
    std::string bytes;
};

class HouseAdsCatalog {
public:
    static constexpr std::size_t MaxAssetBytes = 16 * 1024 * 1024;

    // False with `error` naming the file and field when the list or an asset is missing or wrong.
    bool Load(const std::string& folder, std::string& error);

    const std::string& AccessToken() const { return accessToken; }
    int AdCount() const { return adCount; }
    // The stand-in geolocation answer, as JSON text.
    const std::string& GeolocationJson() const { return geolocation; }
    const std::vector<HouseGame>& Games() const { return games; }
    const HouseAsset* FindAsset(const std::string& name) const;

private:
    std::string accessToken;
    int adCount = 0;
    std::string geolocation;
    std::vector<HouseGame> games;
    std::map<std::string, HouseAsset> assets;
};

} // namespace AdsServer
