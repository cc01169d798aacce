#pragma once
// The app's own persistent host in the main scene: fixes the display settings, carries the few
// values that pass between screens, and saves the player's progress when it goes away or the app
// quits.

#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "QFXLib/Interface/EventKey.h"

class GameManager : public Engine::Component {
public:
    // The first GameManager created; a later one neither replaces nor destroys it.
    static GameManager* Instance();

    int idItem = 0;       // the locked item tapped last
    int costItem = 0;     // its coin cost
    int idSession = 0;    // the session running or chosen last
    int currentColor = 0; // the colour picked last in a colouring session

    static void Describe(Engine::Fields<GameManager>& f) {
        f.Field("idItem", &GameManager::idItem);
        f.Field("costItem", &GameManager::costItem);
        f.Field("idSession", &GameManager::idSession);
        f.Field("currentColor", &GameManager::currentColor);
    }

    // Keeps the tapped locked item for the buy panel.
    void OnLockClick(const EventKey::OnLockClick& data);
    // Starts the analytics client (on each press of Play, not at launch).
    void InitService();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnAppQuit() override;

private:
    void SaveProgress();
};
