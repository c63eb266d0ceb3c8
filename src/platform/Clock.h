// The clock seam: SDL's millisecond ticks in the game, a script's clock in tests.
#pragma once

#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since some fixed start; wraps after 2^32.
    virtual std::uint32_t Milliseconds() = 0;
    // A high-resolution counter; only its low 32 bits seed the random generator.
    virtual std::uint64_t PerformanceCounter() = 0;
};

// The clock in force: the system clock unless SetClock replaced it.
IClock& Clock();
// Replaces the clock in force (nullptr restores the system clock). The caller
// keeps ownership and must keep the clock alive while it is in force.
void SetClock(IClock* NewClock);
