// QELString (formatted names, ownership of the two creators) and QELArray (the
// null-terminated setObjects, retention, bounds).

#include <gtest/gtest.h>

#include <string>

#include "QELArray.h"
#include "QELString.h"
#include "ToolkitFixture.h"
#include "base/AutoreleasePool.h"

namespace toolkittest {
namespace {

using QELStringTest = ToolkitFixture;
using QELArrayTest = ToolkitFixture;

// The expected texts are written out in full, so prefix, number and extension must all land in the
// right place: "Char%d_Face.png" with 3 gives "Char3_Face.png".
TEST_F(QELStringTest, StringWithFormatBuildsAssetNames) {
    QELString* face = QELString::stringWithFormat("Char%d_Face.png", 3);
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->fetchstring(), "Char3_Face.png");
    EXPECT_STREQ(QELString::stringWithFormat("teeth_%d.png", 12)->fetchstring(), "teeth_12.png");
    // Longer than any fixed buffer.
    const std::string longText(2000, 'a');
    EXPECT_EQ(QELString::stringWithFormat("%s%d", longText.c_str(), 7)->getString(),
              longText + "7");
}

TEST_F(QELStringTest, StringWithFormatIsAutoreleasedStringIsOwned) {
    const std::size_t before = kiln::Ref::liveCount();
    // The result is dropped on purpose: the autorelease pool holds the only reference, so the
    // drain below destroys it.
    QELString::stringWithFormat("%s", "gone after the drain");
    QELString* owned = QELString::string("kept");
    // One object from each creator is alive, because the formatted string lives until the pool
    // drains.
    EXPECT_EQ(kiln::Ref::liveCount(), before + 2);
    kiln::AutoreleasePool::instance().drain();
    // The count falls from before + 2 to before + 1: the formatted string is gone, and the owned
    // one was never in the pool.
    EXPECT_EQ(kiln::Ref::liveCount(), before + 1);
    EXPECT_EQ(owned->referenceCount(), 1u);
    EXPECT_STREQ(owned->fetchstring(), "kept");
    owned->applystring("changed");
    EXPECT_STREQ(owned->fetchstring(), "changed");
    // The caller gives back the single reference string() handed over, which destroys the object
    // and brings the count back to its start.
    owned->release();
    EXPECT_EQ(kiln::Ref::liveCount(), before);
}

TEST_F(QELArrayTest, SetObjectsStopsAtTheFirstNull) {
    // A leading null gives no array at all, not an empty one, so callers have to check the result.
    EXPECT_EQ(QELArray::setObjects(nullptr), nullptr);
    EXPECT_EQ(QELArray::setObjects(nullptr, QELString::stringWithFormat("x")), nullptr);

    QELString* a = QELString::stringWithFormat("a");
    QELString* b = QELString::stringWithFormat("b");
    QELString* c = QELString::stringWithFormat("c");
    // No terminating null is passed here; the list also ends with the last argument.
    QELArray* one = QELArray::setObjects(a);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->fetchObjectCount(), 1u);
    // The null ends the list, so c is left out and the count is 2, not 3.
    QELArray* two = QELArray::setObjects(a, b, nullptr, c);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->fetchObjectCount(), 2u);
    EXPECT_EQ(two->fetchObject(0), a);
    EXPECT_EQ(two->fetchObject(1), b);
}

TEST_F(QELArrayTest, SetObjectRetainsAndFetchObjectChecksBounds) {
    QELString* owned = QELString::string("held");
    QELArray* array = QELArray::setObjects(owned);
    ASSERT_NE(array, nullptr);
    // One reference from string() and one taken by the array.
    EXPECT_EQ(owned->referenceCount(), 2u);
    QELString* more = QELString::string("more");
    array->setObject(more);
    // Null is skipped and takes no slot, so the count stays at 2: owned and more.
    array->setObject(nullptr);
    EXPECT_EQ(array->fetchObjectCount(), 2u);
    EXPECT_EQ(more->referenceCount(), 2u);
    EXPECT_EQ(array->fetchObject(1), more);

    // Emptying the log first makes the count of 1 belong to this fetch alone. Index 2 is one past
    // the last of two objects.
    clearLog();
    EXPECT_EQ(array->fetchObject(2), nullptr);
    EXPECT_EQ(errorLines("Assert failed"), 1u);

    // The array is autoreleased: it gives its references back when the pool drains.
    kiln::AutoreleasePool::instance().drain();
    // The array's reference is gone, 2 back to 1, and the test's own reference keeps the string
    // readable until the release below.
    EXPECT_EQ(owned->referenceCount(), 1u);
    EXPECT_EQ(more->referenceCount(), 1u);
    owned->release();
    more->release();
}

}  // namespace
}  // namespace toolkittest
