/*
 * Decides which scene follows which, using a constant table keyed by the current scene and the
 * kind of move. go finds the row, builds the target with make and has the director replace the
 * running scene; target gives the same answer without building anything. Several scenes receive
 * the global choose_char while they are being built, so the patient must be stored there before
 * the move is made.
 */
#include "SceneFlow.h"

#include <array>

#include "Globals.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "QELNavigation.h"
#include "SplashActivity.h"
#include "Teeth_View.h"
#include "Tongue_Cleaner_View.h"
#include "Tongue_Treatment.h"
#include "Tongue_View.h"
#include "ToungeDoctorPhase5.h"
#include "ToungeDoctorPhase6.h"
#include "director/Director.h"

namespace {

// Plain goes through QELNavigation::presentView, Direct calls the director itself; both end in
// replaceScene without a transition.
enum class How { Plain, Direct };

// One table row. The pair of from and move is the key and appears once in the table; a second row
// with the same pair would never be reached, because find stops at the first match.
struct Move {
    SceneId from;
    SceneMove move;
    SceneId to;
    How how;
};

// Every move a player can make. The splash and title scenes ignore the Back key; the feeding
// scene is the end of the game and has no Next.
constexpr std::array kMoves{
    Move{SceneId::Splash, SceneMove::Next, SceneId::Title, How::Direct},
    Move{SceneId::Title, SceneMove::Next, SceneId::Characters, How::Plain},
    Move{SceneId::Characters, SceneMove::Next, SceneId::Teeth, How::Plain},
    Move{SceneId::Characters, SceneMove::Home, SceneId::Title, How::Plain},
    Move{SceneId::Characters, SceneMove::Back, SceneId::Title, How::Direct},
    Move{SceneId::Teeth, SceneMove::Next, SceneId::TongueInjury, How::Plain},
    Move{SceneId::TongueInjury, SceneMove::Next, SceneId::TongueCleaning, How::Plain},
    Move{SceneId::TongueCleaning, SceneMove::Next, SceneId::TongueTreatment, How::Plain},
    Move{SceneId::TongueTreatment, SceneMove::Next, SceneId::Fifth, How::Plain},
    Move{SceneId::Fifth, SceneMove::Next, SceneId::Feeding, How::Direct},
    Move{SceneId::Teeth, SceneMove::Level, SceneId::Characters, How::Direct},
    Move{SceneId::TongueInjury, SceneMove::Level, SceneId::Characters, How::Direct},
    Move{SceneId::TongueCleaning, SceneMove::Level, SceneId::Characters, How::Direct},
    Move{SceneId::TongueTreatment, SceneMove::Level, SceneId::Characters, How::Direct},
    Move{SceneId::Feeding, SceneMove::Level, SceneId::Characters, How::Direct},
    Move{SceneId::Teeth, SceneMove::Back, SceneId::Characters, How::Direct},
    Move{SceneId::TongueInjury, SceneMove::Back, SceneId::Characters, How::Direct},
    Move{SceneId::TongueCleaning, SceneMove::Back, SceneId::Characters, How::Direct},
    Move{SceneId::TongueTreatment, SceneMove::Back, SceneId::Characters, How::Direct},
    Move{SceneId::Fifth, SceneMove::Back, SceneId::Characters, How::Direct},
    Move{SceneId::Feeding, SceneMove::Back, SceneId::Characters, How::Direct},
};

// Entry i of kGameScenes must carry the id whose value is i. The check runs at compile time, so
// swapping two entries stops the build.
constexpr bool entriesInIdOrder() {
    for (std::size_t i = 0; i < kGameScenes.size(); ++i) {
        if (kGameScenes[i].id != static_cast<SceneId>(i))
            return false;
    }
    return true;
}
static_assert(entriesInIdOrder());

// The result points into the constant table, so it stays valid and needs no freeing; null means
// the move does not exist from that scene.
const Move* find(SceneId from, SceneMove move) {
    for (const Move& m : kMoves) {
        if (m.from == from && m.move == move)
            return &m;
    }
    return nullptr;
}

}  // namespace

// Title with Next gives Characters, while Title with Back has no row and gives an empty optional.
std::optional<SceneId> SceneFlow::target(SceneId from, SceneMove move) {
    if (const Move* m = find(from, move))
        return m->to;
    return std::nullopt;
}

bool SceneFlow::go(SceneId from, SceneMove move) {
    const Move* m = find(from, move);
    // Leaving before make means that a refused move builds no scene and the running one stays.
    if (!m)
        return false;
    kiln::Scene* next = make(m->to);
    if (m->how == How::Plain)
        QELNavigation::presentView(next);
    else
        kiln::Director::getInstance()->replaceScene(next);
    return true;
}

// Each call builds a new scene. The switch has no default, so a compiler can warn about a SceneId
// without a case; the null after it covers values outside the enum.
kiln::Scene* SceneFlow::make(SceneId id) {
    switch (id) {
        case SceneId::Splash:
            return SplashActivity::scene();
        case SceneId::Title:
            return HelloWorld::scene();
        case SceneId::Characters:
            return Level_Screen::scene();
        case SceneId::Teeth:
            return Teeth_View::scene(choose_char);
        case SceneId::TongueInjury:
            return Tongue_View::scene(choose_char);
        case SceneId::TongueCleaning:
            return Tongue_Cleaner_View::scene(choose_char);
        case SceneId::TongueTreatment:
            return Tongue_Treatment::scene(choose_char);
        case SceneId::Fifth:
            return ToungeDoctorPhase5::scene();
        case SceneId::Feeding:
            return ToungeDoctorPhase6::scene(choose_char);
    }
    return nullptr;
}

// The match is exact, including upper and lower case; an unknown or empty-handed search ends in
// null, so callers must test the result.
const SceneEntry* SceneFlow::byName(std::string_view name) {
    for (const SceneEntry& entry : kGameScenes) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}
