#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kiln {
class Scene;
}

// The game's scenes, in the order a player meets them.
enum class SceneId {
    Splash,           // SplashActivity
    Title,            // HelloWorld
    Characters,       // Level_Screen
    Teeth,            // Teeth_View
    TongueInjury,     // Tongue_View
    TongueCleaning,   // Tongue_Cleaner_View
    TongueTreatment,  // Tongue_Treatment
    Fifth,            // ToungeDoctorPhase5
    Feeding,          // ToungeDoctorPhase6
};

// A scene of the game: its id, the class name of its layer, and whether it is built for the
// patient chosen on the character selection.
struct SceneEntry {
    SceneId id;
    const char* name;
    bool forPatient;
};

// Every scene, in the order a player meets them (the order of SceneId).
inline constexpr std::array<SceneEntry, 9> kGameScenes{{
    {SceneId::Splash, "SplashActivity", false},
    {SceneId::Title, "HelloWorld", false},
    {SceneId::Characters, "Level_Screen", false},
    {SceneId::Teeth, "Teeth_View", true},
    {SceneId::TongueInjury, "Tongue_View", true},
    {SceneId::TongueCleaning, "Tongue_Cleaner_View", true},
    {SceneId::TongueTreatment, "Tongue_Treatment", true},
    {SceneId::Fifth, "ToungeDoctorPhase5", true},
    {SceneId::Feeding, "ToungeDoctorPhase6", true},
}};

// What a player does to leave a scene.
enum class SceneMove {
    Next,   // the scene's way forward: play, a patient chosen, Next
    Level,  // the level button (to the character selection)
    Home,   // the character selection's Home button
    Back,   // the Back key
};

// The game's flow in one table: which scene each move leads to and how it gets there. Every
// move replaces the running scene; "plain" goes through QELNavigation::presentView, "direct"
// is the director's replace-scene, neither with a transition. A treatment scene is built for
// the patient chosen on the character selection (`choose_char`, read here and nowhere else).
class SceneFlow {
public:
    // Where `move` leads from `from`; none when the move does not leave the scene.
    static std::optional<SceneId> target(SceneId from, SceneMove move);
    // Makes the scene and replaces the running one with it; false (nothing happens) when the
    // move does not leave `from`.
    static bool go(SceneId from, SceneMove move);
    // A new scene of `id`, holding one layer of its class.
    static kiln::Scene* make(SceneId id);
    // The scene whose layer class is `name`; none for another name.
    static const SceneEntry* byName(std::string_view name);
};
