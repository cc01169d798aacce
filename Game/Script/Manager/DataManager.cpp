/*
 * Loads content tables on request and ties the player record to the default lists. Creation claims
 * the instance if none exists, sets the target frame rate and runs LoadData, after which the list
 * accessors reach into the player record until this object is destroyed.
 */
#include "Game/Script/Manager/DataManager.h"

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Time.h"
#include "Game/Script/Data/ContentTable.h"

ENGINE_COMPONENT(DataManager, "DataManager");

namespace {
Engine::Ref<DataManager> instance;
const bool resetRegistered = (Engine::Statics::OnReset([] { instance.Reset(); }), true);

// A load that yields null leaves the field empty, so the next call tries again.
template <class T> void LoadOnce(std::shared_ptr<T>& field) {
    if (!field)
        field = ContentTable::Load<T>(T::kAssetName);
}
} // namespace

DataManager* DataManager::Instance() {
    return instance.Get();
}

void DataManager::OnCreate() {
    (void)resetRegistered;
    if (!instance)
        instance = this;
    Engine::Time::SetTargetFrameRate(kTargetFrameRate);
    LoadData();
}

void DataManager::OnDestroy() {
    // The progress record outlives this object; stop referring to it.
    sharedClothes = nullptr;
    sharedPicture = nullptr;
}

void DataManager::LoadBoatData() {
    boatData = ContentTable::Load<::BoatData>(::BoatData::kAssetName);
}
void DataManager::LoadMixColorData() {
    LoadOnce(mixColorData);
}
void DataManager::LoadColorPictureData() {
    LoadOnce(colorPictureData);
}
void DataManager::LoadColorItemData() {
    LoadOnce(colorItemData);
}
void DataManager::LoadClothesData() {
    LoadOnce(clothesData);
}
void DataManager::LoadSessionData() {
    LoadOnce(sessionData);
}

void DataManager::LoadData() {
    UserData& userData = LocalDataManager::Instance()->userData;
    // The clothes list alone decides for both lists: if it is empty, the saved pictures are
    // replaced by the defaults too.
    if (userData.dataClothes.empty()) {
        userData.dataClothes = LockClothes();
        userData.picture = Pictures();
    } else {
        lockClothes = userData.dataClothes;
        picture = userData.picture;
    }
    // Set last, because the accessors used above must still return the defaults while the record
    // is being filled.
    sharedClothes = &userData.dataClothes;
    sharedPicture = &userData.picture;
}
