/*
 * Rejects a bad patient or name before changing anything, then sets the chosen patient and
 * presents the new scene.
 */
#include "StartScene.h"

#include "Globals.h"
#include "QELNavigation.h"
#include "SceneFlow.h"
#include "Script.h"

namespace tuvrina::player {

bool startScene(const std::string& name, std::optional<int> patient) {
    if (patient && (*patient < 1 || *patient > kPatientCount))
        return false;
    const SceneEntry* entry = SceneFlow::byName(name);
    if (!entry)
        return false;
    // Set before make() runs, so the scene is built with the choice in place.
    if (patient)
        choose_char = *patient;
    else if (entry->forPatient && choose_char == 0)
        choose_char = 1;
    QELNavigation::presentView(SceneFlow::make(entry->id));
    return true;
}

}  // namespace tuvrina::player
