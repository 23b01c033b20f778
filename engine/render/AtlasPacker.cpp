#include "render/AtlasPacker.h"

#include <algorithm>

namespace kiln {

AtlasPacker::AtlasPacker(int pageSize, int padding, int largestSide)
    : m_pageSize(std::max(pageSize, 1)),
      m_padding(std::max(padding, 0)),
      m_largestSide(std::min(largestSide, m_pageSize)) {}

bool AtlasPacker::accepts(int width, int height) const {
    return width > 0 && height > 0 && width + 2 * m_padding <= m_largestSide &&
           height + 2 * m_padding <= m_largestSide;
}

bool AtlasPacker::takeFree(Page& page, int width, int height, Box& out) {
    // The smallest place given back that holds the rectangle; what is left of it to the right
    // and below goes back as two places.
    auto best = page.free.end();
    for (auto it = page.free.begin(); it != page.free.end(); ++it) {
        if (it->width < width || it->height < height)
            continue;
        if (best == page.free.end() || static_cast<long long>(it->width) * it->height <
                                           static_cast<long long>(best->width) * best->height)
            best = it;
    }
    if (best == page.free.end())
        return false;
    const Box box = *best;
    page.free.erase(best);
    out = Box{box.x, box.y, width, height};
    if (box.width > width)
        page.free.push_back(Box{box.x + width, box.y, box.width - width, height});
    if (box.height > height)
        page.free.push_back(Box{box.x, box.y + height, box.width, box.height - height});
    return true;
}

bool AtlasPacker::place(Page& page, int width, int height, Box& out) const {
    if (takeFree(page, width, height, out))
        return true;
    if (page.skyline.empty())
        page.skyline.push_back(Span{0, 0, m_pageSize});
    // The lowest place on the skyline (then the leftmost) where the rectangle fits: starting
    // at each span, it rests on the highest span it reaches over.
    std::size_t bestStart = page.skyline.size();
    int bestX = 0, bestY = m_pageSize + 1;
    for (std::size_t i = 0; i < page.skyline.size(); ++i) {
        const int x = page.skyline[i].x;
        if (x + width > m_pageSize)
            break;
        int y = 0;
        for (std::size_t j = i; j < page.skyline.size() && page.skyline[j].x < x + width; ++j)
            y = std::max(y, page.skyline[j].y);
        if (y + height <= m_pageSize && y < bestY) {
            bestY = y;
            bestX = x;
            bestStart = i;
        }
    }
    if (bestStart == page.skyline.size())
        return false;
    out = Box{bestX, bestY, width, height};
    // The skyline over the rectangle rises to its top; spans it covers in part keep the rest.
    const int end = bestX + width;
    std::vector<Span>& line = page.skyline;
    std::size_t j = bestStart;
    while (j < line.size() && line[j].x + line[j].width <= end)
        ++j;
    if (j < line.size() && line[j].x < end) {
        line[j].width -= end - line[j].x;
        line[j].x = end;
    }
    line.erase(line.begin() + static_cast<std::ptrdiff_t>(bestStart),
               line.begin() + static_cast<std::ptrdiff_t>(j));
    line.insert(line.begin() + static_cast<std::ptrdiff_t>(bestStart),
                Span{bestX, bestY + height, width});
    // Neighbours of one height become one span.
    for (std::size_t k = 0; k + 1 < line.size();) {
        if (line[k].y == line[k + 1].y) {
            line[k].width += line[k + 1].width;
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(k + 1));
        } else {
            ++k;
        }
    }
    return true;
}

AtlasPacker::Slot AtlasPacker::allocate(int width, int height) {
    if (!accepts(width, height))
        return {};
    const int w = width + 2 * m_padding, h = height + 2 * m_padding;
    Box box;
    // Only the page being filled: images arrive in the order they are first drawn, so the
    // images of one scene stay together on as few pages as can be.
    int index = -1;
    if (m_current >= 0 && m_current < static_cast<int>(m_pages.size()) &&
        m_pages[static_cast<std::size_t>(m_current)].open &&
        place(m_pages[static_cast<std::size_t>(m_current)], w, h, box))
        index = m_current;
    if (index < 0) {
        const auto closed =
            std::find_if(m_pages.begin(), m_pages.end(), [](const Page& p) { return !p.open; });
        index = static_cast<int>(closed - m_pages.begin());
        if (closed == m_pages.end())
            m_pages.emplace_back();
        Page& page = m_pages[static_cast<std::size_t>(index)];
        page = Page{};
        page.open = true;
        Box corner;
        place(page, 1 + 2 * m_padding, 1 + 2 * m_padding, corner);
        if (!place(page, w, h, box))
            return {};  // cannot happen: accepted rectangles fit an empty page
        m_current = index;
    }
    ++m_pages[static_cast<std::size_t>(index)].live;
    return Slot{index, box.x + m_padding, box.y + m_padding, width, height};
}

bool AtlasPacker::release(const Slot& slot) {
    if (!slot.valid() || slot.page >= static_cast<int>(m_pages.size()))
        return false;
    Page& page = m_pages[static_cast<std::size_t>(slot.page)];
    if (!page.open || page.live <= 0)
        return false;
    if (--page.live == 0) {
        page = Page{};
        return true;
    }
    page.free.push_back(Box{slot.x - m_padding, slot.y - m_padding, slot.width + 2 * m_padding,
                            slot.height + 2 * m_padding});
    return false;
}

int AtlasPacker::pagesInUse() const {
    return static_cast<int>(
        std::count_if(m_pages.begin(), m_pages.end(), [](const Page& p) { return p.open; }));
}

}  // namespace kiln
