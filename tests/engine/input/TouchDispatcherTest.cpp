/*
 * Checks how a TouchDispatcher shares touches between targeted delegates, which are asked about
 * one touch at a time, and standard delegates, which get the remaining touches as one set. The
 * recording delegates append a text entry per call to a journal shared within a test, so comparing
 * that single vector checks who was called, with which touches and in what order across both
 * kinds. Tests register delegates, push phases through send() and compare the journal, while hooks
 * on the delegates let a test change the dispatcher in the middle of a dispatch. The last test
 * exercises Touch on its own.
 */
#include "input/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "input/Touch.h"

namespace kiln {
namespace {

using Journal = std::vector<std::string>;

// A targeted delegate that notes every call as "name:phase:id" and claims by a rule.
class Targeted : public TargetedTouchDelegate {
public:
    Targeted(Journal* journal, std::string name, bool claimsTouches = true)
        : claims(claimsTouches), m_journal(journal), m_name(std::move(name)) {}

    // The entry is written before the hook runs, and claims is read after it. A hook can therefore
    // find its own touch at the back of the journal and still decide the answer for that touch.
    bool touchBegan(Touch* touch, Event*) override {
        note("began", touch);
        // The hook is optional, and calling an empty std::function would throw.
        if (onBegan)
            onBegan();
        return claims;
    }
    void touchMoved(Touch* touch, Event*) override {
        note("moved", touch);
        if (onMoved)
            onMoved();
    }
    void touchEnded(Touch* touch, Event*) override { note("ended", touch); }
    void touchCancelled(Touch* touch, Event*) override { note("cancelled", touch); }

    // Public so that a hook can change the answer from one touch to the next.
    bool claims;
    std::function<void()> onBegan, onMoved;

private:
    void note(const char* phase, Touch* touch) {
        m_journal->push_back(m_name + ":" + phase + ":" + std::to_string(touch->getId()));
    }
    Journal* m_journal;
    std::string m_name;
};

// A standard delegate that notes "name:phase:id,id,...".
class Standard : public StandardTouchDelegate {
public:
    Standard(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}

    void touchesBegan(const TouchSet& t, Event*) override {
        note("began", t);
        if (onBegan)
            onBegan();
    }
    void touchesMoved(const TouchSet& t, Event*) override { note("moved", t); }
    void touchesEnded(const TouchSet& t, Event*) override { note("ended", t); }
    void touchesCancelled(const TouchSet& t, Event*) override { note("cancelled", t); }

    std::function<void()> onBegan;

private:
    // Joins the ids in the order the set yields them, with a comma before each id but the first:
    // touches 1 and 3 give "layer:began:1,3". One entry per call is what shows that the touches
    // came together and not one by one.
    void note(const char* phase, const TouchSet& touches) {
        std::string ids;
        for (Touch* t : touches) {
            if (!ids.empty())
                ids += ',';
            ids += std::to_string(t->getId());
        }
        m_journal->push_back(m_name + ":" + phase + ":" + ids);
    }
    Journal* m_journal;
    std::string m_name;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    // The fixture's references go first, so that draining the pool can let go of whatever it still
    // holds before the next test. The delegates are locals of the test body and are already
    // destroyed here, so nothing may be dispatched from this point.
    void TearDown() override {
        touches.clear();
        AutoreleasePool::instance().drain();
    }

    // The vector keeps a reference, so the raw pointer stays valid until TearDown although the
    // local RefPtr ends with this call. The position is fixed at 0,0 because the delegates record
    // only ids.
    Touch* touch(int id) {
        RefPtr<Touch> t{Touch::create(id)};
        t->setTouchInfo(id, 0, 0);
        touches.push_back(t);
        return t.get();
    }
    void send(TouchPhase phase, TouchSet set) { dispatcher.dispatch(phase, set, &event); }

