// The clock seam and the system clock behind it.
#include "Clock.h"

#include <SDL.h>

namespace {

// SDL's tick and performance counters; both work without SDL_Init.
class TSystemClock final : public IClock {
public:
    std::uint32_t Milliseconds() override { return SDL_GetTicks(); }
    std::uint64_t PerformanceCounter() override { return SDL_GetPerformanceCounter(); }
};

TSystemClock SystemClock;
IClock* CurrentClock = nullptr;

} // namespace

IClock& Clock()
{
    return CurrentClock ? *CurrentClock : SystemClock;
}

void SetClock(IClock* NewClock)
{
    CurrentClock = NewClock;
}
