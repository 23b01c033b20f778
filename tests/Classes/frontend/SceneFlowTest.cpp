// The game's flow table: every move a player can make leads to its scene, in the way the table
// says (plain through the navigation, or the director's replace-scene), and the moves the game
// does not have leave the scene where it is.

#include "SceneFlow.h"

#include <gtest/gtest.h>

#include <string>

#include "FrontendFixture.h"
#include "Globals.h"
#include "QELImage.h"
#include "Tongue_View.h"
#include "director/Director.h"
#include "scene/Scene.h"
#include "storage/TextureCache.h"
#include "support/ParamName.h"

namespace frontend_test {
namespace {

struct FlowCase {
    SceneId from;
    SceneMove move;
    const char* fromName;
    const char* toName;  // nullptr: the move does not leave the scene
};

void PrintTo(const FlowCase& c, std::ostream* os) {
    static const char* const kMoves[] = {"Next", "Level", "Home", "Back"};
    *os << c.fromName << " " << kMoves[static_cast<int>(c.move)];
}

const FlowCase kFlow[] = {
    {SceneId::Splash, SceneMove::Next, "SplashActivity", "HelloWorld"},
    {SceneId::Splash, SceneMove::Back, "SplashActivity", nullptr},
    {SceneId::Title, SceneMove::Next, "HelloWorld", "Level_Screen"},
    {SceneId::Title, SceneMove::Back, "HelloWorld", nullptr},
    {SceneId::Characters, SceneMove::Next, "Level_Screen", "Teeth_View"},
    {SceneId::Characters, SceneMove::Home, "Level_Screen", "HelloWorld"},
    {SceneId::Characters, SceneMove::Back, "Level_Screen", "HelloWorld"},
    {SceneId::Teeth, SceneMove::Next, "Teeth_View", "Tongue_View"},
    {SceneId::TongueInjury, SceneMove::Next, "Tongue_View", "Tongue_Cleaner_View"},
    {SceneId::TongueCleaning, SceneMove::Next, "Tongue_Cleaner_View", "Tongue_Treatment"},
    {SceneId::TongueTreatment, SceneMove::Next, "Tongue_Treatment", "ToungeDoctorPhase5"},
    {SceneId::Fifth, SceneMove::Next, "ToungeDoctorPhase5", "ToungeDoctorPhase6"},
    {SceneId::Feeding, SceneMove::Next, "ToungeDoctorPhase6", nullptr},
    {SceneId::Teeth, SceneMove::Level, "Teeth_View", "Level_Screen"},
    {SceneId::TongueInjury, SceneMove::Level, "Tongue_View", "Level_Screen"},
    {SceneId::TongueCleaning, SceneMove::Level, "Tongue_Cleaner_View", "Level_Screen"},
    {SceneId::TongueTreatment, SceneMove::Level, "Tongue_Treatment", "Level_Screen"},
    {SceneId::Fifth, SceneMove::Level, "ToungeDoctorPhase5", nullptr},
    {SceneId::Feeding, SceneMove::Level, "ToungeDoctorPhase6", "Level_Screen"},
    {SceneId::Teeth, SceneMove::Back, "Teeth_View", "Level_Screen"},
    {SceneId::TongueInjury, SceneMove::Back, "Tongue_View", "Level_Screen"},
    {SceneId::TongueCleaning, SceneMove::Back, "Tongue_Cleaner_View", "Level_Screen"},
    {SceneId::TongueTreatment, SceneMove::Back, "Tongue_Treatment", "Level_Screen"},
    {SceneId::Fifth, SceneMove::Back, "ToungeDoctorPhase5", "Level_Screen"},
    {SceneId::Feeding, SceneMove::Back, "ToungeDoctorPhase6", "Level_Screen"},
};

class SceneFlowTest : public FrontendFixture, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(SceneFlowTest, TheMoveLeadsToItsSceneOnTheNextFrame) {
    const FlowCase& c = GetParam();
    choose_char = 3;
    director()->runWithScene(SceneFlow::make(c.from));
    stepFrames(1);
    ASSERT_EQ(runningName(), c.fromName) << "make builds the scene of the id";

    const bool moved = SceneFlow::go(c.from, c.move);
    EXPECT_EQ(moved, c.toName != nullptr);
    EXPECT_EQ(SceneFlow::target(c.from, c.move).has_value(), c.toName != nullptr);
    stepFrames(1);
    EXPECT_EQ(runningName(), c.toName ? c.toName : c.fromName);
    EXPECT_EQ(director()->getSceneStackSize(), 1u) << "every move replaces the scene";
}

INSTANTIATE_TEST_SUITE_P(EveryMove, SceneFlowTest, ::testing::ValuesIn(kFlow),
                         kiln::test::PrintedName());

using SceneFlowPatientTest = FrontendFixture;

// The scene list names each scene by the layer class make builds for it, in the order of
// the ids, and byName finds each by that name only.
TEST_F(SceneFlowPatientTest, EveryListedSceneIsNamedByTheClassItsMakeBuilds) {
    choose_char = 1;
    for (std::size_t i = 0; i < kGameScenes.size(); ++i) {
        const SceneEntry& entry = kGameScenes[i];
        EXPECT_EQ(entry.id, static_cast<SceneId>(i));
        director()->replaceScene(SceneFlow::make(entry.id));
        stepFrames(1);
        EXPECT_EQ(runningName(), entry.name);
        EXPECT_EQ(SceneFlow::byName(entry.name), &entry);
        // The treatment scenes are the ones built for a patient.
        EXPECT_EQ(entry.forPatient, entry.id >= SceneId::Teeth) << entry.name;
    }
    EXPECT_EQ(SceneFlow::byName("Teeth"), nullptr);
    EXPECT_EQ(SceneFlow::byName(""), nullptr);
    EXPECT_EQ(SceneFlow::byName("teeth_view"), nullptr);
}

TEST_F(SceneFlowPatientTest, TreatmentScenesAreBuiltForTheChosenPatient) {
    choose_char = 2;
    director()->runWithScene(SceneFlow::make(SceneId::Teeth));
    stepFrames(1);
    choose_char = 4;
    SceneFlow::go(SceneId::Teeth, SceneMove::Next);
    stepFrames(1);
    ASSERT_EQ(runningName(), "Tongue_View");
    // The new scene's face is character 4's, read when the move was made.
    auto* scene = runningLayer<Tongue_View>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->patient(), 4);
    ASSERT_NE(scene->rig.face, nullptr);
    EXPECT_EQ(scene->rig.face->getTexture(),
              kiln::TextureCache::getInstance()->addImage("Char4_Face.png"));
}

}  // namespace
}  // namespace frontend_test
