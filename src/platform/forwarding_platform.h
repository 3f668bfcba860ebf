#pragma once
#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace quillory {

// A platform in front of another one that passes every call through: a platform that
// records, answers or watches some of the calls derives from it and overrides only those.
class ForwardingPlatform : public Platform {
  public:
    explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}
    // In front of another forwarding platform: it is chosen over a copy, which would stand
    // in front of what that one stands in front of and pass it by. No copies.
    explicit ForwardingPlatform(ForwardingPlatform& inner) : inner_(inner) {}
    ForwardingPlatform(const ForwardingPlatform&) = delete;
    ForwardingPlatform& operator=(const ForwardingPlatform&) = delete;

    void present(const Screen& screen) override { inner_.present(screen); }
    bool waitForInput(const Screen& screen, int ms) override {
        return inner_.waitForInput(screen, ms);
    }
    void delayMs(const Screen& screen, int ms) override { inner_.delayMs(screen, ms); }
    bool keyWaiting() override { return inner_.keyWaiting(); }
    int readKey(const Screen& screen) override { return inner_.readKey(screen); }
    bool clickWaiting() override { return inner_.clickWaiting(); }
    std::optional<Click> takeClick() override { return inner_.takeClick(); }
    int64_t nowMs() override { return inner_.nowMs(); }
    uint64_t clockSeed() override { return inner_.clockSeed(); }
    void toneOn(int hertz) override { inner_.toneOn(hertz); }
    void toneOff() override { inner_.toneOff(); }
    bool hasColour() override { return inner_.hasColour(); }
    bool hasMouse() override { return inner_.hasMouse(); }
    bool waitsInRealTime() override { return inner_.waitsInRealTime(); }

  protected:
    // The platform behind this one.
    Platform& inner_;
};

}  // namespace quillory
