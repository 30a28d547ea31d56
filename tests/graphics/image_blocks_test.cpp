#include <gtest/gtest.h>

#include <vector>

#include "displaykit/graphics/graphics.h"
#include "displaykit/graphics/machine.h"
#include "support/test_support.h"

namespace {

// Blocks whose 16-bit corners lie far off the screen: wider or taller than 32767 pixels, up to
// the whole 16-bit range. Their size must survive the buffer's header, or nothing comes back.
TEST(ImageBlocksTest, BlocksBeyond32767PixelsRestoreExactly) {
  const struct {
    int16_t x1, y1, x2, y2;
  } cases[] = {
      {-11296, 0, 24688, 0},       // 35985 wide
      {-32768, 5, 32767, 5},       // the whole 16-bit range: 65536 wide
      {100, -32768, 100, 32767},   // 65536 high
      {0, 0, 32767, 0},            // 32768 wide
  };
  for (const auto& c : cases) {
    OpenTestScreen(InstalledAdapter::Ega, 3, 1);
    SetDrawColour(9);
    DrawLine(0, 0, 639, 349);
    DrawLine(0, 5, 639, 5);
    DrawLine(100, 0, 100, 349);
    const std::string before = ScreenRegion(0, 0, 640, 350);
    std::vector<uint8_t> buffer(static_cast<size_t>(ImageBytes(c.x1, c.y1, c.x2, c.y2)));
    SaveImage(c.x1, c.y1, c.x2, c.y2, buffer.data());
    int16_t kind = 3, mode = 1;
    OpenGraphics(kind, mode);  // clears the screen
    RestoreImage(c.x1 < c.x2 ? c.x1 : c.x2, c.y1 < c.y2 ? c.y1 : c.y2, buffer.data(), 0);
    // Only the block's own pixels come back; outside it the screen stays clear.
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
        const char want = inside ? before[static_cast<size_t>(y) * 641 + x] : '.';
        ASSERT_EQ(ScreenRegion(x, y, 1, 1)[0], want) << "block " << c.x1 << "," << c.y1 << " pixel " << x << "," << y;
      }
    }
  }
}

}  // namespace
