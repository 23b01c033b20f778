#pragma once

#include <vector>

namespace kiln {

class Ref;

// Objects whose creator reference is to be dropped at the end of the frame. The director
// drains the pool once per frame; tests may drain it themselves.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    // Releases every object added so far. Objects autoreleased while draining are kept for
    // the next drain.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_draining;
};

}  // namespace kiln
