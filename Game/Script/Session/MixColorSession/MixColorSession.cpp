/*
 * Runs one puzzle after another from the mixing table. OnStart checks the table, registers the
 * flask events and draws the first puzzle. InitColor picks a table row, and staticColorId carries
 * that row to CheckColor, which judges the poured flask, fills the glass and books NextPuzzle, so
 * the cycle goes on by timers. Pending steps sit in delayTween, tween or the steps list, and
 * OnDestroy kills them all.
 */
#include "Game/Script/Session/MixColorSession/MixColorSession.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Data/ContentTable.h"
#include "Game/Script/Item/FlashScreen.h"
#include "Game/Script/Manager/CharacterCanvasManager.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Game/Script/Manager/GameAnalytics.h"
#include "Game/Script/Manager/SoundManager.h"
#include "Game/Script/Session/MixColorSession/ColorFlask.h"
#include "Game/Script/Session/MixColorSession/ColorFlaskStatic.h"
#include "Game/Script/Session/MixColorSession/MixColorBubble.h"
#include "Game/Script/Session/MixColorSession/MixColorTable.h"
#include "Game/Script/Session/MixColorSession/MixColorTut.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "QFXLib/Admob/AdsManager.h"
#include "QFXLib/Common/RandomNoRepeat.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Tutorial/Scripts/IdleHint.h"

#include <algorithm>
#include <random>

ENGINE_COMPONENT(MixColorSession, "MixColorSession");

namespace {
constexpr float BubbleSeconds = 0.75f;
constexpr float FirstTutMin = 8, FirstTutMax = 12; // after a puzzle is set up
constexpr float AgainTutMin = 7, AgainTutMax = 12; // after a flask was let go
constexpr float BlinkSeconds = 0.5f;
constexpr float RightFillDelay = 2, RightFillSeconds = 2.5f;
constexpr float WrongFillDelay = 1.5f, WrongFillSeconds = 2.75f;
// Borrik's lines follow each other instead of covering one another: the task after his hello (up to
// 3 s), the colour's name after his cheer and howl.
constexpr float TaskLineAfter = 3;
constexpr float ColorNameAfter = 1.6f;
constexpr int CelebrateEvery = 3;
constexpr float CelebrationDelay = 3;
constexpr float FlashSeconds = 0.25f;
// Has to stay longer than both fills, which end 2 + 2.5 = 4.5 s and 1.5 + 2.75 = 4.25 s after the
// pour: NextPuzzle puts the glass back to its start scale, and a fill still running would go on
// stretching it.
constexpr float NextPuzzleDelay = 6;

float Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(Engine::Runtime::Current().Random());
}
// Both bounds are inclusive, hence n - 1: three flasks give 0, 1 or 2. n must be at least 1;
// MixColorTable::Problem refuses an empty table and an empty flask list before the first draw.
int UniformIndex(std::size_t n) {
    return std::uniform_int_distribution<int>(0,
                                              static_cast<int>(n) - 1)(Engine::Runtime::Current().Random());
}
} // namespace

void MixColorSession::Describe(Engine::Fields<MixColorSession>& f) {
    f.Field("idColor", &MixColorSession::idColor);
    f.Field("colorFlask", &MixColorSession::colorFlask);
    f.Field("colorFlaskStatic", &MixColorSession::colorFlaskStatic);
    f.Field("resultColor", &MixColorSession::resultColor);
    f.Field("hintColor", &MixColorSession::hintColor);
    f.Field("movePos", &MixColorSession::movePos);
    f.Field("tutorial", &MixColorSession::tutorial);
    f.Field("tutMovePos", &MixColorSession::tutMovePos);
    f.Field("character", &MixColorSession::character);
    f.Field("mixColorBubble", &MixColorSession::mixColorBubble);
}

Engine::Color MixColorSession::CombineColors(const std::vector<Engine::Color>& colors) {
    return MixColorTable::CombineColors(colors);
}

// For steps that may overlap, such as the fill, the bubble and the next puzzle. delayTween and
// tween hold one step each, where a new one replaces the old.
void MixColorSession::Keep(Engine::Tween::Handle h) {
    steps.Keep(h);
}

