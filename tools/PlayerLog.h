#pragma once

namespace tuvrina::player {

// What the player shows of the log on standard error. Quiet (the default): warnings, errors
// and the player's own lines ("Player: screenshot ..."); the game's debug and info lines are
// left out. Verbose: every line. Call once, at start.
void showLog(bool verbose);

}  // namespace tuvrina::player
