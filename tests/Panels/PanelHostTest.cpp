// The panel host's stacking rules, found and created panels, and its failures, on small test panels
// whose templates live in a temporary content folder.

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Core/Log.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "QFXLib/HUDSystem/Manager/HUDSystem.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace PanelsTest {
// The panel types add nothing to Panel. They exist because the host finds, builds and hides panels
// by their type, so each behaviour under test needs a type of its own.
class TestMenu : public Panel {
public:
    static void Describe(Engine::Fields<TestMenu>& f) { f.Base<Panel>(); }
};
class TestPopup : public Panel {
public:
    static void Describe(Engine::Fields<TestPopup>& f) { f.Base<Panel>(); }
};
class TestLocked : public Panel {
public:
    static void Describe(Engine::Fields<TestLocked>& f) { f.Base<Panel>(); }
};
class TestOrphan : public Panel {
public:
    static void Describe(Engine::Fields<TestOrphan>& f) { f.Base<Panel>(); }
};
// Has no template at first; the test that uses it writes one halfway through.
class TestLate : public Panel {
public:
    static void Describe(Engine::Fields<TestLate>& f) { f.Base<Panel>(); }
};
// A host of the generic kind, which registers itself and removes later ones.
class TestHost : public UIPanels<TestHost> {
public:
    static void Describe(Engine::Fields<TestHost>& f) { f.Base<UIPanels<TestHost>>(); }
};
} // namespace PanelsTest

// The registered names are the ones the templates give as "type", so the two must match for a
// template to get its component.
ENGINE_COMPONENT(PanelsTest::TestMenu, "TestMenu");
ENGINE_COMPONENT(PanelsTest::TestPopup, "TestPopup");
ENGINE_COMPONENT(PanelsTest::TestLocked, "TestLocked");
ENGINE_COMPONENT(PanelsTest::TestOrphan, "TestOrphan");
ENGINE_COMPONENT(PanelsTest::TestLate, "TestLate");
ENGINE_COMPONENT(PanelsTest::TestHost, "TestHost");

using namespace PanelsTest;
using Engine::LogLevel;
using Show = HUDSystem::ShowType;

