#include "DemoScript.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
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
            line("move", x + jitter, y);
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
            line("move", x0 + (x - x0) * f, y0 + (y - y0) * f);
            line("wait 0.0166667");
        }
        m_x = x;
        m_y = y;
        return *this;
    }
    Moves& down(double x, double y) {
        m_x = x;
        m_y = y;
        line("down", x, y);
        return line("wait 0.0166667");
    }
    Moves& up() { return line("up", m_x, m_y); }
    Moves& text(const char* lines) {
        m_text += lines;
        return *this;
    }
    // One script line of words and numbers ("move 12.5 300").
    template <class... A>
    Moves& line(const char* command, A... numbers) {
        m_text += command;
        ((m_text += ' ', m_text += number(numbers)), ...);
        m_text += '\n';
        return *this;
    }
    std::string str() const { return m_text; }

private:
    static std::string number(double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", value);
        return buffer;
    }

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
    m.text("# The brush: its tip is 30 right and 70 above; foam builds up as it scrubs.\n");
    m.down(465, 91);
    for (const Point& t : kTeeth)
        m.hold(t.x - 30, t.y - 70, kWipeMoves);
    m.line("shot 11-teeth-brushed.png").up().line("wait 1.3");
    m.text("# The drill: its tip is 60 right and 65 above.\n");
    m.down(584, 91);
    for (int k : kCavityTeeth)
        m.hold(kTeeth[k].x - 60, kTeeth[k].y - 65, kWipeMoves);
    m.line("shot 12-teeth-drilled.png").up().line("wait 1.3");
    m.text("# The tissue wipes the runny nose (a sneeze), let go over the drop.\n");
    m.down(345, 91).glide(385, 505, 20).hold(385, 505, 10).glide(346, 470, 10);
    m.line("shot 13-teeth-tissue.png").up().line("wait 1.3");
    m.text("# The braces go onto the teeth.\n");
    m.down(705, 91).glide(360, 410, 30).glide(333, 429, 10);
    m.line("wait 0.2").line("shot 14-teeth-braces.png").up().line("wait 1.3");
    m.line("shot 15-teeth-done.png");
    return m.str();
}

// The tongue injuries: germs tapped away, forks pulled out and thrown, then the five tools.
std::string tongueInjuryPlay() {
    Moves m;
    m.text(R"(expect-scene Tongue_View
wait 1.6
shot 16-tongue.png
tap 216 308               # the blue germ bursts
wait 0.6
tap 275 394               # the green one
wait 0.6
tap 375 412               # the orange one
wait 0.6
shot 17-tongue-germs-gone.png
)");
    // A fork is held by its shaft (anchor at its foot) and comes out when the finger jumps
    // more than 90 points from where it took hold; let go, it is thrown away.
    const Point forks[3] = {{198, 314}, {266, 255}, {308, 377}};
    for (const Point& f : forks) {
        m.down(f.x - 2, f.y + 45).line("move", f.x + 98, f.y - 55).line("wait 0.0166667");
        m.glide(f.x + 110, f.y - 80, 6).up().line("wait 2.6");
    }
    m.line("shot 18-tongue-forks-out.png");
    m.text("# Ice on the pain mark until it is gone (85 moves) and parked.\n");
    m.down(225, 91).glide(222, 382, 10).hold(222, 382, 95).up().line("wait 0.6");
    m.text("# The sprayer lifts the water (2 s), the dryer lowers it again.\n");
    m.down(345, 91).glide(511, 268, 10).hold(511, 268, 125).up().line("wait 1.0");
    m.line("shot 19-tongue-water.png");
    m.line("tap", 465, 91).line("wait 0.3");  // the dryer is offered; it is taken by touching it
    m.down(510, 20).glide(471, 290, 10).hold(471, 290, 125).up().line("wait 1.0");
    m.text("# The injury spray whitens both wounds.\n");
    m.down(584, 91).glide(164, 343, 10).hold(164, 343, 10).glide(412, 302, 10);
    m.hold(412, 302, 10).up().line("wait 1.0");
    m.line("shot 20-tongue-sprayed.png");
    m.text("# A bandage on each wound, each with a colour from the plate.\n");
    m.down(705, 91).glide(244, 453, 15).up().line("wait 1.0");
    m.line("shot 21-tongue-bandage-colours.png");
    m.line("tap", 385, 640).line("wait 1.6");
    m.down(705, 91).glide(492, 412, 15).up().line("wait 1.0");
    m.line("tap", 285, 400).line("wait 1.6");
    m.line("shot 22-tongue-bandaged.png");
    m.line("wait 11.5").line("shot 23-tongue-healed.png");
    return m.str();
}

