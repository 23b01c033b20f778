// The GL renderer tells the image decoder the largest texture side of its device.

#include "RenderFixture.h"
#include "render/GLContext.h"
#include "storage/Image.h"

namespace kiln::test {
namespace {

class ImageSideLimitTest : public RenderFixture {};

TEST_F(ImageSideLimitTest, IsTheDevicesMaximumTextureSize) {
    GLint maxSize = 0;
    sharedRenderDevice().context()->gl().GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    EXPECT_EQ(Image::maxSide(), static_cast<int>(maxSize));
}

}  // namespace
}  // namespace kiln::test