namespace {

class Content {
public:
    Content() {
        namespace fs = std::filesystem;
        // The counter keeps the folders of successive tests in one process apart, and the process
        // id does so for test runs at the same time.
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("borrik-panels-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder of the same name may be left from an earlier run
        // that ended early.
        fs::remove_all(root);
        fs::create_directories(root / "UI");
        Write("UI/TestMenu.json", Panel("TestMenu", "TestMenu"));
        Write("UI/TestPopup.json", Panel("TestPopup", "TestPopup"));
        Write(
            "UI/TestLocked.json",
            R"({"name": "TestLocked", "rect": {}, "components": [{"type": "TestLocked", "physicBackEnable": false}]})");
        // A template whose object lacks the panel's component.
        Write("UI/TestOrphan.json", Panel("TestOrphan", "TestPopup"));
    }
    ~Content() {
        // The overload taking an error code does not throw on a file system error, which matters
        // in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Builds the smallest template: one object with an empty rect and one component.
    // Panel("TestOrphan", "TestPopup") names the object TestOrphan but gives it a TestPopup.
    // Inside this class the name Panel means this function, not the panel type.
    static std::string Panel(const std::string& name, const std::string& type) {
        return R"({"name": ")" + name + R"(", "rect": {}, "components": [{"type": ")" + type + R"("}]})";
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // host looks for it.
    void Write(const std::string& file, const std::string& text) const { std::ofstream(root / file) << text; }
    std::string Dir() const { return root.string(); }

private:
    std::filesystem::path root;
};

class PanelHost : public ::testing::Test {
protected:
    // Must stay above the harness. Members are built in order, and Options() reads the folder's
    // path from content; on the way down, the harness goes before the folder is deleted.
    Content content;
    Engine::Testing::Harness h{Options()};
    HUDSystem* hud = nullptr;

    Engine::Testing::HarnessOptions Options() const {
        Engine::Testing::HarnessOptions o;
        o.contentDir = content.Dir();
        return o;
    }
    void SetUp() override {
        Engine::GameObject* object = Engine::GameObject::Create("HUDSystem", nullptr, true);
        object->AddComponent<Engine::UI::Canvas>();
        object->AddComponent<HUDSystem>();
        hud = HUDSystem::Instance();
        // Instance() can also make a host on demand, so this confirms that the tests work on the
        // one built here.
        ASSERT_EQ(hud->GetGameObject(), object);
    }
    // A null panel counts as not visible. Activity in the hierarchy is asked for, so a panel under
    // an inactive parent is not visible either.
    static bool Visible(const ::Panel* p) { return p && p->GetGameObject()->ActiveInHierarchy(); }
};

TEST_F(PanelHost, KeepCurrentStacksOverTheOpenPanelAndReshowsWithoutPushingAgain) {
    ::Panel* menu = hud->Show<TestMenu>({}, Show::DissmissCurrent);
    ::Panel* popup = hud->Show<TestPopup>({}, Show::KeepCurrent);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Visible(menu));
    EXPECT_TRUE(Visible(popup));
    ASSERT_EQ(hud->activing.size(), 2u);
    EXPECT_EQ(hud->activing.back().Get(), popup);

    // The panel closes itself, as the app's panels do, and so stays on the stack.
    popup->Hide({});
    EXPECT_FALSE(Visible(popup));
    // Being on the stack and being visible are separate: popup->Hide only hides, while hud->Hide
    // also takes the panel off the stack.
    EXPECT_TRUE(hud->Activing(popup));

    ::Panel* again = hud->Show<TestPopup>({}, Show::KeepCurrent);
    EXPECT_EQ(again, popup);
    EXPECT_TRUE(Visible(popup));
    EXPECT_TRUE(Visible(menu));
    EXPECT_EQ(hud->activing.size(), 2u);
    // panels holds what has been built and activing what is stacked; showing the popup again must
    // add to neither.
    EXPECT_EQ(hud->panels.size(), 2u);
}

TEST_F(PanelHost, DissmissCurrentHidesAndPopsTheTopOnlyWhenThereIsOne) {
    ::Panel* menu = hud->Show<TestMenu>({}, Show::DissmissCurrent);
    // The stack was empty at this first show, so there was nothing to dismiss and the menu simply
    // opens.
    EXPECT_TRUE(Visible(menu));
    EXPECT_EQ(hud->activing.size(), 1u);

    ::Panel* popup = hud->Show<TestPopup>({}, Show::DissmissCurrent);
    EXPECT_FALSE(Visible(menu));
    // Unlike a paused panel, a dismissed one leaves the stack, so closing the popup later would
    // not bring it back.
    EXPECT_FALSE(hud->Activing(menu));
    EXPECT_TRUE(Visible(popup));
    EXPECT_EQ(hud->activing.size(), 1u);
}

TEST_F(PanelHost, PauseCurrentHidesTheTopButKeepsItAndHideShowsItAgain) {
    ::Panel* menu = hud->Show<TestMenu>();
    ::Panel* popup = hud->Show<TestPopup>({}, Show::PauseCurrent);
    EXPECT_FALSE(Visible(menu));
    EXPECT_TRUE(hud->Activing(menu));
    EXPECT_EQ(hud->activing.size(), 2u);

    // Hiding through the host pops the popup and shows the paused menu under it, taking the stack
    // from 2 to 1.
    hud->Hide<TestPopup>();
    EXPECT_FALSE(Visible(popup));
    EXPECT_TRUE(Visible(menu));
    EXPECT_EQ(hud->activing.size(), 1u);
}

TEST_F(PanelHost, HideOfAPanelNotOnTopSaysSoAndChangesNothing) {
    hud->Show<TestMenu>();
    ::Panel* popup = hud->Show<TestPopup>({}, Show::KeepCurrent);
    // The menu is still visible here but lies under the popup, and the host hides only the top of
    // its stack.
    hud->Hide<TestMenu>();
    EXPECT_EQ(h.Log().Count(LogLevel::Warning, "[Menu] TestMenu is not in current activing!"), 1);
    EXPECT_TRUE(Visible(popup));
    EXPECT_EQ(hud->activing.size(), 2u);
}

TEST_F(PanelHost, BackClosesTheTopUnlessItRefusesTheBackAction) {
    ::Panel* menu = hud->Show<TestMenu>();
    ::Panel* locked = hud->Show<TestLocked>({}, Show::PauseCurrent);
    // The template sets physicBackEnable to false, so the request is refused outright: nothing is
    // popped and the menu below stays paused.
    hud->Back();
    EXPECT_TRUE(Visible(locked));
    EXPECT_FALSE(Visible(menu));
    EXPECT_EQ(hud->activing.size(), 2u);

    // The flag is consulted at each Back, so changing it on a live panel takes effect at once.
    locked->physicBackEnable = true;
    hud->Back();
    EXPECT_FALSE(Visible(locked));
    EXPECT_TRUE(Visible(menu));
    EXPECT_EQ(hud->activing.size(), 1u);
}

TEST_F(PanelHost, HideAllHidesEveryStackedPanel) {
    ::Panel* menu = hud->Show<TestMenu>();
    ::Panel* popup = hud->Show<TestPopup>({}, Show::KeepCurrent);
    hud->HideAll();
    EXPECT_FALSE(Visible(menu));
    EXPECT_FALSE(Visible(popup));
    // The stack is emptied too, so no hidden panel is left for a later show to dismiss or reveal.
    EXPECT_TRUE(hud->activing.empty());
}

TEST_F(PanelHost, MissingTemplateIsReportedAndLoadedOnceItExists) {
    EXPECT_EQ(hud->Show<TestLate>(), nullptr);
    // The failed load gives null and one error, and leaves the stack as it was.
    EXPECT_EQ(h.Log().Count(LogLevel::Error, "UI/TestLate"), 1);
    EXPECT_TRUE(hud->activing.empty());

    // A failed load must not be remembered: once the file exists, the same call succeeds without a
    // new host.
    content.Write("UI/TestLate.json", Content::Panel("TestLate", "TestLate"));
    ::Panel* late = hud->Show<TestLate>();
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(Visible(late));
    EXPECT_EQ(late->GetTransform()->Parent(), hud->GetTransform());
}

TEST_F(PanelHost, TemplateWithoutThePanelComponentIsNotAssigned) {
    // This template loads, unlike a missing one, but its object carries a TestPopup, so there is
    // no TestOrphan to return. Neither list may keep a trace of it.
    EXPECT_EQ(hud->Show<TestOrphan>(), nullptr);
    EXPECT_EQ(h.Log().Count(LogLevel::Error, "[Menu] TestOrphan is not assign"), 1);
    EXPECT_TRUE(hud->activing.empty());
    EXPECT_TRUE(hud->panels.empty());
}

TEST_F(PanelHost, DuplicateShowsACopyThatIsDestroyedWhenItHides) {
    ::Panel* popup = hud->Show<TestPopup>();
    ::Panel* copy = hud->Show<TestPopup>({}, Show::Duplicate);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, popup);
    EXPECT_TRUE(Visible(popup));
    EXPECT_TRUE(Visible(copy));
    EXPECT_EQ(hud->activing.size(), 2u);

    // The raw pointer dangles once the copy is destroyed. The Ref turns false instead, so it can
    // still be tested after the step.
    Engine::Ref<::Panel> copyRef = copy;
    copy->Hide({});
    h.Step();
    EXPECT_FALSE(copyRef);
    EXPECT_TRUE(Visible(popup));
    // The stack forgets the destroyed copy: the next dismissing show closes the original under it.
    ::Panel* menu = hud->Show<TestMenu>({}, Show::DissmissCurrent);
    EXPECT_TRUE(Visible(menu));
    // Had the dead copy still counted as the top, the dismissal would have been spent on it and
    // the original popup would have stayed visible.
    EXPECT_FALSE(Visible(popup));
    ASSERT_EQ(hud->activing.size(), 1u);
    EXPECT_EQ(hud->activing.back().Get(), menu);
}

TEST(PanelHostInstance, MadeOnDemandAsAnOverlayNamedAfterTheHost) {
    Engine::Testing::Harness h;
    HUDSystem* hud = HUDSystem::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetGameObject()->Name(), "HUDSystem");
    auto* canvas = hud->GetComponent<Engine::UI::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // A positive order puts the overlay above canvases that use order 0.
    EXPECT_GT(canvas->sortingOrder, 0);
    EXPECT_EQ(HUDSystem::Instance(), hud);
}

TEST(PanelHostInstance, AGenericHostKeepsTheFirstAndRemovesLaterOnes) {
    Engine::Testing::Harness h;
    Engine::GameObject* first = Engine::GameObject::Create("First", nullptr, true);
    first->AddComponent<TestHost>();
    Engine::GameObject* second = Engine::GameObject::Create("Second", nullptr, true);
    // Taken before the step, because the object behind the raw pointer may be gone afterwards.
    Engine::Ref<Engine::GameObject> secondRef = second;
    second->AddComponent<TestHost>();
    h.Step();
    EXPECT_EQ(TestHost::Instance()->GetGameObject(), first);
    // The later host's whole object is removed, not just its component.
    EXPECT_FALSE(secondRef);
}

} // namespace
