#pragma once

namespace kiln {
class Node;
}

// The catalogue of ready-made entry, exit and emphasis animations. Values above 10 (or below 0)
// are accepted and do nothing. Positions are measured when the animation is started; W and H
// are the window size, B = (W / 768 + H / 1024) / 2 the base scale.
enum ActionEffects : int {
    EffectDropFromTop = 0,      // placed one window height up, drops back (back-out)
    EffectRiseFromBottom = 1,   // placed one window height down, rises back (back-out)
    EffectSlideFromLeft = 2,    // placed one window width left, slides back (back-out)
    EffectBounceFromRight = 3,  // placed one window width right, comes back (bounce-out)
    EffectExitToTop = 4,        // leaves one window height up (back-in)
    EffectExitToBottom = 5,     // leaves one window height down (back-in)
    EffectExitToLeft = 6,       // leaves one window width left (back-in)
    EffectExitToRight = 7,      // leaves one window width right (back-in)
    EffectPulse = 8,            // scale to 0.8 B, then back to B
    EffectShake = 9,            // 16 moves of 0.03 s around the position, ending on it
    EffectJelly = 10,           // scale to (0.9 B, B), (B, 0.9 B), (B, B); no delay
};

// Starts an entry effect on a node (a sprite, a menu item or a menu alike).
class QELActionEffects final {
public:
    QELActionEffects() = delete;

    // Runs `effect` on `node`: after `delay` seconds (not for EffectJelly), each timed step
    // lasts `duration` seconds (the shake's steps are 0.03 s). Effects 0-3 move the node to
    // its start position at once. A null node does nothing (assertion line).
    static void QELEntryAction(kiln::Node* node, float duration, float delay, ActionEffects effect);
    // Delay 0.
    static void QELEntryAction(kiln::Node* node, float duration, ActionEffects effect);
    // Duration 0 and delay 0.
    static void QELEntryAction(kiln::Node* node, ActionEffects effect);
};
