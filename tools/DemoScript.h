#pragma once

#include <string>
#include <vector>

#include "Script.h"

namespace tuvrina::player {

// The built-in demo: plays from the splash through every scene of the game that exists,
// doing what a child would (every task of each scene it visits), with a shot at each step
// worth seeing. It is made of stages, one per visit of a scene: what the child does there,
// and how the scene is left for the next one (a scene may be visited more than once: the
// selection and the teeth, once per patient). The demo plays the stages up to the first
// stage of kDemoLastScene, leaving every scene but that one, and ends expecting it.
struct DemoStage {
    std::string scene;  // the scene class this stage plays
    std::string play;   // script lines: the scene's tasks, starting once it is running
    std::string leave;  // script lines: on to the next scene
};

// The stages. `patient` 0: each patient is shown, the first one treated in every scene;
// 1 to 4: only that patient, treated in every scene.
std::vector<DemoStage> demoStages(int patient = 0);

// The last scene the demo reaches. Change this (to a scene of demoStages()) as the game grows.
inline constexpr const char* kDemoLastScene = "ToungeDoctorPhase6";

// Where a stage begins in the demo's script: its scene and its first line (1-based).
struct DemoStageStart {
    std::string scene;
    int line = 0;
};

// The demo's script text for `patient` (as demoStages()), ending in
// "expect-scene <kDemoLastScene>"; `starts`, when given, receives where each stage begins.
std::string demoScript(int patient = 0, std::vector<DemoStageStart>* starts = nullptr);

// The contact sheet a demo run writes beside its shots.
inline constexpr const char* kDemoContactSheet = "contact-sheet.png";
// Beside it: each scene visit's first and last shot on one page.
inline constexpr const char* kDemoScenesSheet = "scenes-sheet.png";

// Removes from `folder` what an earlier demo run left there: the shots of the demo with any
// patient and its contact sheet, so that the folder holds only the new run's. Other files
// stay. Returns how many files were removed.
int clearDemoShots(const std::string& folder);

}  // namespace tuvrina::player