// Checks everything before it registers a listener or starts a timer, so a refused start leaves
// listening false and no puzzle running.
void MixColorSession::OnStart() {
    if (DataManager* data = DataManager::Instance()) {
        data->LoadMixColorData();
        mixColorData = data->GetMixColorData();
    } else {
        mixColorData = ContentTable::Load<MixColorData>(MixColorData::kAssetName);
    }
    const std::string where = "MixColorSession '" + gameObject->Path() + "'";
    if (!mixColorData) {
        Engine::Log::Error(where +
                           ": the content table MixColorData could not be loaded; the game does not start");
        return;
    }
    // InitColor indexes the table and draws from idColor without checks of its own; this check
    // keeps those reads in range.
    if (std::string problem = MixColorTable::Problem(*mixColorData, idColor, colorFlask.size());
        !problem.empty()) {
        Engine::Log::Error(where + ": MixColorData: " + problem + "; the game does not start");
        mixColorData.reset();
        return;
    }
    if (!colorFlaskStatic || !resultColor ||
        std::any_of(colorFlask.begin(), colorFlask.end(),
                    [](const Engine::Ref<ColorFlask>& c) { return !c; })) {
        Engine::Log::Error(
            where +
            ": colorFlask, colorFlaskStatic and resultColor must all be set; the game does not start");
        mixColorData.reset();
        return;
    }

    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::CombineColor>(Engine::MakeCallback(this, &MixColorSession::CheckColor));
    events.RegisterListener<EventKey::OnHoldingItem>(
        Engine::MakeCallback(this, &MixColorSession::OnHoldingItem));
    events.RegisterListener<EventKey::OnEndDragItem>(
        Engine::MakeCallback(this, &MixColorSession::OnEndDragItem));
    listening = true;
    QFX::Tutorial::IdleHint::Attach(gameObject, [this] { return NextHint(); });

    InitColor();
    Keep(Engine::Tween::DelayedCall(
             TaskLineAfter,
             [] {
                 if (SoundManager* sound = SoundManager::Instance())
                     sound->PlayMixColor();
             },
             true)
             .SetTarget(this, Life()));
    // Taken before a pour has stretched the glass, since InitColor changes only its colour;
    // NextPuzzle goes back to this scale each time.
    resultStartScale = resultColor->GetTransform()->LocalScale();
    if (CharacterAnimation* borrik = character.Get())
        borrik->PlayMenuAnim();
}

// The timers are killed even after a refused start; the listeners come off only if OnStart got as
// far as adding them.
void MixColorSession::OnDestroy() {
    delayTween.Kill();
    tween.Kill();
    steps.KillAll();
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::CombineColor>(Engine::MakeCallback(this, &MixColorSession::CheckColor));
    events.RemoveListener<EventKey::OnHoldingItem>(
        Engine::MakeCallback(this, &MixColorSession::OnHoldingItem));
    events.RemoveListener<EventKey::OnEndDragItem>(
        Engine::MakeCallback(this, &MixColorSession::OnEndDragItem));
    listening = false;
}

// Sets up a puzzle from one random row r: id2[r] is the fixed colour, id1[r] its partner and
// color[r] the result. Needs mixColorData to have passed Problem.
void MixColorSession::InitColor() {
    delayTween.Kill();
    if (MixColorTut* tut = tutorial.Get())
        tut->StopTut();
    const MixColorData& data = *mixColorData;
    const auto& table = data.resultColor;

    const int r = UniformIndex(table.id2.size());
    // Holds the row, not a colour number; CheckColor gets the fixed colour back through id2.
    staticColorId = r;
    const int partner = table.id1[r];

    // The other flasks' colours: never the partner's (checked playable when the game started).
    QFX::Common::RandomNoRepeat<int> drawer(idColor);
    listIdColor.clear();
    // Partner draws are thrown away, so filling the list may take more draws than it has entries.
    // The loop can only end if idColor holds another colour, which Problem checks for every row.
    while (listIdColor.size() < data.firstColor.id.size()) {
        const int id = drawer.Random();
        if (id != partner)
            listIdColor.push_back(id);
    }

    currentColor = data.secondColor.color[static_cast<std::size_t>(table.id2[r])];
    if (ColorFlaskStatic* fixed = colorFlaskStatic.Get())
        fixed->SetColor(r, currentColor);
    if (Engine::UI::Image* glass = resultColor.Get())
        glass->color = table.color[static_cast<std::size_t>(r)];
    if (Engine::UI::Image* hint = hintColor.Get())
        hint->sprite = table.hintColor[static_cast<std::size_t>(r)];

    // Gives the flasks wrong colours first; the partner then overwrites one at random. With three
    // flasks and index 1 drawn, flasks 0 and 2 keep listIdColor[0] and [2], and [1] goes unused.
    for (std::size_t i = 0; i < colorFlask.size() && i < listIdColor.size(); ++i)
        if (ColorFlask* flask = colorFlask[i].Get())
            flask->SetColor(listIdColor[i], data.firstColor.color[static_cast<std::size_t>(listIdColor[i])]);
    const Engine::Color partnerColor = data.secondColor.color[static_cast<std::size_t>(partner)];
    flaskPos = colorFlask[static_cast<std::size_t>(UniformIndex(colorFlask.size()))];
    if (ColorFlask* right = flaskPos.Get())
        right->SetColor(partner, partnerColor);

    if (MixColorBubble* bubble = mixColorBubble.Get()) {
        bubble->InitBubble(partnerColor, currentColor, table.color[static_cast<std::size_t>(r)]);
        Keep(Engine::Tween::Scale(bubble->GetTransform(), 1.0f, BubbleSeconds));
    }
    ScheduleTut(FirstTutMin, FirstTutMax);
    Engine::Log::Info("Play tut");
}

