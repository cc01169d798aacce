// The parental gate, played with the pointer: only the right answer to its sum lets anything
// leave the app, and then only through the opener the platform installed.

#include "Platform/Ads/ParentalGate.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Platform::Ads::ParentalGate;

namespace {

enum class Pick { Right, Wrong, Close };

struct GateCase {
    const char* label;
    Pick pick;
    bool withOpener;
    bool opened;
    // Text the log must contain after the tap.
    const char* logged; // null: the opener's call says it all
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.label;
}

class Gate : public ::testing::TestWithParam<GateCase> {};

TEST_P(Gate, LeavesTheAppOnlyForTheRightAnswer) {
    const GateCase& c = GetParam();
    Engine::Testing::Harness h;
    std::vector<std::string> opened;
    if (c.withOpener)
        ParentalGate::SetOpener([&](const std::string& where) {
            opened.push_back(where);
            return true;
        });
    // This only puts up the gate. The opener is not called until the right answer is tapped.
    ParentalGate::LeaveApp("https://example.invalid/crayons", "ad a-1");
    h.Step();
    ParentalGate* gate = ParentalGate::Current();
    ASSERT_NE(gate, nullptr);
    EXPECT_NE(h.Find("ParentalGate/Window/Question")->GetComponent<Engine::UI::Text>()->text.find(" + "),
              std::string::npos);
    // The second request is dropped rather than queued: the same gate stays up, and a right answer
    // later leads to one opened page, not two.
    ParentalGate::LeaveApp("https://example.invalid/other", "ad a-2"); // one gate at a time
    EXPECT_EQ(ParentalGate::Current(), gate);

    const int right = gate->CorrectAnswer();
    std::string target = "ParentalGate/Window/CloseButton";
    if (c.pick == Pick::Right)
        target = "ParentalGate/Window/Answer" + std::to_string(right);
    else if (c.pick == Pick::Wrong)
        target = "ParentalGate/Window/Answer" + std::to_string((right + 1) % 3);
    h.TapObject(target);
    h.Step(2);
    // Every pick takes the gate down, so a wrong answer gets no second try at the same question.
    EXPECT_EQ(ParentalGate::Current(), nullptr);
    EXPECT_EQ(h.Find("ParentalGate"), nullptr);
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
    if (c.logged) {
        EXPECT_TRUE(h.Log().Contains(c.logged));
    }
}

// The right answer without an opener differs from a refusal only in its log line: in both the gate
// closes and nothing is opened.
INSTANTIATE_TEST_SUITE_P(
    Answers, Gate,
    ::testing::Values(GateCase{"RightAnswerOpens", Pick::Right, true, true, nullptr},
                      GateCase{"RightAnswerWithoutOpenerStays", Pick::Right, false, false,
                               "this build opens no outside pages"},
                      GateCase{"WrongAnswerStays", Pick::Wrong, true, false, "the question was not answered"},
                      GateCase{"CloseStays", Pick::Close, true, false, "the question was not answered"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
