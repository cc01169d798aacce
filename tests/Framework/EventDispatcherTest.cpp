// The typed and integer channels of the event hub: calling order, identities, removal, and what a
// dispatch does when its listeners change the tables while it runs.

#include "QFXLib/EventDispatcher/EventDispatcher.h"

#include "QFXLib/Interface/EventKey.h"

#include <any>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using QFX::EventDispatcher;

namespace {

// A listener object whose handlers note their owner's tag.
struct Handler {
    std::string tag;
    std::vector<std::string>* journal;
    void OnHitDock(const EventKey::OnHitDock& e) { journal->push_back(tag + ":" + std::to_string(e.id)); }
    void OnHitDockByValue(EventKey::OnHitDock e) { journal->push_back(tag + "=" + std::to_string(e.id)); }
    void Signal() { journal->push_back(tag); }
    void OnValue(const std::any& v) {
        journal->push_back(tag + (v.has_value() ? ":" + std::to_string(std::any_cast<int>(v)) : ":none"));
    }
};

class EventDispatcherTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::Statics::ResetAll(); }
    EventDispatcher& hub = EventDispatcher::Instance();
    std::vector<std::string> journal;
    Handler Make(std::string tag) { return Handler{std::move(tag), &journal}; }
};

TEST_F(EventDispatcherTest, RecordReachesEachListenerWithItsFields) {
    Handler a = Make("a"), b = Make("b");
    hub.RegisterListener<EventKey::OnHitDock>(Engine::MakeCallback(&a, &Handler::OnHitDock));
    hub.RegisterListener<EventKey::OnHitDock>(Engine::MakeCallback(&b, &Handler::OnHitDockByValue));
    hub.Dispatch(EventKey::OnHitDock{.id = 7});
    EXPECT_EQ(journal, (std::vector<std::string>{"a:7", "b=7"}));
}

} // namespace
