// From the character selection through the teeth scene to Next, as a player goes.

#include "Level_Screen.h"
#include "PatientSceneFixture.h"
#include "QELImage.h"
#include "Tongue_View.h"
#include "scene/Sprite.h"
#include "storage/TextureCache.h"

namespace patient_test {
namespace {

class TeethJourneyTest : public PatientSceneTest {};

TEST_F(TeethJourneyTest, ChosenPatientIsTreatedAndNextLeadsOn) {
    director()->runWithScene(Level_Screen::scene());
    step(4.0f);  // the patients have slid in
    auto* selection = runningLayer<Level_Screen>();
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(selection->patient(3), nullptr);
    touch.tap(selection->patient(3)->getPosition());
    EXPECT_EQ(choose_char, 3);
    step(1.0f);
    stepFrames(1);
    m_scene = runningLayer<Teeth_View>();
    ASSERT_NE(m_scene, nullptr);
    // The third patient's face, with her own eye positions.
    EXPECT_EQ(m_scene->rig.face->getTexture(),
              kiln::TextureCache::getInstance()->addImage("Char3_Face.png"));
    EXPECT_AT(m_scene->rig.eyeInnerL, 290.0f, 587.0f);
    EXPECT_EQ(m_scene->rig.moustache, nullptr);

    // One tool, a wipe, and back.
    step(1.5f);
    touch.down(kTray[Teeth_View::kDrillTool]);
    touch.move(m_scene->cavities[0]->getPosition() - kiln::Vec2(60, 65));
    touch.up(m_scene->cavities[0]->getPosition() - kiln::Vec2(60, 65));
    EXPECT_EQ(m_scene->cavities[0]->getOpacity(), 250);
    step(0.6f);
    EXPECT_EQ(m_scene->drillHeld, 0);

    touch.tap(kNext);
    stepFrames(1);
    EXPECT_NE(runningLayer<Tongue_View>(), nullptr);
    // The patient stays chosen.
    EXPECT_EQ(choose_char, 3);
}

}  // namespace
}  // namespace patient_test
