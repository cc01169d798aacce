// The classroom game by pointer input: things are taken only after the intro and count only when they
// land, the can leaves after the last one, each surface starts the next chore, the floor is cleaned
// under the vacuum's nozzle, and the game ends once; a surface beyond the last starts nothing.

#include "ClassroomFixture.h"
#include "Engine/Tween/Manager.h"

using Engine::Vector2;

TEST_F(ClassroomTest, ThingsWaitForTheIntroAndCountOnlyWhenTheyLand) {
    CleanClassroomSession* s = Session();
    ASSERT_EQ(s->itemInteract.size(), 5u);
    const Vector2 bookStart = Where("Book");
    const Vector2 bookSpot = Where("BookSpot");

    // During the intro the things take no drags.
    h->Seconds(2);
    h->Drag(bookStart, bookSpot, 20);
    h->Seconds(0.6f);
    EXPECT_EQ(Where("Book"), bookStart);
    h->Seconds(IntroSeconds - 2);
    EXPECT_FALSE(Object("Borrik")->ActiveSelf());

    // Picking up an Object shows its spot at half alpha; letting go hides it whether or not it lands.
    auto* spotImage = Object("BookSpot")->GetComponent<Engine::UI::Image>();
    h->Press(bookStart);
    h->Move(bookStart + Vector2{0.3f, 0.3f});
    h->Move(bookStart + Vector2{0.6f, 0.6f});
    EXPECT_FLOAT_EQ(spotImage->color.a, 0.5f);
    h->Release();
    EXPECT_FLOAT_EQ(spotImage->color.a, 0);
    EXPECT_FLOAT_EQ(Object("BookSpot")->GetTransform()->LocalScale().x, 1);
    h->Seconds(0.6f);
    EXPECT_EQ(s->itemCount, 0) << "a thing that jumps back counts nothing";
    EXPECT_EQ(Where("Book"), bookStart);

    // A trash thing makes the can pulse while carried, and the can is back to scale 1 when let go.
    Engine::GameObject* paperObject = Object("Paper");
    const Vector2 paper = Where("Paper");
    h->Press(paper);
    for (int i = 1; i <= 20; ++i)
        h->Move(paper + Vector2{0.05f * static_cast<float>(i), 0.05f * static_cast<float>(i)});
    EXPECT_NE(Object("TrashCan")->GetTransform()->LocalScale().x, 1);
    h->Release();
    EXPECT_FLOAT_EQ(Object("TrashCan")->GetTransform()->LocalScale().x, 1);
    h->Seconds(0.6f);

    // All but the last landed: the can stays.
    const float canY = Where("TrashCan").y;
    for (std::size_t i = 0; i + 1 < s->itemInteract.size(); ++i)
        DragThing(s->itemInteract[i]->GetGameObject()->Name(), s->itemTargetTrans[i]->Position().XY());
    EXPECT_EQ(s->itemCount, 4);
    h->Seconds(3);
    EXPECT_FLOAT_EQ(Where("TrashCan").y, canY);
    EXPECT_FLOAT_EQ(Where("Cloth").x, 15);

    // The last landing: lid shut, can gone, cloth at hand.
    const float lidTurn = Object("TrashCan/Lid")->GetTransform()->EulerAngles().z;
    DragThing(s->itemInteract.back()->GetGameObject()->Name(), s->itemTargetTrans.back()->Position().XY());
    EXPECT_EQ(s->itemCount, 5);
    h->Seconds(1 + 1 + 1.25f + 0.1f);
    const float turned =
        std::fmod(Object("TrashCan/Lid")->GetTransform()->EulerAngles().z - lidTurn + 720, 360);
    EXPECT_NEAR(turned, 180, 0.5f);
    EXPECT_FLOAT_EQ(Where("TrashCan").y, -10);
    EXPECT_NEAR(Where("Cloth").x, 2, 1e-3f);
    EXPECT_EQ(paperObject->GetTransform()->Parent(), Object("TrashCan/Inside")->GetTransform())
        << "the trash left with the can";
}

