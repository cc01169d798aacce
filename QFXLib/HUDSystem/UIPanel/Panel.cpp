/*
 * Switches a panel's object on and off; the duplicated flag stored by Show decides whether a later
 * Hide deactivates or destroys it.
 */
#include "QFXLib/HUDSystem/UIPanel/Panel.h"

#include "Engine/Scene/GameObject.h"

void Panel::Show(std::any /*data*/, bool isDuplicated) {
    duplicated = isDuplicated;
    gameObject->SetActive(true);
}

void Panel::Hide(std::any /*data*/) {
    if (duplicated)
        Engine::GameObject::Destroy(gameObject);
    else
        gameObject->SetActive(false);
}

void Panel::Back() {
    if (PhysicBackEnable())
        Hide({});
}
