#pragma once

#include <string>
#include <vector>

namespace tuvrina::player {

// The built-in demo: plays from the splash through every scene of the game that exists,
// doing what a child would (every task of each scene it visits), with a shot at each step
// worth seeing. It is made of stages, one per scene: what the child does there, and how the
// scene is left for the next one. The demo plays the stages up to kDemoLastScene, leaving
// every scene but that one, and ends expecting it.
struct DemoStage {
    std::string scene;  // the scene class this stage plays
    std::string play;   // script lines: the scene's tasks, starting once it is running
    std::string leave;  // script lines: on to the next scene
};

const std::vector<DemoStage>& demoStages();

// The last scene the demo reaches. Change this (to a scene of demoStages()) as the game grows.
inline constexpr const char* kDemoLastScene = "ToungeDoctorPhase6";

// The demo's script text, ending in "expect-scene <kDemoLastScene>".
std::string demoScript();

}  // namespace tuvrina::player
