/*
 * Keeps one headless 768 by 1024 render device for the test program, built on the first request
 * and handed out again after that. A global googletest environment releases it when the tests are
 * over.
 */
#include "SharedRenderDevice.h"

#include <gtest/gtest.h>

#include <memory>

#include "render/RenderDevice.h"

namespace frontend_test {
namespace {

std::unique_ptr<kiln::RenderDevice>& deviceSlot() {
    static std::unique_ptr<kiln::RenderDevice> device;
    return device;
}

// The device goes before static destruction, while the texture machinery still exists.
class RenderEnvironment : public ::testing::Environment {
public:
    void TearDown() override { deviceSlot().reset(); }
};

// Registering in an initialiser puts the environment in place before the tests run. googletest
// takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RenderEnvironment);

}  // namespace

kiln::RenderDevice& sharedRenderDevice() {
    std::unique_ptr<kiln::RenderDevice>& device = deviceSlot();
    if (!device)
        device = kiln::RenderDevice::createHeadless(768, 1024);
    return *device;
}

}  // namespace frontend_test