// The tongue cleaning: scraper, injection, shock wand and the germ-killer spray, whose germ is
// caught as it comes out.
std::string tongueCleaningPlay() {
    Moves m;
    m.text(R"(expect-scene Tongue_Cleaner_View
wait 1.6
shot 24-cleaning.png
# The scraper: its tip is 50 left of and 100 above the finger; 51 scrapes clear the coating.
)");
    m.down(225, 91).glide(324, 217, 10).hold(324, 217, kWipeMoves).up().line("wait 1.0");
    m.line("shot 25-cleaning-scraped.png");
    m.text("# The injection is taken from the tray and pushed to its spot; it plays for 3 s.\n");
    m.down(345, 91).glide(315, 510, 15).up().line("wait 3.5");
    m.text("# The shock wand touches the tongue: a flinch and a shake.\n");
    m.down(465, 91).glide(300, 230, 10).hold(300, 230, 30);
    m.line("shot 26-cleaning-shock.png").up().line("wait 1.0");
    m.text("# The spray, aimed at its spot, lets a germ out 3 s later.\n");
    // The germ comes out at (400, 500) 3 s after the spray reached its spot and then jumps
    // away at random: it is caught right where it comes out, two frames later.
    m.down(584, 91).glide(418, 327, 15).up().line("wait 3.034");
    m.line("tap", 400, 500).line("wait 0.3");
    m.line("shot 27-cleaning-germ-caught.png");
    return m.str();
}

// The tongue treatment: the laser bursts the three pimples, the mouth spray, the thermometer,
// and the plaster laid over the stitches, painted on the drawing board and applied.
std::string tongueTreatmentPlay() {
    Moves m;
    m.text(R"(expect-scene Tongue_Treatment
wait 1.6
shot 28-treatment.png
# The laser's tip is 115 left of and 165 above the finger.
)");
    m.down(225, 91).glide(295, 105, 10).hold(295, 105, 5).glide(356, 77, 5).hold(356, 77, 5);
    m.glide(383, 148, 5).hold(383, 148, 5).up().line("wait 1.0");
    m.line("shot 29-treatment-pimples.png");
    m.text("# The mouth spray freshens the mouth.\n");
    m.down(345, 91).glide(390, 330, 15).glide(430, 330, 20).glide(390, 330, 20).up();
    m.line("wait 1.0");
    m.text("# The thermometer's tip goes under the tongue; it measures for 3 s.\n");
    m.down(465, 91).glide(371, 249, 15).up().line("wait 1.5");
    m.line("shot 30-treatment-thermometer.png").line("wait 2.0");
    m.text("# The plaster goes onto the stitches; touched, it opens the drawing board.\n");
    m.down(584, 91).glide(253, 307, 20).up().line("wait 0.5");
    m.line("tap", 226, 311).line("wait 1.6");
    m.line("shot 31-treatment-board.png");
    m.line("tap", 360, 775).line("wait 0.3");  // the third colour
    m.down(300, 330).glide(470, 330, 30).glide(470, 370, 10).glide(300, 370, 30).up();
    m.line("wait 0.3").line("shot 32-treatment-painted.png");
    m.line("tap", 384, 110).line("wait 1.5");  // Right: the design goes onto the plaster
    m.line("shot 33-treatment-plaster.png");
    return m.str();
}

