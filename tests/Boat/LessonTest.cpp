// The opening lesson of the boat game: three demonstrations, each with its own spotlight turn,
// route picture and boat picture, the hand and the spotlight hidden between them, and the lesson
// gone after the third.

#include "BoatFixture.h"
#include "Engine/Render/Sprite.h"
#include "Game/Script/Session/BoatSession/BoatTutorial.h"

TEST_F(BoatTest, TheLessonShowsItsThreeRoutesInTurnAndThenGoes) {
    Spawn(/*skipLesson=*/false);
    BoatTutorial* lesson = Object("Tutorial")->GetComponent<BoatTutorial>();
    ASSERT_NE(lesson, nullptr);
    auto shown = [&](const std::string& path) { return Object("Tutorial/" + path)->ActiveInHierarchy(); };
    struct Moment {
        float at; // seconds since the session started
        int demo; // the demonstration on show, -1 for none
    };
    // The boat comes in (1 s); each demonstration: the hand twice (3 s), the boat (1 s), a pause
    // (1 s), then half a second before the next.
    const Moment moments[] = {{0.5f, -1}, {2, 0}, {5.5f, -1}, {7.5f, 1}, {11, -1}, {13, 2}, {16.5f, -1}};
    float now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        h->Seconds(m.at - now);
        now = m.at;
        EXPECT_EQ(shown("Spotlight"), m.demo >= 0);
        EXPECT_EQ(shown("Hand"), m.demo >= 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(shown("Route" + std::to_string(k)), k == m.demo) << k;
        if (m.demo < 0)
            continue;
        const auto k = static_cast<std::size_t>(m.demo);
        EXPECT_NEAR(Object("Tutorial/Spotlight")->GetTransform()->LocalEulerAngles().z,
                    lesson->rotate[k].z < 0 ? lesson->rotate[k].z + 360 : lesson->rotate[k].z, 0.01f);
        EXPECT_EQ(lesson->boat->sprite, lesson->boatSprite[k]);
    }
    h->Seconds(1.5f);
    EXPECT_EQ(lesson->count, 3);
    EXPECT_FALSE(Object("Tutorial")->ActiveSelf()) << "the lesson is gone";
}
