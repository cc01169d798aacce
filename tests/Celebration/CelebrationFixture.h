#pragma once
// The classroom game started from the menu of the main scene and played to its end by pointer
// input, on a sound output that logs what each channel plays, for the celebration that follows.

#include "AudioLog.h"
#include "Classroom/ClassroomFixture.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/RenderListBuilder.h"
#include "Engine/Tween/Manager.h"
#include "Game/Script/Item/FlashScreen.h"
#include "Game/Script/Manager/Celebration.h"
#include "Game/Script/Object/ConfettiRain.h"
#include "Game/Script/Panel/IngamePanel.h"

#include <algorithm>
#include <memory>
#include <string>

struct CelebrationTest : ClassroomTest {
    static constexpr const char* Spawn = "HUDSystem/IngamePanel/SessionSpawn/CleanClassroom";
    static constexpr const char* ModeButton = "HUDSystem/IngamePanel/Strip/Page_1/CleanClassroom";
    static constexpr const char* ReturnButton = "HUDSystem/IngamePanel/ReturnButton";

    AudioLog audio;
    int tweensBefore = 0;

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        Engine::AudioBackend::Set(std::make_unique<AudioLogOutput>(audio));
        ASSERT_TRUE(h->LoadScene("Main"));
        h->Seconds(9);
        h->TapObject("HUDSystem/StartPanel/PlayButton");
        h->Seconds(14);
        h->TapObject("HUDSystem/IngamePanel/NextButton");
        h->Seconds(12); // every transition of the menu has settled
        tweensBefore = Engine::Tween::Manager::Default().ActiveCount();
        Listen();
        h->TapObject(ModeButton);
        h->Seconds(3);
        root = h->Find(Spawn);
        ASSERT_NE(root, nullptr);
        prefix = std::string(Spawn) + "/";
    }
    void TearDown() override {
        ClassroomTest::TearDown();
        Engine::AudioBackend::Set(nullptr);
    }

    // Every chore by pointer, then frame by frame up to the one in which the game completes.
    void PlayToTheEnd() {
        h->Seconds(IntroSeconds);
        PutEverythingAway();
        WipeTable();
        h->Seconds(2 + 0.2f + 1 + 1.6f);
        VacuumFloor();
        h->Seconds(2 + 1.5f + 2 + 1 + 0.2f);
        BrushBoard();
        for (int frame = 0; frame < 60 * 15 && completions.empty(); ++frame)
            h->Step();
        ASSERT_EQ(completions.size(), 1u) << "the classroom game did not complete";
    }

    IngamePanel* Menu() { return h->Find("HUDSystem/IngamePanel")->GetComponent<IngamePanel>(); }
    Celebration* Party() { return Menu()->celebration.Get(); }
    ConfettiRain* Rain() { return Party()->confetti.Get(); }
    float FlashAlpha() { return FlashScreen::Instance()->flashImage->color.a; }
    Engine::Rect View() { return Engine::Camera::Main()->ViewRect(); }
    // Pieces whose centre is inside the camera's view.
    int PiecesInView() {
        const Engine::Rect view = View();
        return static_cast<int>(
            std::count_if(Rain()->Pieces().begin(), Rain()->Pieces().end(),
                          [&](const ConfettiPiece& p) { return view.Contains(p.Centre()); }));
    }
};
