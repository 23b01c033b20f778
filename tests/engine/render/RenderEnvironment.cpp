// The headless device shared by the drawing tests, made on first use and destroyed after the
// last test (before static destruction, while the texture machinery still exists).

#include <gtest/gtest.h>

#include <memory>

#include "RenderFixture.h"

namespace kiln::test {

namespace {
std::unique_ptr<RenderDevice>& deviceSlot() {
    static std::unique_ptr<RenderDevice> device;
    return device;
}

class RenderEnvironment : public ::testing::Environment {
public:
    void TearDown() override { deviceSlot().reset(); }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RenderEnvironment);
}  // namespace

RenderDevice& sharedRenderDevice() {
    std::unique_ptr<RenderDevice>& device = deviceSlot();
    if (!device)
        device = RenderDevice::createHeadless(768, 1024);
    return *device;
}

}  // namespace kiln::test
