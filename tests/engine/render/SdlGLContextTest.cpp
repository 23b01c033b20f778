// The SDL2 window context: a window of the asked size whose GLES 2 framebuffer can be drawn,
// read and swapped. Without a display the test uses SDL's offscreen video driver, which gives
// the same context with no window on screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RenderFixture.h"
#include "render/SdlGLContext.h"

#ifdef KILN_SANITIZER_BUILD
// Under X11, SDL's video opens a D-Bus connection whose buffers libdbus keeps until its own
// shutdown, which SDL 2.26 never calls. That is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace kiln::test {
namespace {

class SdlGLContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The shared headless display first: it keeps Mesa's driver loaded for the life of
        // the process, so that SDL's EGL teardown does not unload it (the leak checker
        // cannot name the frames of an unloaded driver).
        sharedRenderDevice();
    }
    void TearDown() override {
        // The drawing tests share one headless context; it must be current again after ours.
        if (GLContext* shared = sharedRenderDevice().context())
            shared->makeCurrent();
    }
};

Rgba readPixel(const GLApi& gl, int x, int y) {
    unsigned char p[4] = {};
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgba{p[0], p[1], p[2], p[3]};
}

TEST_F(SdlGLContextTest, OpensAWindowOfTheSizeWithAFramebufferThatDrawsAndSwaps) {
    std::string why;
    std::unique_ptr<SdlGLContext> context = SdlGLContext::create(96, 64, "kiln test", &why);
    ASSERT_NE(context, nullptr) << why;
    EXPECT_EQ(context->windowWidth(), 96);
    EXPECT_EQ(context->windowHeight(), 64);
    EXPECT_EQ(context->width(), 96);
    EXPECT_EQ(context->height(), 64);
    EXPECT_NE(context->windowId(), 0u);
    EXPECT_EQ(context->screenFramebuffer(), 0u);
    ASSERT_TRUE(context->makeCurrent());

    const GLApi& gl = context->gl();
    gl.BindFramebuffer(GL_FRAMEBUFFER, context->screenFramebuffer());
    gl.Viewport(0, 0, context->width(), context->height());
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // Only the lower-left quarter turns green.
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(0, 0, 48, 32);
    gl.ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Disable(GL_SCISSOR_TEST);
    EXPECT_EQ(readPixel(gl, 10, 10), kGreen);
    EXPECT_EQ(readPixel(gl, 80, 50), kRed);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    context->present();
    EXPECT_FALSE(context->describe().empty());
}

TEST_F(SdlGLContextTest, RefusesAnEmptyWindowWithAReason) {
    std::string why;
    EXPECT_EQ(SdlGLContext::create(0, 64, "kiln test", &why), nullptr);
    EXPECT_NE(why.find("positive"), std::string::npos) << why;
}

}  // namespace
}  // namespace kiln::test
