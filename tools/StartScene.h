#pragma once

#include <optional>
#include <string>

namespace tuvrina::player {

// Begins a scene directly, through the game's own navigation: the running scene is replaced
// (as the scenes themselves move on) by a new scene of the layer class `name`, one of the
// game's scenes (kGameScenes in the game's flow, SceneFlow.h), made as the flow makes it. A
// patient (1 to 4) is chosen first as the character selection
// chooses one, by setting the global the scenes read; a treatment scene gets patient 1 when
// none is given and none was chosen yet. Returns false (nothing changes) for an unknown name
// or patient.
bool startScene(const std::string& name, std::optional<int> patient);

}  // namespace tuvrina::player
