/*
 * Checks who receives a notification, in what order, and what happens when observers change during
 * a post. An observer is known by its target address together with a name. The handlers append to
 * m_calls, so one list shows both order and number of calls. They capture the test object and its
 * locals, so the centre is destroyed after each test.
 */
#include "base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/RefPtr.h"

namespace kiln {
namespace {

// Reports its own destruction through the flag, which must outlive it; the tests therefore declare
// the flag before the RefPtr.
class Payload : public Ref {
public:
    explicit Payload(bool* dead) : m_dead(dead) {}
    ~Payload() override { *m_dead = true; }

private:
    bool* m_dead;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override { NotificationCenter::destroyInstance(); }
    NotificationCenter& centre() { return *NotificationCenter::getInstance(); }

    std::vector<std::string> m_calls;
    // Only the addresses matter; the values are not read.
    int m_a = 0, m_b = 0, m_c = 0;  // observer identities
};

TEST_F(NotificationCenterTest, PostReachesObserversOfTheNameInOrderWithTheObject) {
    bool dead = false;
    RefPtr<Payload> payload(new Payload(&dead));
    payload->release();  // the RefPtr holds the only reference
    std::vector<Ref*> received;
    centre().addObserver(&m_a, "event_come_to_foreground", [&](Ref* o) {
        m_calls.push_back("a");
        received.push_back(o);
    });
    centre().addObserver(&m_b, "other", [&](Ref*) { m_calls.push_back("b"); });
    centre().addObserver(&m_c, "event_come_to_foreground", [&](Ref* o) {
        m_calls.push_back("c");
        received.push_back(o);
    });
    centre().postNotification("event_come_to_foreground", payload.get());
    centre().postNotification("event_come_to_foreground");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"a", "c", "a", "c"}));
    // Two observers and two posts give four entries. The second post has no object, so its
    // handlers get null.
    EXPECT_EQ(received, (std::vector<Ref*>{payload.get(), payload.get(), nullptr, nullptr}));
    centre().postNotification("nobody listens");
    EXPECT_EQ(m_calls.size(), 4u);
}

TEST_F(NotificationCenterTest, SecondAddForTheSameTargetAndNameIsIgnored) {
    EXPECT_TRUE(centre().addObserver(&m_a, "e", [&](Ref*) { m_calls.push_back("first"); }));
    EXPECT_FALSE(centre().addObserver(&m_a, "e", [&](Ref*) { m_calls.push_back("second"); }));
    EXPECT_TRUE(centre().addObserver(&m_a, "f", [&](Ref*) { m_calls.push_back("f"); }));
    EXPECT_FALSE(centre().addObserver(&m_b, "e", nullptr));
    centre().postNotification("e");
    EXPECT_EQ(m_calls, std::vector<std::string>{"first"});
    // The two are m_a with "e" and m_a with "f". The repeated pair and the null callback were
    // refused, and the first handler stayed in place.
    EXPECT_EQ(centre().observerCount(), 2u);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledAfterwards) {
    centre().addObserver(&m_a, "e", [&](Ref*) {
        m_calls.push_back("a");
        centre().removeObserver(&m_b, "e");  // b comes later in this very post
        centre().removeObserver(&m_a, "e");  // and a removes itself
    });
    centre().addObserver(&m_b, "e", [&](Ref*) { m_calls.push_back("b"); });
    centre().addObserver(&m_c, "e", [&](Ref*) { m_calls.push_back("c"); });
    centre().postNotification("e");
    centre().postNotification("e");
    // In the first post a removes b and itself, yet c still gets its turn although the list
    // shrinks during the walk. Only c is left for the second post.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"a", "c", "c"}));
    EXPECT_FALSE(centre().hasObserver(&m_a, "e"));
    EXPECT_TRUE(centre().hasObserver(&m_c, "e"));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostWaitsForTheNextOne) {
    centre().addObserver(&m_a, "e", [&](Ref*) {
        m_calls.push_back("a");
        centre().addObserver(&m_b, "e", [&](Ref*) { m_calls.push_back("b"); });
    });
    centre().postNotification("e");
    EXPECT_EQ(m_calls, std::vector<std::string>{"a"});
    // In this post a tries to add b once more. The pair already exists, so b is called once and
    // not twice.
    centre().postNotification("e");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, RemoveAllObserversOfATargetAlsoMidPost) {
    centre().addObserver(&m_a, "e", [&](Ref*) {
        m_calls.push_back("a");
        // The result is the number of observers removed, here those for "e" and "f". It covers
        // names other than the one being posted.
        EXPECT_EQ(centre().removeAllObservers(&m_b), 2);
    });
    centre().addObserver(&m_b, "e", [&](Ref*) { m_calls.push_back("b-e"); });
    centre().addObserver(&m_b, "f", [&](Ref*) { m_calls.push_back("b-f"); });
    centre().addObserver(&m_c, "f", [&](Ref*) { m_calls.push_back("c-f"); });
    centre().postNotification("e");
    centre().postNotification("f");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"a", "c-f"}));
    EXPECT_EQ(centre().removeAllObservers(&m_b), 0);
    EXPECT_EQ(centre().observerCount(), 2u);
}

TEST_F(NotificationCenterTest, PostedObjectLivesUntilThePostReturns) {
    bool dead = false;
    RefPtr<Payload> owner(new Payload(&dead));
    // The new object starts with one reference and the RefPtr adds another. Giving up the first
    // lets owner.reset() drop the last one the test holds.
    owner->release();
    bool aliveInSecond = false;
    // Has to be added before m_b, since the second handler checks that the object survived this
    // reset. During the post only the centre's own reference keeps it alive, and it dies when that
    // is given up.
    centre().addObserver(&m_a, "e", [&](Ref*) { owner.reset(); });
    centre().addObserver(&m_b, "e", [&](Ref* o) { aliveInSecond = o != nullptr && !dead; });
    centre().postNotification("e", owner.get());
    EXPECT_TRUE(aliveInSecond);
    EXPECT_TRUE(dead);
}

}  // namespace
}  // namespace kiln
