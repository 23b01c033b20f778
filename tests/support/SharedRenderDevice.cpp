#include "SharedRenderDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/Types.h"
#include "director/Director.h"
#include "director/RenderDeviceAttach.h"
#include "render/GLRenderer.h"
#include "render/RenderDevice.h"

namespace kiln::test {
namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

std::unique_ptr<kiln::RenderDevice>& deviceSlot() {
    static std::unique_ptr<kiln::RenderDevice> device;
    return device;
}

// The device goes before static destruction, while the texture machinery still exists.
class RenderEnvironment : public ::testing::Environment {
public:
    void TearDown() override { deviceSlot().reset(); }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RenderEnvironment);

}  // namespace

kiln::RenderDevice& sharedRenderDevice() {
    std::unique_ptr<kiln::RenderDevice>& device = deviceSlot();
    if (!device)
        device = kiln::RenderDevice::createHeadless(kWidth, kHeight);
    return *device;
}

bool requireSharedGL() {
    const kiln::RenderDevice& device = sharedRenderDevice();
    if (device.hasGL())
        return true;
    // GTEST_SKIP and FAIL return from the function they stand in; the lambda keeps them off
    // this one, and they are recorded on the running test all the same.
    const char* allow = std::getenv("KILN_ALLOW_NO_GL");
    if (allow && std::strcmp(allow, "1") == 0)
        [&] { GTEST_SKIP() << "no headless GL: " << device.failureReason(); }();
    else
        [&] {
            FAIL() << "no headless GL (set KILN_ALLOW_NO_GL=1 to skip): " << device.failureReason();
        }();
    return false;
}

void drawWithSharedDevice(kiln::Director& director) {
    kiln::RenderDevice& device = sharedRenderDevice();
    kiln::attachRenderDevice(device, director);
    const auto width = static_cast<float>(kWidth);
    const auto height = static_cast<float>(kHeight);
    device.glRenderer()->setScreenProjection(kiln::Size(width, height),
                                             kiln::Rect(0, 0, width, height));
    device.glRenderer()->setColorMask(true, true, true, true);
}

}  // namespace kiln::test
