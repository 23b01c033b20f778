// Atlas page bookkeeping: rectangles with their margins never overlap each other or the
// page's own corner texel, pages open as needed and empty again when their last rectangle is
// given back, and places given back are used again.

#include <gtest/gtest.h>

#include <vector>

#include "render/AtlasPacker.h"

namespace kiln {
namespace {

struct Placed {
    AtlasPacker::Slot slot;
    int padding;
    // The slot with its margin.
    int x0() const { return slot.x - padding; }
    int y0() const { return slot.y - padding; }
    int x1() const { return slot.x + slot.width + padding; }
    int y1() const { return slot.y + slot.height + padding; }
    bool overlaps(const Placed& o) const {
        return slot.page == o.slot.page && x0() < o.x1() && o.x0() < x1() && y0() < o.y1() &&
               o.y0() < y1();
    }
};

// Every pair of slots (and each page's corner) apart, and every slot inside its page.
void expectApart(const AtlasPacker& packer, const std::vector<Placed>& placed) {
    std::vector<Placed> all = placed;
    for (int page = 0; page < packer.pageSlots(); ++page)
        all.push_back(Placed{packer.cornerSlot(page), packer.padding()});
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_GE(all[i].x0(), 0);
        EXPECT_GE(all[i].y0(), 0);
        EXPECT_LE(all[i].x1(), packer.pageSize());
        EXPECT_LE(all[i].y1(), packer.pageSize());
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].overlaps(all[j]))
                << "slots " << i << " and " << j << " on page " << all[i].slot.page;
    }
}

TEST(AtlasPackerTest, AcceptsImagesUpToTheLargestSideWithTheirMargins) {
    const AtlasPacker packer(256, 2, 128);
    struct Case {
        int width, height;
        bool accepted;
    };
    for (const Case& c : {Case{1, 1, true}, Case{124, 124, true}, Case{125, 10, false},
                          Case{10, 125, false}, Case{0, 10, false}, Case{10, -1, false}})
        EXPECT_EQ(packer.accepts(c.width, c.height), c.accepted) << c.width << " x " << c.height;
    // The largest side is never more than the page.
    EXPECT_FALSE(AtlasPacker(64, 1, 500).accepts(100, 10));
}

TEST(AtlasPackerTest, RectanglesOfMixedSizesNeverOverlapAndFillFewPages) {
    AtlasPacker packer(256, 2, 128);
    std::vector<Placed> placed;
    long long area = 0;
    // Sizes that repeat in no simple pattern, as real art does.
    for (int i = 0; i < 120; ++i) {
        const int width = 3 + (i * 37) % 90, height = 2 + (i * 53) % 70;
        const AtlasPacker::Slot slot = packer.allocate(width, height);
        ASSERT_TRUE(slot.valid()) << i;
        EXPECT_EQ(slot.width, width);
        EXPECT_EQ(slot.height, height);
        placed.push_back(Placed{slot, 2});
        area += static_cast<long long>(width + 4) * (height + 4);
    }
    expectApart(packer, placed);
    // Shelves waste some room, but not most of it.
    const long long pageArea = 256LL * 256LL;
    EXPECT_LE(packer.pagesInUse(), area / pageArea * 2 + 2);
    EXPECT_EQ(packer.pagesInUse(), packer.pageSlots());
}

TEST(AtlasPackerTest, PagesEmptyWhenTheirLastRectangleGoesAndPlacesAreUsedAgain) {
    AtlasPacker packer(128, 1, 64);
    std::vector<AtlasPacker::Slot> slots;
    for (int i = 0; i < 20; ++i)
        slots.push_back(packer.allocate(60, 40));  // six to a page
    const int pages = packer.pagesInUse();
    ASSERT_GE(pages, 3);
    // Rectangles go into the page being filled, never back into an earlier one: the pages
    // are filled one after the other.
    for (std::size_t i = 1; i < slots.size(); ++i)
        EXPECT_GE(slots[i].page, slots[i - 1].page);
    // Giving back one rectangle of the page being filled leaves it open; a rectangle of the
    // same size goes back into that place.
    const AtlasPacker::Slot given = slots.back();
    EXPECT_FALSE(packer.release(given));
    const AtlasPacker::Slot again = packer.allocate(60, 40);
    EXPECT_EQ(again.page, given.page);
    EXPECT_EQ(again.x, given.x);
    EXPECT_EQ(again.y, given.y);
    slots.back() = again;
    // Giving back every rectangle of the first page empties it; the others stay.
    int lastOfPage = -1;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].page == slots[0].page)
            lastOfPage = static_cast<int>(i);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].page != slots[0].page)
            continue;
        EXPECT_EQ(packer.release(slots[i]), static_cast<int>(i) == lastOfPage) << i;
    }
    EXPECT_EQ(packer.pagesInUse(), pages - 1);
    // The next rectangle that finds no room elsewhere reopens that page.
    for (int i = 0; i < 8 && packer.pagesInUse() < pages; ++i)
        EXPECT_LT(packer.allocate(60, 40).page, pages);
    EXPECT_EQ(packer.pageSlots(), pages);
    // Releasing what is not held changes nothing.
    EXPECT_FALSE(packer.release(AtlasPacker::Slot{}));
    EXPECT_FALSE(packer.release(AtlasPacker::Slot{40, 0, 0, 1, 1}));
    packer.clear();
    EXPECT_EQ(packer.pagesInUse(), 0);
}

}  // namespace
}  // namespace kiln
