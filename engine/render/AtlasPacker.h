#pragma once

#include <cstddef>
#include <vector>

namespace kiln {

// Places rectangles of texels in square pages of one size, each with a margin of `padding`
// texels on every side (the renderer fills it with copies of the edge texels, so that linear
// filtering at an image's edge reads only that image). Pages open as they are needed; a page
// whose last rectangle is released is empty again and its index is reused. Pure bookkeeping:
// the GL textures behind the pages belong to the renderer.
//
// Rectangles go into the page being filled; when it has no room a new page is opened (or an
// empty one reused) and filled from then on. Every page keeps one texel at its top-left corner,
// with its margin, for the renderer's own use (cornerSlot). Each page is cut into shelves (rows of
// rectangles of about one height, stacked from the top down); the place a released rectangle took
// is given again to a rectangle that fits in it.
class AtlasPacker {
public:
    // Where one rectangle went: its page and the texels of the image (inside the margin).
    struct Slot {
        int page = -1;
        int x = 0, y = 0, width = 0, height = 0;
        bool valid() const { return page >= 0; }
    };

    AtlasPacker(int pageSize, int padding, int largestSide);

    int pageSize() const { return m_pageSize; }
    int padding() const { return m_padding; }
    // Whether a width x height image is small enough to share a page (not larger than
    // `largestSide` with its margins on either side).
    bool accepts(int width, int height) const;
    // A place for a width x height image, opening a page when no open one has room. Invalid
    // when the image is not accepted.
    Slot allocate(int width, int height);
    // The page's own texel (see above).
    Slot cornerSlot(int page) const { return Slot{page, m_padding, m_padding, 1, 1}; }
    // Gives a slot's place back. True when its page is empty now (its texture may go).
    bool release(const Slot& slot);
    // Pages in use (holding at least one rectangle), and the highest page index plus one.
    int pagesInUse() const;
    int pageSlots() const { return static_cast<int>(m_pages.size()); }
    // Forgets every page and rectangle.
    void clear() {
        m_pages.clear();
        m_current = -1;
    }

private:
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // A stretch of the skyline: from x, width texels wide, used down to row y.
    struct Span {
        int x = 0, y = 0, width = 0;
    };
    struct Page {
        bool open = false;
        int live = 0;
        std::vector<Span> skyline;  // left to right, covering the page's width
        std::vector<Box> free;      // places given back
    };

    bool place(Page& page, int width, int height, Box& out) const;
    static bool takeFree(Page& page, int width, int height, Box& out);

    int m_pageSize;
    int m_padding;
    int m_largestSide;
    std::vector<Page> m_pages;
    int m_current = -1;  // the page being filled
};

}  // namespace kiln
