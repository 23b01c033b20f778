#pragma once

#include <string>

namespace tuvrina::player {

struct MonkeyOptions;

// The monkey's cases of a hostile files folder, each played by a fresh game in a child
// process of its own (the engine is process-wide), so that a hang or a crash is caught:
// - at each of the game's file names a FIFO, a folder, a read-only folder, a link to a file
//   outside the folder; and the folder itself read-only. The game must start, share, save
//   its settings and go on; no temporary of its writes may be left; what a link points to
//   must be untouched;
// - a kill in the middle of each of its writes (the settings' flush at launch, the title's
//   share, the plaster design's save), played as a real SIGKILL the child sends itself once
//   the write's temporary file is written and before the rename, followed by a restart in
//   the same folder, after whose launch no temporary of ours may be left.
// Returns an empty string when every case held, else the first fault.
std::string runFileCases(const MonkeyOptions& options);

}  // namespace tuvrina::player