    TouchDispatcher dispatcher;
    Event event;
    Journal journal;
    std::vector<RefPtr<Touch>> touches;
};

// The order added is late, first, menu, second, so the expected journal can only come from
// sorting: menu's priority lies below 0, and first and second tie at 0 and keep their order.
// Everyone declines, so the swallow flag stays without effect and the touch reaches all four.
TEST_F(TouchDispatcherTest, TargetedByAscendingPriorityTiesInOrderAdded) {
    Targeted late(&journal, "late", false), menu(&journal, "menu", false),
        first(&journal, "first", false), second(&journal, "second", false);
    dispatcher.addTargetedDelegate(&late, 10, true);
    dispatcher.addTargetedDelegate(&first, 0, true);
    dispatcher.addTargetedDelegate(&menu, kMenuHandlerPriority, true);
    dispatcher.addTargetedDelegate(&second, 0, true);
    send(TouchPhase::Began, {touch(1)});
    EXPECT_EQ(journal,
              (Journal{"menu:began:1", "first:began:1", "second:began:1", "late:began:1"}));
}

// The second delegate would claim the touch if it were asked, yet neither it nor the layer has an
// entry in any phase: the swallowing claim made at began also holds for the move and the end.
TEST_F(TouchDispatcherTest, ASwallowedTouchGoesNoFurther) {
    Targeted menu(&journal, "menu"), other(&journal, "other");
    Standard layer(&journal, "layer");
    dispatcher.addTargetedDelegate(&menu, kMenuHandlerPriority, true);
    dispatcher.addTargetedDelegate(&other, 0, false);
    dispatcher.addStandardDelegate(&layer, 0);
    Touch* t = touch(1);
    send(TouchPhase::Began, {t});
    send(TouchPhase::Moved, {t});
    send(TouchPhase::Ended, {t});
    EXPECT_EQ(journal, (Journal{"menu:began:1", "menu:moved:1", "menu:ended:1"}));
}

TEST_F(TouchDispatcherTest, AClaimThatDoesNotSwallowLetsTheTouchGoOn) {
    // The touch-down menus of the game work like this: they fire and the scene still drags.
    Targeted menu(&journal, "menu");
    Standard layer(&journal, "layer");
    dispatcher.addTargetedDelegate(&menu, kMenuHandlerPriority, false);
    dispatcher.addStandardDelegate(&layer, 0);
    Touch* t = touch(4);
    send(TouchPhase::Began, {t});
    send(TouchPhase::Moved, {t});
    EXPECT_EQ(journal, (Journal{"menu:began:4", "layer:began:4", "menu:moved:4", "layer:moved:4"}));
}

// The declining delegate is asked first, at -1, and its swallow flag does nothing without a claim,
// so the touch goes on to the next one. Having declined, it hears neither the move nor the cancel.
TEST_F(TouchDispatcherTest, LaterPhasesGoOnlyToTheClaimer) {
    Targeted declines(&journal, "declines", false), claims(&journal, "claims");
    dispatcher.addTargetedDelegate(&declines, -1, true);
    dispatcher.addTargetedDelegate(&claims, 0, true);
    Touch* t = touch(2);
    send(TouchPhase::Began, {t});
    send(TouchPhase::Moved, {t});
    send(TouchPhase::Cancelled, {t});
    // The claim ended with the cancel: a further move reaches nobody.
    send(TouchPhase::Moved, {t});
    EXPECT_EQ(journal, (Journal{"declines:began:2", "claims:began:2", "claims:moved:2",
                                "claims:cancelled:2"}));
}

TEST_F(TouchDispatcherTest, StandardDelegatesGetTheRestAsOneSetInPriorityOrder) {
    Targeted picky(&journal, "picky", false);
    Standard back(&journal, "back"), front(&journal, "front");
    dispatcher.addTargetedDelegate(&picky, 0, true);
    dispatcher.addStandardDelegate(&back, 5);
    dispatcher.addStandardDelegate(&front, -5);
    // picky claims only touch 2.
    Touch* one = touch(1);
    Touch* two = touch(2);
    Touch* three = touch(3);
    // Evaluated anew for each touch: the entry just written is "picky:began:1", then 2, then 3, so
    // claims turns false, true, false.
    picky.onBegan = [&] { picky.claims = journal.back() == "picky:began:2"; };
    send(TouchPhase::Began, {one, two, three});
    EXPECT_EQ(journal, (Journal{"picky:began:1", "picky:began:2", "picky:began:3",
                                "front:began:1,3", "back:began:1,3"}));
    journal.clear();
    // All three touches are sent again, and the claim remembered from began splits them: touch 2
    // goes to its claimer and 1,3 to the layers. The layer at -5 comes before the one at 5
    // although it was added later.
    send(TouchPhase::Ended, {one, two, three});
    EXPECT_EQ(journal, (Journal{"picky:ended:2", "front:ended:1,3", "back:ended:1,3"}));
}

TEST_F(TouchDispatcherTest, DelegatesAddedDuringADispatchHearTheNextOne) {
    Targeted adder(&journal, "adder", false), newcomer(&journal, "newcomer", false);
    Standard layer(&journal, "layer"), newLayer(&journal, "newLayer");
    dispatcher.addTargetedDelegate(&adder, 0, false);
    dispatcher.addStandardDelegate(&layer, 0);
    // At -10 both newcomers would sort ahead of the existing delegates. Even newLayer has to wait,
    // although the standard delegates have not had their turn yet when it is added.
    adder.onBegan = [&] {
        dispatcher.addTargetedDelegate(&newcomer, -10, false);
        dispatcher.addStandardDelegate(&newLayer, -10);
    };
    send(TouchPhase::Began, {touch(1)});
    EXPECT_EQ(journal, (Journal{"adder:began:1", "layer:began:1"}));
    // Without this the second dispatch would run the hook and add both newcomers again.
    adder.onBegan = nullptr;
    journal.clear();
    send(TouchPhase::Began, {touch(2)});
    EXPECT_EQ(journal,
              (Journal{"newcomer:began:2", "adder:began:2", "newLayer:began:2", "layer:began:2"}));
}

TEST_F(TouchDispatcherTest, DelegatesRemovedDuringADispatchAreNotCalledAgain) {
    Targeted remover(&journal, "remover", false), victim(&journal, "victim", false);
    Standard layer(&journal, "layer"), otherLayer(&journal, "otherLayer");
    dispatcher.addTargetedDelegate(&remover, 0, false);
    dispatcher.addTargetedDelegate(&victim, 1, false);
    dispatcher.addStandardDelegate(&layer, 0);
    dispatcher.addStandardDelegate(&otherLayer, 1);
    // Runs during touch 1, before victim's turn. Touch 2 of the same dispatch then finds no
    // targeted delegate left, so the journal has no "remover:began:2", while the layer still gets
    // both touches as 1,2.
    remover.onBegan = [&] {
        dispatcher.removeDelegate(&victim);
        dispatcher.removeDelegate(&remover);  // itself
    };
    layer.onBegan = [&] { dispatcher.removeDelegate(&otherLayer); };
    send(TouchPhase::Began, {touch(1), touch(2)});
    EXPECT_EQ(journal, (Journal{"remover:began:1", "layer:began:1,2"}));
    journal.clear();
    layer.onBegan = nullptr;
    // A second dispatch shows that the removals last beyond the one in which they were made.
    send(TouchPhase::Began, {touch(3)});
    EXPECT_EQ(journal, (Journal{"layer:began:3"}));
}

// The move during which the claimer is removed still counts as swallowed, so the layer does not
// see it. From the next move on the layer gets the touch, without ever having had a began for it:
// a standard delegate must cope with that.
TEST_F(TouchDispatcherTest, RemovingAClaimerLeavesItsTouchesToTheOthers) {
    Targeted menu(&journal, "menu");
    Standard layer(&journal, "layer");
    dispatcher.addTargetedDelegate(&menu, 0, true);
    dispatcher.addStandardDelegate(&layer, 0);
    Touch* t = touch(9);
    send(TouchPhase::Began, {t});
    // The claimer goes away while its touch is down, here from inside its own move.
    menu.onMoved = [&] { dispatcher.removeDelegate(&menu); };
    send(TouchPhase::Moved, {t});
    send(TouchPhase::Moved, {t});
    send(TouchPhase::Ended, {t});
    EXPECT_EQ(journal, (Journal{"menu:began:9", "menu:moved:9", "layer:moved:9", "layer:ended:9"}));
}

TEST_F(TouchDispatcherTest, RemoveAllDuringADispatchSilencesEveryone) {
    Targeted first(&journal, "first", false), second(&journal, "second", false);
    Standard layer(&journal, "layer");
    dispatcher.addTargetedDelegate(&first, 0, false);
    dispatcher.addTargetedDelegate(&second, 1, false);
    dispatcher.addStandardDelegate(&layer, 0);
    // The removal covers what is registered at that moment, so the layer added right after it
    // survives. It is silent in the running dispatch and is the only one to hear the next.
    first.onBegan = [&] {
        dispatcher.removeAllDelegates();
        dispatcher.addStandardDelegate(&layer, 0);  // queued after the removal
    };
    send(TouchPhase::Began, {touch(1)});
    EXPECT_EQ(journal, (Journal{"first:began:1"}));
    first.onBegan = nullptr;
    journal.clear();
    send(TouchPhase::Began, {touch(2)});
    EXPECT_EQ(journal, (Journal{"layer:began:2"}));
}

// A touch sent while dispatch is disabled is dropped and not delivered once it is enabled again.
// The single entry at the end shows that adding the same delegate twice does not make it hear a
// touch twice.
TEST_F(TouchDispatcherTest, DisabledDispatchAndDuplicatesAndEmptySets) {
    Targeted menu(&journal, "menu", false);
    dispatcher.addTargetedDelegate(&menu, 0, false);
    dispatcher.addTargetedDelegate(&menu, -50, true);  // already there: the first stays
    dispatcher.setDispatchEnabled(false);
    send(TouchPhase::Began, {touch(1)});
    EXPECT_TRUE(journal.empty());
    dispatcher.setDispatchEnabled(true);
    send(TouchPhase::Began, {});
    EXPECT_TRUE(journal.empty());
    send(TouchPhase::Began, {touch(2)});
    EXPECT_EQ(journal, (Journal{"menu:began:2"}));
}

// The first setTouchInfo sets start, previous and current alike to (10,20). Each later call moves
// current into previous and leaves start alone, so after (15,25) and (30,40) previous is (15,25).
TEST(Touch, KeepsStartPreviousAndCurrentPoints) {
    RefPtr<Touch> t{Touch::create(3)};
    t->setTouchInfo(3, 10, 20);
    EXPECT_EQ(t->getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(t->getPreviousLocationInView(), Vec2(10, 20));
    t->setTouchInfo(3, 15, 25);
    t->setTouchInfo(3, 30, 40);
    EXPECT_EQ(t->getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(t->getPreviousLocationInView(), Vec2(15, 25));
    EXPECT_EQ(t->getLocationInView(), Vec2(30, 40));
    EXPECT_EQ(t->getId(), 3);
    // A plain TEST has no fixture TearDown to do this. The local RefPtr holds its own reference
    // until the scope ends.
    AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace kiln