// The dark mouth: the laser needs no light; the drill, the cotton stick and the tube work only
// where the spotlight (steered with the joystick) shines. A target fades over 85 touching
// moves and goes on the 86th.
std::string darkMouthPlay() {
    constexpr int kFade = 90;
    Moves m;
    // The joystick's knob sits at (690, 920); a finger 50 points from it steers the spotlight
    // 5 points a frame in that direction while it stays down.
    const auto steer = [&m](double dx, double dy, int frames) {
        m.down(690, 920).line("move", 690 + dx, 920 + dy).line("wait", frames / 60.0).up();
        m.line("wait 0.2");
    };
    m.text(R"(expect-scene ToungeDoctorPhase5
wait 1.8
shot 34-dark-mouth.png
# The laser's light (85 right of and 145 above the finger) bursts the three pimples.
)");
    m.down(235, 85).glide(214, 467, 10).hold(214, 467, kFade).glide(113, 276, 10);
    m.hold(113, 276, kFade).glide(464, 116, 10).hold(464, 116, kFade).up().line("wait 1.2");
    m.text("# Under the spotlight where it starts: two bugs, two dust spots.\n");
    m.down(385, 85).glide(503, 531, 10).hold(503, 531, kFade).glide(587, 719, 10);
    m.hold(587, 719, kFade).up().line("wait 1.2");
    m.down(535, 85).glide(364, 734, 10).hold(364, 734, kFade).glide(333, 243, 10);
    m.hold(333, 243, kFade).up().line("wait 1.2");
    m.line("shot 35-dark-mouth-half.png");
    m.text("# The spotlight goes up and left: the other two bugs and the first wound.\n");
    steer(-50, 0, 20);
    steer(0, 50, 20);
    m.down(385, 85).glide(96, 490, 10).hold(96, 490, kFade).glide(144, 799, 10);
    m.hold(144, 799, kFade).up().line("wait 1.2");
    m.down(685, 85).glide(128, 532, 10).hold(128, 532, kFade).up().line("wait 1.2");
    m.text("# Then right and down: the last dust spot and the other wound.\n");
    steer(50, 0, 56);
    steer(0, -50, 27);
    m.down(535, 85).glide(703, 520, 10).hold(703, 520, kFade).up().line("wait 1.2");
    m.down(685, 85).glide(675, 330, 10).hold(675, 330, kFade).up().line("wait 1.2");
    m.line("shot 36-dark-mouth-done.png");
    return m.str();
}

// The feeding: drinks dragged from the plate to the mouth colour the tongue; dishes from the
// pop-up menu are eaten (fire for the first dish, a burp after each).
std::string feedingPlay() {
    Moves m;
    m.text(R"(expect-scene ToungeDoctorPhase6
wait 3.3
shot 37-feeding.png
# A bottle follows the finger to the mouth and pours; the tongue takes its colour.
)");
    m.down(305, 190).glide(459, 484, 20).up().line("wait 1.5");
    m.line("shot 38-feeding-pouring.png").line("wait 3.7");
    m.line("shot 39-feeding-tongue-coloured.png");
    m.down(382.5, 80).glide(459, 484, 20).up().line("wait 5.2");
    m.text("# The food menu: a dish flies into the mouth and is eaten.\n");
    m.line("tap", 700, 415).line("wait 1.6").line("shot 40-feeding-menu.png");
    m.line("tap", 384, 500).line("wait 1.0").line("shot 41-feeding-eating.png");
    m.line("wait 4.5");
    m.line("tap", 700, 415).line("wait 1.6");
    m.line("tap", 200, 700).line("wait 3.5").line("shot 42-feeding-hot-dish.png");
    m.line("wait 2.0").line("shot 43-feeding-done.png");
    return m.str();
}

// Where each patient sits on the selection screen, and how the shots name it.
constexpr Point kPatients[kPatientCount] = {{218, 637}, {527, 637}, {235, 294}, {533, 299}};
constexpr const char* kPatientNames[kPatientCount] = {"one", "two", "three", "four"};

// A patient is chosen: the teeth open 1 s after the choice.
DemoStage choosePatient(int patient, const std::string& play, const std::string& shot) {
    const Point& p = kPatients[patient - 1];
    Moves m;
    m.text(play.c_str());
    m.text("# A patient is chosen: a celebration; the teeth open 1 s later.\n");
    m.line("tap", p.x, p.y);
    m.line("wait 0.4").line(("shot " + shot).c_str());
    return {"Level_Screen", m.str(), "wait 0.8\n"};
}

}  // namespace

