#pragma once

#include "base/Ref.h"
#include "base/Types.h"

namespace kiln {

// One finger. Locations are kept in view space (pixels, y down, as the platform reports
// them); getLocation() and friends convert to GL space (design points, y up) through the
// director's view (base/SceneHost.h).
class Touch : public Ref {
public:
    static Touch* create(int id);

    int getId() const { return m_id; }
    Vec2 getLocationInView() const { return m_point; }
    Vec2 getPreviousLocationInView() const { return m_previousPoint; }
    Vec2 getStartLocationInView() const { return m_startPoint; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;

    // Called by the view for each new position; the first call also sets the start point.
    void setTouchInfo(int id, float viewX, float viewY);

private:
    explicit Touch(int id) : m_id(id) {}

    int m_id;
    bool m_started = false;
    Vec2 m_point, m_previousPoint, m_startPoint;
};

// The event passed along with touches; carries nothing of its own yet.
class Event {};

}  // namespace kiln