// At most one hint start is pending, since a new one replaces the old. The flask and the fairy are
// looked up when the timer fires, not when it is booked, and if either is gone nothing is shown.
void MixColorSession::ScheduleTut(float minDelay, float maxDelay) {
    delayTween.Kill();
    delayTween = Engine::Tween::DelayedCall(
                     Uniform(minDelay, maxDelay),
                     [this] {
                         MixColorTut* tut = tutorial.Get();
                         ColorFlask* right = flaskPos.Get();
                         if (tut && right)
                             tut->PlayTut(right->GetTransform(), tutMovePos.Get());
                     },
                     true)
                     .SetTarget(this, Life());
}

// A flask in the hand ends the pending or running hint. The old blink is killed too, or two chains
// would flip the marker against each other.
void MixColorSession::OnHoldingItem() {
    delayTween.Kill();
    if (MixColorTut* tut = tutorial.Get())
        tut->StopTut();
    tween.Kill();
    Blink(true);
}

// Shows or hides the marker and books the opposite for 0.5 s later: on at 0, off at 0.5, on at 1
// and so on. tween holds the next flip, so killing it ends the chain.
void MixColorSession::Blink(bool show) {
    if (Engine::GameObject* marker = movePos.Get())
        marker->SetActive(show);
    tween = Engine::Tween::DelayedCall(
                BlinkSeconds, [this, show] { Blink(!show); }, true)
                .SetTarget(this, Life());
}

// The pending flip is killed along with hiding the marker, otherwise it could switch the marker on
// again.
void MixColorSession::OnEndDragItem() {
    tween.Kill();
    if (Engine::GameObject* marker = movePos.Get())
        marker->SetActive(false);
    MixColorTut* tut = tutorial.Get();
    // A hint that is already running repeats by itself, so a new start is booked only when hasTut
    // is false.
    if (tut && !tut->hasTut) {
        Engine::Log::Info("Play tut");
        ScheduleTut(AgainTutMin, AgainTutMax);
    }
}

