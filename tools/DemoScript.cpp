#include "DemoScript.h"

#include <cstdio>
#include <string_view>

namespace tuvrina::player {

namespace {

// Writes the frame-by-frame parts of a stage: a finger held on a point moves a little every
// frame (a tool wears its target away once per move that touches it).
class Moves {
public:
    // `frames` moves around (x, y), one frame apart.
    Moves& hold(double x, double y, int frames) {
        for (int i = 0; i < frames; ++i) {
            const double jitter = (i % 2 == 0) ? 0.5 : -0.5;
            line("move %g %g", x + jitter, y);
            line("wait 0.0166667");
        }
        m_x = x;
        m_y = y;
        return *this;
    }
    // Moves in `steps` frames along the line to (x, y).
    Moves& glide(double x, double y, int steps) {
        const double x0 = m_x, y0 = m_y;
        for (int i = 1; i <= steps; ++i) {
            const double f = static_cast<double>(i) / steps;
            line("move %g %g", x0 + (x - x0) * f, y0 + (y - y0) * f);
            line("wait 0.0166667");
        }
        m_x = x;
        m_y = y;
        return *this;
    }
    Moves& down(double x, double y) {
        m_x = x;
        m_y = y;
        line("down %g %g", x, y);
        return line("wait 0.0166667");
    }
    Moves& up() { return line("up %g %g", m_x, m_y); }
    Moves& text(const char* lines) {
        m_text += lines;
        return *this;
    }
    template <class... A>
    Moves& line(const char* format, A... args) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, format, args...);
        m_text += buffer;
        m_text += '\n';
        return *this;
    }
    std::string str() const { return m_text; }

private:
    std::string m_text;
    double m_x = 0, m_y = 0;
};

// The teeth: stains and cavities where the scene puts them (design points).
struct Point {
    double x, y;
};
constexpr Point kTeeth[12] = {{333, 429}, {363, 418}, {399, 415}, {422, 420},
                              {436, 430}, {451, 449}, {340, 379}, {353, 373},
                              {373, 370}, {393, 371}, {415, 374}, {433, 381}};
constexpr int kCavityTeeth[7] = {1, 2, 4, 6, 8, 9, 11};
// A target loses 5 of its 255 opacity per touching move: 51 moves, and a few to spare.
constexpr int kWipeMoves = 56;

// Every task of the teeth scene, tool by tool, as a child does them.
std::string teethPlay() {
    Moves m;
    m.text(R"(# The bag opens by itself at 0.5 s and spills the five tools.
expect-scene Teeth_View
wait 1.6
shot 09-teeth.png
# The green-slime remover: its tip is 10 right of and 80 above the finger.
)");
    m.down(225, 91);
    for (const Point& t : kTeeth)
        m.hold(t.x - 10, t.y - 80, kWipeMoves);
    m.line("shot 10-teeth-slime-gone.png").up().line("wait 1.3");
    m.text("# The brush: its tip is 30 right and 70 above; foam builds up as it scrubs.
");
    m.down(465, 91);
    for (const Point& t : kTeeth)
        m.hold(t.x - 30, t.y - 70, kWipeMoves);
    m.line("shot 11-teeth-brushed.png").up().line("wait 1.3");
    m.text("# The drill: its tip is 60 right and 65 above.
");
    m.down(584, 91);
    for (int k : kCavityTeeth)
        m.hold(kTeeth[k].x - 60, kTeeth[k].y - 65, kWipeMoves);
    m.line("shot 12-teeth-drilled.png").up().line("wait 1.3");
    m.text("# The tissue wipes the runny nose (a sneeze), let go over the drop.
");
    m.down(345, 91).glide(385, 505, 20).hold(385, 505, 10).glide(346, 470, 10);
    m.line("shot 13-teeth-tissue.png").up().line("wait 1.3");
    m.text("# The braces go onto the teeth.
");
    m.down(705, 91).glide(360, 410, 30).glide(333, 429, 10);
    m.line("wait 0.2").line("shot 14-teeth-braces.png").up().line("wait 1.3");
    m.line("shot 15-teeth-done.png");
    return m.str();
}

}  // namespace

const std::vector<DemoStage>& demoStages() {
    static const std::vector<DemoStage> stages = {
        {"SplashActivity", R"(# The splash waits for a finger lifted on the play image.
wait 0.5
shot 01-splash.png
expect-scene SplashActivity
back                      # the Back key never leaves the splash
wait 0.1
expect-scene SplashActivity
)",
         R"(tap 398 236               # the play image: music starts, the title opens
wait 0.1
)"},
        {"HelloWorld", R"(# The title drops in (1 s delay, 2 s fall); the drill rolls in at 2 s.
expect-scene HelloWorld
wait 3.2
shot 02-title.png
tap 80 250                # sound off
wait 0.3
shot 03-title-sound-off.png
tap 80 250                # sound on again
wait 0.3
tap 180 250               # share: a screenshot for the share sheet
wait 0.2
java saveShareCallback    # the share sheet reports back
wait 2.0                  # touches come back 2 s after a share
shot 04-title-shared.png
)",
         R"(tap 478 175               # Play: a wobble, the selection opens 0.5 s later
wait 0.7
)"},
        {"Level_Screen", R"(# The panel slides down; patients and Home arrive from 2.5 s.
expect-scene Level_Screen
wait 4.8
shot 05-selection.png
java ScaleMyView 90       # the Java side makes room for a banner
wait 0.6
shot 06-selection-squeezed.png
java ScaleMyView 100
wait 0.6
tap 533 299               # the fourth patient: a celebration
wait 0.4
shot 07-patient-four.png
tap 218 637               # then the first after all: the sparkle too; the teeth open
wait 0.4                  # 1 s after the first choice
shot 08-patient-one.png
)",
         R"(wait 0.8
)"},
        {"Teeth_View", teethPlay(), R"(tap 696 390              # Next: the tongue injuries
wait 0.3
)"},
    };
    return stages;
}

std::string demoScript() {
    std::string script =
        "# The player's built-in demo: from the splash to the last scene that exists.\n"
        "seed 1\n";
    for (const DemoStage& stage : demoStages()) {
        script += stage.play;
        if (stage.scene == kDemoLastScene)
            break;
        script += stage.leave;
    }
    script += "expect-scene ";
    script += kDemoLastScene;
    script += "\n";
    return script;
}

}  // namespace tuvrina::player
