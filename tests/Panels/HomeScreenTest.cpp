// The home screen in the main scene, driven by pointer input only: the intro's timing, the hand-over
// to the in-game menu behind the flash, and the settings panel's sound toggles.

#include "Engine/Audio/AudioBackend.h"
#include "Engine/Storage/SettingsStore.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Item/FlashScreen.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Panel/IngamePanel.h"
#include "Game/Script/Panel/SettingPanel.h"
#include "Game/Script/Panel/StartPanel.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One-shots as they reach the sound output, with the volume their voice had at that moment.
struct Played {
    std::string clip;
    float volume;
};

// Only SetVolume and PlayOneShot have an effect here. Music started through Play leaves no entry
// in the log, and the voice reports itself as silent at all times.
class RecordingVoice : public Engine::AudioVoice {
public:
    explicit RecordingVoice(std::vector<Played>& log) : log(log) {}
    void SetVolume(float v) override { volume = v; }
    void SetLoop(bool) override {}
    void SetClip(const std::shared_ptr<Engine::AudioClip>&) override {}
    void Play() override {}
    void Stop() override {}
    void Pause() override {}
    void UnPause() override {}
    void PlayOneShot(const std::shared_ptr<Engine::AudioClip>& clip, float scale) override {
        // The product is taken at the moment of the call, so a later volume change does not alter
        // the entry. A one-shot on a voice at volume 0 is still logged, with volume 0.
        log.push_back({clip->name, volume * scale});
    }
    bool IsPlaying() const override { return false; }
    bool IsPaused() const override { return false; }
    bool IsSounding() const override { return false; }

private:
    std::vector<Played>& log;
    float volume = 1;
};

// Every voice it creates writes to the same log, so entries from different voices stand in the
// order they were played.
class RecordingOutput : public Engine::AudioBackend {
public:
    explicit RecordingOutput(std::vector<Played>& log) : log(log) {}
    std::unique_ptr<Engine::AudioVoice> CreateVoice() override {
        return std::make_unique<RecordingVoice>(log);
    }
    bool DecodeClip(Engine::AudioClip& clip, std::string&) override {
        // No audio data is decoded; each clip simply counts as 0.2 s long.
        clip.length = 0.2f;
        return true;
    }
    void Update() override {}

private:
    std::vector<Played>& log;
};

// Scene paths, with names joined by slashes from the root object down.
constexpr const char* Home = "HUDSystem/StartPanel";
constexpr const char* PlayButton = "HUDSystem/StartPanel/PlayButton";

class HomeScreen : public ::testing::Test {
protected:
    // Declared before the harness so that it is destroyed after it: the voices keep a reference to
    // this vector.
    std::vector<Played> played;
    Engine::Testing::Harness h{Options()};

    static Engine::Testing::HarnessOptions Options() {
        Engine::Testing::HarnessOptions o;
        o.withCamera = false; // the scene brings its own
        return o;
    }
    void SetUp() override {
        // The recorder has to be in place before the scene loads, so that voices created during
        // loading already write to the log.
        Engine::AudioBackend::Set(std::make_unique<RecordingOutput>(played));
        ASSERT_TRUE(h.LoadScene("Main"));
        h.Step(); // the home screen's first frame: the intro starts
    }
    // Runs while both the log and the harness still exist, since members are destroyed only after
    // TearDown.
    void TearDown() override { Engine::AudioBackend::Set(nullptr); }

    // Usable only while the home screen exists, because Find gives null once the object is gone.
    ButtonBase* Play() { return h.Find(PlayButton)->GetComponent<ButtonBase>(); }
    // Counts audible clicks only: a button clip logged at volume 0, as from a silenced voice, is
    // left out.
    int Clicks() const {
        int n = 0;
        for (const Played& p : played)
            if (p.clip.ends_with("Effects/Button") && p.volume > 0)
                ++n;
        return n;
    }
    // Waits five seconds beyond the slide, so tests that use it do not depend on the exact moment
    // the buttons wake up.
    void FinishIntro() { h.Seconds(StartPanel::IntroMoveTime + 5); }
};

TEST_F(HomeScreen, PressDuringTheIntroIsIgnored) {
    h.Seconds(6.2f);
    EXPECT_FALSE(Play()->interactable);
    h.TapObject(PlayButton);
    EXPECT_NE(h.Find(Home), nullptr);
    // Five seconds outlast the 4.25 s hand-over, so a press that had wrongly counted would have
    // removed the home screen by now.
    h.Seconds(5);
    ASSERT_NE(h.Find(Home), nullptr) << "a press during the intro must not start the game";

    auto* menu = HUDSystem::Instance();
    EXPECT_TRUE(menu->activing.empty());
}

// Brackets the moment the button wakes up: still off at 6.2 s, on by 6.3 s.
TEST_F(HomeScreen, PlayIsPressableAtTheEndOfTheSlide) {
    h.Seconds(6.2f);
    EXPECT_FALSE(Play()->interactable);
    h.Seconds(0.1f);
    EXPECT_TRUE(Play()->interactable);
}