std::vector<DemoStage> demoStages(int patient) {
    std::vector<DemoStage> stages = {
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
    };
    const std::string firstVisit = R"(# The panel slides down; patients and Home arrive from 2.5 s.
expect-scene Level_Screen
wait 4.8
shot 05-selection.png
java ScaleMyView 90       # the Java side makes room for a banner
wait 0.6
shot 06-selection-squeezed.png
java ScaleMyView 100
wait 0.6
)";
    // The whole game is played with one patient (the first, unless one is asked for); without
    // a choice, each of the other three is chosen first and shown in the teeth scene, then
    // Back leads to the selection again (its patients are in place 3.5 s after it opens).
    const int treated = patient >= 1 && patient <= kPatientCount ? patient : 1;
    std::string visit = firstVisit;
    char shot[64];
    for (int other = 2; patient == 0 && other <= kPatientCount; ++other) {
        const char* name = kPatientNames[other - 1];
        std::snprintf(shot, sizeof shot, "07%c-patient-%s.png", 'a' + 2 * (other - 2), name);
        stages.push_back(choosePatient(other, visit, shot));
        std::snprintf(shot, sizeof shot, "07%c-teeth-patient-%s.png", 'b' + 2 * (other - 2), name);
        stages.push_back({"Teeth_View",
                          "expect-scene Teeth_View\nwait 1.6\nshot " + std::string(shot) + "\n",
                          "back                      # back to the patients\nwait 0.3\n"});
        visit = "expect-scene Level_Screen\nwait 3.6\n";
    }
    std::snprintf(shot, sizeof shot, "08-patient-%s.png", kPatientNames[treated - 1]);
    stages.push_back(choosePatient(treated, visit, shot));
    const std::vector<DemoStage> game = {
        {"Teeth_View", teethPlay(), R"(tap 696 390              # Next: the tongue injuries
wait 0.3
)"},
        {"Tongue_View", tongueInjuryPlay(), R"(tap 696 390              # Next: the tongue cleaning
wait 0.3
)"},
        {"Tongue_Cleaner_View", tongueCleaningPlay(), R"(tap 696 390      # Next: the treatment
wait 0.3
)"},
        {"Tongue_Treatment", tongueTreatmentPlay(), R"(tap 696 390      # Next: the dark mouth
wait 0.3
)"},
        {"ToungeDoctorPhase5", darkMouthPlay(), R"(tap 70 725        # Next: the feeding
wait 0.3
)"},
        {"ToungeDoctorPhase6", feedingPlay(),
         R"(back                    # the end: back to the patients
wait 0.3
)"},
    };
    stages.insert(stages.end(), game.begin(), game.end());
    return stages;
}

std::string demoScript(int patient, std::vector<DemoStageStart>* starts) {
    std::string script =
        "# The player's built-in demo: from the splash to the last scene that exists.\n"
        "seed 1\n";
    const auto lineCount = [&script] {
        return static_cast<int>(std::count(script.begin(), script.end(), '\n'));
    };
    for (const DemoStage& stage : demoStages(patient)) {
        if (starts)
            starts->push_back({stage.scene, lineCount() + 1});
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

int clearDemoShots(const std::string& folder) {
    std::set<std::string> names = {kDemoContactSheet, kDemoScenesSheet};
    for (int patient = 0; patient <= kPatientCount; ++patient) {
        Script script;
        ScriptError error;
        if (!parseScript(demoScript(patient), script, error))
            continue;
        for (const ScriptCommand& c : script.commands) {
            if (c.kind == ScriptCommand::Kind::Shot)
                names.insert(c.text);
        }
    }
    int removed = 0;
    for (const std::string& name : names) {
        std::error_code ignored;
        if (std::filesystem::remove(std::filesystem::path(folder) / name, ignored))
            ++removed;
    }
    return removed;
}

}  // namespace tuvrina::player
