// The clock a batch waits on while its final message shows. The program's
// waits in the application, its windows painting but taking no input; a test
// may put one of its own in its place.
#pragma once

#include <chrono>

namespace kestrix {

class PauseClock {
public:
    virtual ~PauseClock() = default;
    virtual void pause(std::chrono::milliseconds length) = 0;
};

// The program's: the running application's pause without input.
class ApplicationClock final : public PauseClock {
public:
    void pause(std::chrono::milliseconds length) override;
};

}  // namespace kestrix
