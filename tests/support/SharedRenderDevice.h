#pragma once

// One headless GL device for the whole test program, made on first use (its renderer becomes
// the current one, which render textures draw through) and destroyed after the last test, while
// the texture machinery still exists. Built into the tests' support library.
//
//   void SetUp() override {
//       SceneFixture::SetUp();
//       if (!kiln::test::requireSharedGL())
//           return;                               // the test is failed or skipped
//       kiln::test::drawWithSharedDevice(*director());
//   }

namespace kiln {
class Director;
class RenderDevice;
}  // namespace kiln

namespace kiln::test {

kiln::RenderDevice& sharedRenderDevice();

// Whether the shared device has GL. Without it the current test fails, or is skipped when the
// environment sets KILN_ALLOW_NO_GL=1; call it from SetUp and return when it is false.
[[nodiscard]] bool requireSharedGL();

// Draws `director`'s frames through the shared device: the 768 x 1024 design space as the
// screen projection, every colour channel written. The device must have GL.
void drawWithSharedDevice(kiln::Director& director);

}  // namespace kiln::test