void MixColorSession::CheckColor(const EventKey::CombineColor& data) {
    delayTween.Kill();
    if (MixColorTut* tut = tutorial.Get())
        tut->StopTut();
    const auto& table = mixColorData->resultColor;
    const int r = staticColorId;
    Engine::UI::Image* glass = resultColor.Get();
    Engine::Transform* glassT = glass->GetTransform();

    // FindRow gives an optional: a pair without a row compares unequal to r and counts as wrong,
    // as does a pair that makes another row.
    if (MixColorTable::FindRow(*mixColorData, data.id, table.id2[static_cast<std::size_t>(r)]) == r) {
        glass->color = table.color[static_cast<std::size_t>(r)];
        Keep(
            Engine::Tween::ScaleY(glassT, 1, RightFillSeconds).SetDelay(RightFillDelay).OnComplete([this, r] {
                if (SoundManager* sound = SoundManager::Instance())
                    sound->PlayCorrect();
                if (CharacterAnimation* borrik = character.Get())
                    borrik->PlayHappyAnim();
                // Nominally due at 2 + 2.5 + 1.6 = 6.1 s, just after the next puzzle is drawn at 6
                // s. r is captured by value because staticColorId may hold another row by then.
                Keep(Engine::Tween::DelayedCall(
                         ColorNameAfter,
                         [r] {
                             if (SoundManager* sound = SoundManager::Instance())
                                 sound->PlayColorMix(r);
                         },
                         true)
                         .SetTarget(this, Life()));
            }));
        // Counts right answers; a wrong one in between does not reset it. The third sets it back
        // to 0 and books the celebration for 3 s later, while the glass is still filling.
        if (++adsCount >= CelebrateEvery) {
            adsCount = 0;
            Keep(Engine::Tween::DelayedCall(
                     CelebrationDelay, [this] { Celebrate(); }, true)
                     .SetTarget(this, Life()));
        }
    } else {
        glass->color = CombineColors({data.color, currentColor});
        Keep(Engine::Tween::ScaleY(glassT, 1, WrongFillSeconds).SetDelay(WrongFillDelay).OnComplete([this] {
            if (CharacterAnimation* borrik = character.Get())
                borrik->PlaySadAnim();
            if (SoundManager* sound = SoundManager::Instance())
                sound->PlayWrong();
        }));
    }

    if (MixColorBubble* bubble = mixColorBubble.Get())
        Keep(Engine::Tween::Scale(bubble->GetTransform(), 0.0f, BubbleSeconds));
    Keep(Engine::Tween::DelayedCall(
             NextPuzzleDelay, [this] { NextPuzzle(); }, true)
             .SetTarget(this, Life()));
}

// OnCompleteMix also stops the fairy, through MixColorTut's own listener. The glass gets its start
// scale back here because InitColor sets only its colour.
void MixColorSession::NextPuzzle() {
    QFX::EventDispatcher::Instance().Dispatch(EventKey::OnCompleteMix{});
    InitColor();
    if (Engine::UI::Image* glass = resultColor.Get())
        glass->GetTransform()->SetLocalScale(resultStartScale);
}

// Runs the effect, then an ad if one is ready, then EndCelebration; without an effect or ad
// manager that stage is passed over at once.
void MixColorSession::Celebrate() {
    if (CharacterCanvasManager* friends = CharacterCanvasManager::Instance())
        friends->GetChar();
    // The effect and the ad get callbacks that are not kept in steps, so OnDestroy does not cancel
    // them; the Ref lets them find out that the session is gone.
    Engine::Ref<MixColorSession> self(this);
    auto afterEffect = [self] {
        MixColorSession* session = self.Get();
        if (!session)
            return; // the game was left while the confetti fell
        QFX::Ads::AdsManager* ads = QFX::Ads::AdsManager::Instance();
        if (ads && ads->HasInters()) {
            // Ends the celebration whatever the flag says, or the friends would not get their
            // OnComplete.
            ads->ShowInterstitial([self](bool /*shown*/) {
                MixColorSession* s = self.Get();
                if (!s)
                    return;
                // Clears the count again, so right answers given between the third one and this
                // callback do not count towards the next celebration.
                s->adsCount = 0;
                GameAnalytics::GetAdsInterAnalytic(SessionName);
                s->EndCelebration();
            });
        } else {
            session->EndCelebration();
        }
    };
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayCompleteEffect(afterEffect);
    else
        afterEffect();
}

// Puts the friends away from the flash's callback, or directly when there is no flash; once the
// session is destroyed it leaves them alone.
void MixColorSession::EndCelebration() {
    Engine::Ref<MixColorSession> self(this);
    auto putAway = [self] {
        if (!self)
            return;
        if (CharacterCanvasManager* friends = CharacterCanvasManager::Instance())
            friends->OnComplete();
    };
    if (FlashScreen* flash = FlashScreen::Instance())
        flash->Flash(FlashSeconds, 0, putAway);
    else
        putAway();
}

// Offers nothing before a puzzle is drawn, while the right flask is locked or in the hand, or when
// it has no target. The drag starts from the flask's present position.
std::optional<QFX::Tutorial::HintAction> MixColorSession::NextHint() const {
    ColorFlask* right = flaskPos.Get();
    if (!right || !right->canDrag || right->isHolding || !right->posToMove)
        return std::nullopt;
    return QFX::Tutorial::HintAction::Drag(right->GetTransform()->Position(), right->posToMove->Position())
        .Carrying(right->GetComponent<Engine::UI::Image>());
}
