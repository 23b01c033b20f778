/*
 * Exercises the reference-counted array by watching object counts from outside. Items start in the
 * autorelease pool, so draining it leaves the array as their only owner, and Ref::liveCount() then
 * shows whether a removal really frees them. The last test feeds in nulls and bad indices and
 * counts the asserts through a log listener.
 */
#include "base/Array.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/RefPtr.h"

namespace kiln {
namespace {

class Item : public Ref {
public:
    explicit Item(int v) : value(v) {}
    int value;
};

TEST(Array, RetainsWhatItHoldsAndReleasesOnRemoval) {
    // Frees what earlier code left in the pool, so that the drain below cannot lower the count for
    // unrelated objects.
    AutoreleasePool::instance().drain();
    const std::size_t before = Ref::liveCount();
    RefPtr<Array> array{Array::createWithCapacity(4)};
    EXPECT_GE(array->capacity(), 4u);
    Item* a = makeAutoreleased<Item>(1);
    Item* b = makeAutoreleased<Item>(2);
    Item* c = makeAutoreleased<Item>(3);
    array->addObject(a);
    array->addObject(b);
    array->addObject(c);
    AutoreleasePool::instance().drain();
    // Only the array keeps them now.
    EXPECT_EQ(a->referenceCount(), 1u);
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(array->objectAtIndex(1), b);
    EXPECT_EQ(array->lastObject(), c);
    EXPECT_TRUE(array->containsObject(c));
    EXPECT_EQ(array->indexOfObject(c), 2u);

    array->removeObject(b);
    EXPECT_EQ(array->count(), 2u);
    EXPECT_FALSE(array->containsObject(b));
    EXPECT_EQ(array->indexOfObject(b), Array::kNotFound);
    // The count would be before + 4 if removal had kept b alive.
    EXPECT_EQ(Ref::liveCount(), before + 3);  // the array, a, c

    std::vector<int> seen;
    for (Ref* object : *array)
        seen.push_back(static_cast<Item*>(object)->value);
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));

    array->removeAllObjects();
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(Ref::liveCount(), before + 1);
    array.reset();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(Array, DyingArrayReleasesItsObjects) {
    AutoreleasePool::instance().drain();
    const std::size_t before = Ref::liveCount();
    // Held by the pool alone, so the one drain below must free the array and, through it, the five
    // items.
    Array* array = Array::create();
    for (int i = 0; i < 5; ++i)
        array->addObject(makeAutoreleased<Item>(i));
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(Array, BadIndicesAndNullsAssertAndChangeNothing) {
    setLogEcho(false);
    int asserts = 0;
    const int id = addLogListener([&](LogLevel, const std::string&, const std::string& text) {
        // rfind with position 0 is a prefix test: the text must start with these words.
        if (text.rfind("Assert failed", 0) == 0)
            ++asserts;
    });
    Array* array = Array::create();
    array->addObject(nullptr);
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(array->objectAtIndex(0), nullptr);
    array->removeObjectAtIndex(3);
    array->insertObject(makeAutoreleased<Item>(1), 2);
    EXPECT_EQ(array->count(), 0u);
    array->removeObject(nullptr);
    // Five calls above pass a null or an index outside the empty array, yet only four asserts are
    // expected.
    EXPECT_EQ(asserts, 4);
    // The listener captures asserts by reference, so it must go before this function returns.
    removeLogListener(id);
    setLogEcho(true);

    Item* first = makeAutoreleased<Item>(1);
    array->addObject(makeAutoreleased<Item>(2));
    array->insertObject(first, 0);
    EXPECT_EQ(array->objectAtIndex(0), first);
    AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace kiln
