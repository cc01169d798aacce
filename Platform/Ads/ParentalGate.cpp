/*
 * Puts a simple sum between an ad click and leaving the app. LeaveApp builds the gate from its
 * template and makes it the current one, Ask fills in the question and connects the buttons, and
 * each button ends in Finish, which logs the outcome and calls the opener if the page may be
 * opened. The current gate and the opener are shared state that an engine reset clears.
 */
#include "Platform/Ads/ParentalGate.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"

#include <array>
#include <random>

ENGINE_COMPONENT(Platform::Ads::ParentalGate, "ParentalGate");

namespace Platform::Ads {

namespace {
struct State {
    Engine::Ref<ParentalGate> current;
    // Optional, and called by Finish with the destination; false means the page could not be
    // opened. After a reset it has to be set again.
    ParentalGate::Opener opener;
};
// A local static is created on first use, so it does not depend on the order in which source files
// are initialised.
State& TheState() {
    static State state;
    return state;
}
const bool resetRegistered = (Engine::Statics::OnReset([] { TheState() = State{}; }), true);

// A missing button or one without a text child is skipped, so an incomplete template does not
// crash the gate.
void SetLabel(AdButton* button, const std::string& text) {
    if (!button)
        return;
    if (auto* label = button->GetGameObject()->GetComponentInChildren<Engine::UI::Text>())
        label->text = text;
}

// Wording for log lines only; Finish still tests the real destination for being empty.
std::string Where(const std::string& destination) {
    return destination.empty() ? std::string("the advertiser") : destination;
}
} // namespace

void ParentalGate::Describe(Engine::Fields<ParentalGate>& f) {
    f.Field("question", &ParentalGate::question);
    f.Field("answer0", &ParentalGate::answer0);
    f.Field("answer1", &ParentalGate::answer1);
    f.Field("answer2", &ParentalGate::answer2);
    f.Field("closeButton", &ParentalGate::closeButton);
}

void ParentalGate::SetOpener(Opener opener) {
    (void)resetRegistered;
    TheState().opener = std::move(opener);
}

ParentalGate* ParentalGate::Current() {
    return TheState().current.Get();
}

// Returns while the question is still open, and the caller is not told the result. A second
// request during that time is dropped, not queued.
void ParentalGate::LeaveApp(const std::string& destination, const std::string& who) {
    if (Current()) {
        Engine::Log::Info("Parental gate: leaving the app for " + Where(destination) + " (asked by " + who +
                          ") is refused: the gate is already open");
        return;
    }
    Engine::GameObject* object = Engine::ObjectLoader::Instantiate(Template);
    ParentalGate* gate = object ? object->GetComponent<ParentalGate>() : nullptr;
    if (!gate) {
        if (object)
            Engine::GameObject::Destroy(object);
        Engine::Log::Error(std::string("Parental gate: the gate '") + Template +
                           "' could not be built, so leaving the app for " + Where(destination) +
                           " is refused");
        return;
    }
    Engine::GameObject::DontDestroyOnLoad(object);
    TheState().current = gate;
    gate->Ask(destination, who);
}

void ParentalGate::Ask(const std::string& dest, const std::string& asker) {
    destination = dest;
    who = asker;
    // A sum a grown-up reads at a glance and a small child cannot: two numbers from 6 to 9.
    std::mt19937_64& random = Engine::Runtime::Current().Random();
    const int a = std::uniform_int_distribution<int>(6, 9)(random);
    const int b = std::uniform_int_distribution<int>(6, 9)(random);
    const int sum = a + b;
    correct = std::uniform_int_distribution<int>(0, 2)(random);
    std::array<int, 3> values{};
    // The first wrong slot gets sum - 3 and the second sum + 2, so the three answers always
    // differ. For 7 + 8 with correct = 1 the buttons read 12, 15 and 17.
    for (int i = 0, wrong = 0; i < 3; ++i)
        values[i] = i == correct ? sum : sum + (wrong++ == 0 ? -3 : 2);
    if (question)
        question->text = "Grown-ups only: what is " + std::to_string(a) + " + " + std::to_string(b) + "?";
    AdButton* buttons[] = {answer0.Get(), answer1.Get(), answer2.Get()};
    for (int i = 0; i < 3; ++i) {
        SetLabel(buttons[i], std::to_string(values[i]));
        if (buttons[i])
            buttons[i]->onClick += Engine::Callback<>([this, i] { Answer(i); });
    }
    // Closing counts as a failed answer, so the app is not left.
    if (closeButton)
        closeButton->onClick += Engine::Callback<>([this] { Finish(false); });
}

// There is no second try: a wrong answer closes the gate, and the next LeaveApp draws new numbers.
void ParentalGate::Answer(int index) {
    Finish(index == correct);
}

// Decides once; later clicks on the same gate are ignored through finished. The opener is called
// in the last condition, so it runs only after a right answer and with a destination that is not
// empty.
void ParentalGate::Finish(bool passed) {
    if (finished)
        return;
    finished = true;
    const std::string where = Where(destination);
    if (!passed) {
        Engine::Log::Info("Parental gate: leaving the app for " + where + " (asked by " + who +
                          ") is refused: the question was not answered");
    } else if (destination.empty()) {
        Engine::Log::Info("Parental gate: passed for " + who +
                          ", but it names no page to open; the app stays");
    } else if (!TheState().opener) {
        Engine::Log::Info("Parental gate: passed for " + who + ", but this build opens no outside pages; " +
                          where + " is not opened");
    } else if (!TheState().opener(destination)) {
        Engine::Log::Warning("Parental gate: passed for " + who + ", but " + where + " could not be opened");
    }
    // Frees the place for the next LeaveApp, but only if this gate still holds it.
    if (TheState().current.Get() == this)
        TheState().current.Reset();
    Engine::GameObject::Destroy(gameObject);
}

// Covers a gate whose object is removed without Finish; otherwise current could go on naming it.
void ParentalGate::OnDestroy() {
    if (TheState().current.Get() == this)
        TheState().current.Reset();
}

} // namespace Platform::Ads
