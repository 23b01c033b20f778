#pragma once

// One headless GL device for the whole test program, made on first use (its renderer becomes
// the current one, which render textures draw through) and destroyed after the last test.

namespace kiln {
class RenderDevice;
}

namespace frontend_test {

kiln::RenderDevice& sharedRenderDevice();

}  // namespace frontend_test
