#include "platform/forwarding_platform.h"

#include <gtest/gtest.h>

#include "platform/headless_platform.h"

namespace quillory {
namespace {

// Counts the keys read through it and passes everything on.
class CountingPlatform : public ForwardingPlatform {
  public:
    explicit CountingPlatform(Platform& inner) : ForwardingPlatform(inner) {}
    int keysRead = 0;
    int readKey(const Screen& screen) override {
        ++keysRead;
        return ForwardingPlatform::readKey(screen);
    }
};

TEST(ForwardingPlatform, PassesEveryCallThrough) {
    HeadlessPlatform headless;
    headless.setColour(true);
    headless.setMouse(false);
    headless.setSeed(77);
    headless.keys("a");
    headless.click(3, 4);
    ForwardingPlatform front(headless);
    Screen screen;
    EXPECT_TRUE(front.hasColour());
    EXPECT_FALSE(front.hasMouse());
    EXPECT_FALSE(front.waitsInRealTime());
    EXPECT_EQ(front.clockSeed(), 77u);
    EXPECT_TRUE(front.keyWaiting());
    EXPECT_EQ(front.readKey(screen), 'a');
    EXPECT_TRUE(front.clickWaiting());
    EXPECT_EQ(front.takeClick(), (Click{3, 4}));
    const int64_t before = front.nowMs();
    front.delayMs(screen, 250);
    EXPECT_EQ(front.nowMs(), before + 250);
    front.toneOn(440);
    front.toneOff();
    ASSERT_EQ(headless.tones().size(), 2u);
    EXPECT_EQ(headless.tones()[0].hertz, 440);
    EXPECT_EQ(headless.tones()[1].hertz, 0);
}

// Made from another forwarding platform, one stands in front of it rather than copying it
// and passing it by.
TEST(ForwardingPlatform, InFrontOfAnotherPassesThroughIt) {
    HeadlessPlatform headless;
    headless.keys("xy");
    CountingPlatform inner(headless);
    ForwardingPlatform outer(inner);
    Screen screen;
    EXPECT_EQ(outer.readKey(screen), 'x');
    EXPECT_EQ(outer.readKey(screen), 'y');
    EXPECT_EQ(inner.keysRead, 2);
}

}  // namespace
}  // namespace quillory