TEST_F(HomeScreen, PlayHandsOverToTheMenuOnceTheFlashCoversTheScreen) {
    FinishIntro();
    h.TapObject(PlayButton);
    IngamePanel* menu = nullptr;
    // Keeps the first IngamePanel among the host's built panels and skips panels of other types,
    // for which the cast gives null.
    for (auto& p : HUDSystem::Instance()->panels)
        menu = menu ? menu : dynamic_cast<IngamePanel*>(p.Get());
    ASSERT_NE(menu, nullptr) << "the menu is built at the press";
    EXPECT_FALSE(menu->GetGameObject()->ActiveSelf()) << "and hidden until the flash covers the screen";

    // The press lands on the release frame; 4.25 s later the flash is opaque and the menu shows.
    h.Seconds(4.2f);
    EXPECT_FALSE(menu->GetGameObject()->ActiveSelf());
    EXPECT_NE(h.Find(Home), nullptr);
    // The 4.2 s wait stops just short of the expected 4.25 s, and the loop counts the frames left.
    // The limit of 30 ends it if the menu never shows, and the check on frames then fails.
    int frames = 0;
    while (!menu->GetGameObject()->ActiveSelf() && frames < 30) {
        h.Step();
        ++frames;
    }
    EXPECT_LE(frames, 6) << "the menu shows about 4.25 s after the press";
    EXPECT_TRUE(menu->GetGameObject()->ActiveInHierarchy());
    // Checked in the very frame the menu appears, so the swap cannot be seen through a half-clear
    // flash.
    EXPECT_FLOAT_EQ(FlashScreen::Instance()->flashImage->color.a, 1) << "while the screen is covered";
    // The home screen is given one more frame to go away after the menu has appeared.
    h.Step();
    EXPECT_EQ(h.Find(Home), nullptr);
    h.Seconds(1.1f);
    EXPECT_LT(FlashScreen::Instance()->flashImage->color.a, 0.01f) << "the flash clears again";
}

TEST_F(HomeScreen, TheCelebratingCharactersVoicesStartOnDifferentFrames) {
    // Up to the frame where the last character has landed and the row celebrates.
    h.Seconds(StartPanel::LastCharacterDelay + StartPanel::LastCharacterMoveTime - 0.1f);
    int voices = 0, mostInOneFrame = 0;
    for (int frame = 0; frame < 90; ++frame) {
        // Entries from this index on were added by the coming step, which gives a count per frame
        // without clearing the log.
        const std::size_t before = played.size();
        h.Step();
        int now = 0;
        for (std::size_t i = before; i < played.size(); ++i)
            if (played[i].clip.find("Voices/") != std::string::npos)
                ++now;
        voices += now;
        mostInOneFrame = std::max(mostInOneFrame, now);
    }
    // Without this lower bound, the next check would also pass if just one voice ever played.
    EXPECT_GE(voices, 2) << "the panel's howl and at least one character's voice";
    EXPECT_EQ(mostInOneFrame, 1) << "voices that start together add up past full scale";
}

TEST_F(HomeScreen, SettingsOpenOverTheHomeScreenAndSoundOffAndOnClicksOnce) {
    FinishIntro();
    h.TapObject("HUDSystem/StartPanel/SettingButton");
    Engine::GameObject* panel = h.Find("HUDSystem/SettingPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_TRUE(h.Find(Home)->ActiveInHierarchy());
    // The last sibling is drawn over the others, so this is what puts the settings on top of the
    // home screen.
    EXPECT_EQ(panel->GetTransform()->GetSiblingIndex(), panel->GetTransform()->Parent()->ChildCount() - 1);

    // Read after the settings have opened, so a click from that button is not counted against the
    // sound switch.
    const int before = Clicks();
    h.TapObject("HUDSystem/SettingPanel/Window/SoundButton");
    EXPECT_TRUE(SoundManager::Instance()->isMuteSound);
    EXPECT_EQ(Clicks(), before) << "muting makes no click";
    h.TapObject("HUDSystem/SettingPanel/Window/SoundButton");
    EXPECT_FALSE(SoundManager::Instance()->isMuteSound);
    EXPECT_EQ(Clicks(), before + 1) << "one click, heard after unmuting";

    auto* image = h.Find("HUDSystem/SettingPanel/Window/SoundButton")->GetComponent<Engine::UI::Image>();
    // With the sound back on, the button shows sprites[2]. The music button uses sprites[0] for on
    // and sprites[1] for off.
    EXPECT_EQ(image->sprite, panel->GetComponent<SettingPanel>()->sprites[2]);
}

TEST_F(HomeScreen, MusicToggleSwapsItsIconAndMutesTheMusic) {
    FinishIntro();
    h.TapObject("HUDSystem/StartPanel/SettingButton");
    auto* settings = h.Find("HUDSystem/SettingPanel")->GetComponent<SettingPanel>();
    // The same image component is read after each press, because the toggle changes its sprite in
    // place.
    auto* image = h.Find("HUDSystem/SettingPanel/Window/MusicButton")->GetComponent<Engine::UI::Image>();
    h.TapObject("HUDSystem/SettingPanel/Window/MusicButton");
    EXPECT_TRUE(SoundManager::Instance()->isMuteBgm);
    EXPECT_EQ(image->sprite, settings->sprites[1]);
    h.TapObject("HUDSystem/SettingPanel/Window/MusicButton");
    EXPECT_FALSE(SoundManager::Instance()->isMuteBgm);
    EXPECT_EQ(image->sprite, settings->sprites[0]);
}

TEST_F(HomeScreen, ClosedSettingsReopenAsTheSameObjectWithoutAnotherPush) {
    FinishIntro();
    h.TapObject("HUDSystem/StartPanel/SettingButton");
    Engine::GameObject* panel = h.Find("HUDSystem/SettingPanel");
    const int before = Clicks();
    h.TapObject("HUDSystem/SettingPanel/Window/CloseButton");
    // Closing only deactivates the object, which is why this pointer stays valid and can be
    // compared after reopening.
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(Clicks(), before + 1);
    h.TapObject("HUDSystem/StartPanel/SettingButton");
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(h.Find("HUDSystem/SettingPanel"), panel);
    // A panel that closed itself keeps its place on the stack, so reopening must not add a second
    // entry.
    EXPECT_EQ(HUDSystem::Instance()->activing.size(), 1u);
}

} // namespace

