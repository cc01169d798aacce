#pragma once
// Hands out the game's content tables, each loaded by name on first request, and on creation joins
// the player's progress with the content defaults: a first run takes the default clothes locks and
// pictures into the progress record; later runs take the saved ones. From then on the progress
// record holds the one copy of both lists, and LockClothes()/Pictures() refer to it, so a change made
// through either side is the same change and is saved with the progress.

#include "Engine/Scene/Component.h"
#include "Game/Script/Data/BoatData.h"
#include "Game/Script/Data/ChangeClothesData.h"
#include "Game/Script/Data/ColorItemData.h"
#include "Game/Script/Data/ColorPictureData.h"
#include "Game/Script/Data/MixColorData.h"
#include "Game/Script/Data/Picture.h"
#include "Game/Script/Data/SessionData.h"

#include <memory>
#include <vector>

class DataManager : public Engine::Component {
public:
    // The first DataManager created; a later one neither replaces it nor goes away.
    static DataManager* Instance();

    // Read accessors: the table, loaded or not (null until loaded).
    const std::shared_ptr<::BoatData>& GetBoatData() const { return boatData; }
    const std::shared_ptr<::MixColorData>& GetMixColorData() const { return mixColorData; }
    const std::shared_ptr<::ColorPictureData>& GetColorPictureData() const { return colorPictureData; }
    const std::shared_ptr<::ColorItemData>& GetColorItemData() const { return colorItemData; }
    const std::shared_ptr<::ChangeClothesData>& GetClothesData() const { return clothesData; }
    const std::shared_ptr<::SessionData>& GetSessionData() const { return sessionData; }

    // Loads "BoatData" again on every call.
    void LoadBoatData();
    // Each loads its table only while the field is empty, so a loaded table stays in use.
    void LoadMixColorData();
    void LoadColorPictureData();
    void LoadColorItemData();
    void LoadClothesData();
    void LoadSessionData();

    // Joins the progress record with the defaults (see the top of this file).
    void LoadData();

    // The live lists: the progress record's own once LoadData has run, the defaults before.
    std::vector<int>& LockClothes() { return sharedClothes ? *sharedClothes : lockClothes; }
    std::vector<Picture>& Pictures() { return sharedPicture ? *sharedPicture : picture; }

    std::shared_ptr<::BoatData> boatData;
    std::shared_ptr<::MixColorData> mixColorData;
    std::shared_ptr<::ColorPictureData> colorPictureData;
    std::shared_ptr<::ColorItemData> colorItemData;
    std::shared_ptr<::ChangeClothesData> clothesData;
    std::shared_ptr<::SessionData> sessionData;

    std::vector<int> lockPicture{0, 0, 1, 1, 1}; // not read by the game
    // Default locks of the 19 clothing items: 1 locked, 0 unlocked.
    std::vector<int> lockClothes{0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1};
    std::vector<Picture> picture; // default picture progress

    static constexpr int kTargetFrameRate = 120;

    static void Describe(Engine::Fields<DataManager>& f) {
        f.Field("lockPicture", &DataManager::lockPicture);
        f.Field("lockClothes", &DataManager::lockClothes);
        f.Field("picture", &DataManager::picture);
    }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<int>* sharedClothes = nullptr;
    std::vector<Picture>* sharedPicture = nullptr;
};