TEST_F(ClassroomTest, EachSurfaceStartsTheNextChoreAndTheGameEndsOnce) {
    h->Seconds(IntroSeconds);
    PutEverythingAway();
    ASSERT_NEAR(Where("Cloth").x, 2, 1e-3f);

    // Surface 1: the table stain. The cloth stops and leaves; the tables move aside, the vacuum comes.
    WipeTable();
    ASSERT_EQ(Session()->cleanCount, 1);
    EXPECT_FALSE(Cloth()->canMove);
    h->Seconds(2 + 0.2f + 1 + 1.6f);
    EXPECT_FLOAT_EQ(Where("Cloth").x, 15);
    EXPECT_FLOAT_EQ(Where("Table_0").x, -20);
    EXPECT_FLOAT_EQ(Where("Table_1").x, 20);
    EXPECT_NEAR(Where("Vacuum").x, 2, 1e-3f);
    EXPECT_TRUE(ScratchManager::Instance()->isOffset);
    EXPECT_EQ(CardManager()->TargetImage(), Object("FloorDirt")->GetComponent<Engine::UI::Image>());

    // Surface 2: the floor. The vacuum leaves, the view closes in on the board, the brush comes.
    VacuumFloor();
    ASSERT_EQ(Session()->cleanCount, 2);
    EXPECT_FALSE(TheVacuum()->canMove);
    EXPECT_FALSE(Brush()->canMove);
    h->Seconds(2 + 1.5f + 2 + 1 + 0.2f);
    EXPECT_FLOAT_EQ(root->GetTransform()->LocalScale().x, 1.5f);
    EXPECT_NEAR(root->GetTransform()->Position().y, -5, 1e-3f);
    EXPECT_NEAR(Where("Brush").x, 0, 1e-3f);
    EXPECT_NEAR(Where("Brush").y, 0, 1e-3f);
    EXPECT_TRUE(Brush()->canMove);
    EXPECT_FALSE(ScratchManager::Instance()->isOffset);
    EXPECT_NEAR(Where("Limits/BrushDown").y, 1.5f * 0.935f - 5 + 2, 0.01f) << "raised by 2 after the zoom";

    // Surface 3: the chalk. The view goes back, the tables return, then the game completes once.
    BrushBoard();
    ASSERT_EQ(Session()->cleanCount, 3);
    EXPECT_FALSE(Brush()->canMove);
    h->Seconds(1 + 2 + 2.4f);
    EXPECT_TRUE(completions.empty()) << "not before the last sparkle has run its 2.5 s";
    h->Seconds(0.3f);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].name, "Clean_Classroom");
    EXPECT_FLOAT_EQ(root->GetTransform()->LocalScale().x, 1);
    EXPECT_NEAR(root->GetTransform()->Position().y, 0, 1e-3f);
    EXPECT_NEAR(Where("Table_0").x, -3.6f, 0.01f);
    EXPECT_NEAR(Where("Table_1").x, 3.6f, 0.01f);

    // A fourth surface (from anything else) is only counted.
    const int tweens = Engine::Tween::Manager::Default().ActiveCount();
    QFX::EventDispatcher::Instance().Dispatch<EventKey::OnCompleteScratch>();
    EXPECT_EQ(Session()->cleanCount, 4);
    EXPECT_EQ(Engine::Tween::Manager::Default().ActiveCount(), tweens);
    h->Seconds(6);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_GE(Where("Brush").x, 10) << "the brush stays off screen";
}

TEST_F(ClassroomTest, TheFloorIsCleanedUnderTheNozzleNotTheFinger) {
    h->Seconds(IntroSeconds);
    PutEverythingAway();
    WipeTable();
    h->Seconds(2 + 0.2f + 1 + 1.6f);
    const Vector2 offset = TheVacuum()->GetOffset().XY();
    ASSERT_NEAR(offset.x, -1.85f, 0.01f);
    ASSERT_NEAR(offset.y, -1.2f, 0.01f);

    // One pass with the finger along y = -2.3: the nozzle runs along y = -3.5.
    Rub("Vacuum", {{-3, -2.3f}, {6, -2.3f}});
    for (float x : {-3.0f, 0.0f, 3.0f}) {
        EXPECT_TRUE(WipedAt({x + offset.x, -2.3f + offset.y})) << "nozzle at x " << x + offset.x;
        EXPECT_FALSE(WipedAt({x, -2.3f})) << "finger at x " << x;
    }
    EXPECT_EQ(Session()->cleanCount, 1) << "one pass is not enough";
}

TEST_F(ClassroomTest, VacuumPuffsDustWhilePushedAndStopsWhenLetGo) {
    h->Seconds(IntroSeconds);
    PutEverythingAway();
    WipeTable();
    h->Seconds(2 + 0.2f + 1 + 1.6f);
    Vacuum* v = TheVacuum();
    const Vector2 at = Where("Vacuum");
    h->Press(at);
    h->Move(at + Vector2{0.2f, 0});
    EXPECT_TRUE(v->isPlaying);
    EXPECT_TRUE(v->delayTween.IsActive());
    EXPECT_TRUE(v->dustEffect->IsPlaying());
    h->Move(at + Vector2{0.4f, 0});
    h->Release();
    EXPECT_FALSE(v->isPlaying);
    EXPECT_FALSE(v->delayTween.IsActive());
    EXPECT_TRUE(v->canTouch);
}