TEST_F(HomeScreen, SwitchesTurnedOffAreKeptForTheNextStart) {
    FinishIntro();
    h.TapObject("HUDSystem/StartPanel/SettingButton");
    h.TapObject("HUDSystem/SettingPanel/Window/MusicButton");
    h.TapObject("HUDSystem/SettingPanel/Window/SoundButton");
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    // The store is read straight after the taps: a switch has to be saved when it is pressed, not
    // when the game shuts down.
    EXPECT_EQ(store.GetInt(SoundManager::MuteBgmKey), 1);
    EXPECT_EQ(store.GetInt(SoundManager::MuteSoundKey), 1);
    h.TapObject("HUDSystem/SettingPanel/Window/SoundButton");
    EXPECT_EQ(store.GetInt(SoundManager::MuteSoundKey), 0) << "turned on again";
    // The checks above are non-fatal, so this cleanup is reached even when one of them fails.
    store.DeleteKey(SoundManager::MuteBgmKey);
    store.DeleteKey(SoundManager::MuteSoundKey);
}

// The next start, with the music left off and the sounds on.
class HomeScreenAfterMusicOff : public HomeScreen {
protected:
    void SetUp() override {
        // The keys are written before the base SetUp loads the scene, so that the start already
        // finds them, as after an earlier run.
        Engine::SettingsStore::Instance().SetInt(SoundManager::MuteBgmKey, 1);
        Engine::SettingsStore::Instance().SetInt(SoundManager::MuteSoundKey, 0);
        HomeScreen::SetUp();
    }
    void TearDown() override {
        // The store is process-wide: later tests start with both switches on.
        Engine::SettingsStore::Instance().DeleteKey(SoundManager::MuteBgmKey);
        Engine::SettingsStore::Instance().DeleteKey(SoundManager::MuteSoundKey);
        HomeScreen::TearDown();
    }
};

TEST_F(HomeScreenAfterMusicOff, StartsWithTheMusicOffAndThePanelShowsIt) {
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isMuteBgm);
    EXPECT_FALSE(sound->isMuteSound);
    // The flag alone would not prove silence, so the volume of the music source is checked as
    // well.
    EXPECT_EQ(sound->bgm->GetVolume(), 0);
    FinishIntro();
    h.TapObject("HUDSystem/StartPanel/SettingButton");
    auto* settings = h.Find("HUDSystem/SettingPanel")->GetComponent<SettingPanel>();
    auto* music = h.Find("HUDSystem/SettingPanel/Window/MusicButton")->GetComponent<Engine::UI::Image>();
    EXPECT_EQ(music->sprite, settings->sprites[1]);
    h.TapObject("HUDSystem/SettingPanel/Window/MusicButton");
    EXPECT_FALSE(sound->isMuteBgm) << "one press turns the kept switch back on";
}

TEST_F(HomeScreen, BackDoesNothingOnTheHomeScreen) {
    FinishIntro();
    // The event enters through the runtime, as one from the platform would, rather than by calling
    // the panel host directly. The second that follows gives any delayed reaction time to show.
    h.GetRuntime().InjectEvent({Engine::Backend::PlatformEvent::Kind::Back, 0, {}});
    h.Seconds(1);
    EXPECT_TRUE(h.Find(Home)->ActiveInHierarchy());
    EXPECT_TRUE(h.Find(PlayButton)->ActiveInHierarchy());
}
