/*
 * Supplies an instant action without effect, for places where a sequence or spawn needs some
 * action to hold.
 */
#include "QELAction.h"

namespace {

// Does nothing, at once.
class EmptyAction : public kiln::ActionInstant {
public:
    static EmptyAction* make() { return kiln::detail::autoreleased(new EmptyAction()); }
    void update(float /*t*/) override {}
    EmptyAction* clone() const override { return make(); }
    // The reverse of doing nothing is the same, so a new instance serves.
    EmptyAction* reverse() const override { return make(); }

private:
    EmptyAction() = default;
};

}  // namespace

kiln::FiniteTimeAction* QELAction::create() {
    return EmptyAction::make();
}
