/*
 * Follows objects from creation to death through a destructor that counts. Between them the tests
 * cover the three holders of a reference: a manual retain, the autorelease pool and RefPtr.
 */
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "base/RefPtr.h"

namespace kiln {
namespace {

class Probe : public Ref {
public:
    // The counter belongs to the test and must outlive the probe, whose destructor writes to it.
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    ~Probe() override { ++*m_deaths; }

private:
    int* m_deaths;
};

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    const std::size_t before = Ref::liveCount();
    auto* kept = makeAutoreleased<Probe>(&deaths);
    makeAutoreleased<Probe>(&deaths);
    kept->retain();
    EXPECT_EQ(Ref::liveCount(), before + 2);
    AutoreleasePool::instance().drain();
    // The pool gives up one reference to each probe. Only the one with the extra retain survives,
    // with its count down from 2 to 1.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(RefPtr, HoldsOneReferenceAcrossCopiesMovesAndReset) {
    int deaths = 0;
    {
        RefPtr<Probe> a{makeAutoreleased<Probe>(&deaths)};
        AutoreleasePool::instance().drain();
        ASSERT_EQ(deaths, 0);
        RefPtr<Probe> b{a};
        EXPECT_EQ(a->referenceCount(), 2u);
        RefPtr<Probe> c{std::move(b)};
        // The move hands b's reference over, so the count stays at 2 and b is left empty.
        EXPECT_FALSE(b);
        EXPECT_EQ(c->referenceCount(), 2u);
        c = c.get();  // self-assignment keeps the object alive
        EXPECT_EQ(deaths, 0);
        c.reset();
        EXPECT_EQ(a->referenceCount(), 1u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(AutoreleasePool, ObjectsAutoreleasedDuringDrainWaitForTheNextOne) {
    int deaths = 0;
    struct Chain : Ref {
        explicit Chain(int* d) : deaths(d) {}
        // Puts a new object into the pool while the pool is being emptied.
        ~Chain() override { makeAutoreleased<Probe>(deaths); }
        int* deaths;
    };
    makeAutoreleased<Chain>(&deaths);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(deaths, 0);
    // The probe waits in the pool, so one drain does not chase a chain of new objects.
    EXPECT_EQ(AutoreleasePool::instance().size(), 1u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace kiln
