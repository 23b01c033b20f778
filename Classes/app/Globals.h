#pragma once

// The process-wide values the scenes share. Plain globals: they are touched only on the
// engine's GL thread and keep their values for the life of the process.

// Sound switch of the title scene: 1 on, 0 off. In memory only, so every launch starts on.
extern int music;
// The last screen-fit percentage received from the Java side.
extern float ScalePixels;
// The patient chosen on the character selection: 1 to 4 (0 before any choice).
extern int choose_char;
// Tag of the bandage colour item last chosen in the bandage colour view.
extern int Bandaid_Color_Tag;
// Set by the bandage colour view when it hides itself; cleared by the tongue injury scene.
extern bool bandaidSelectionCheck;
