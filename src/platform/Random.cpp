// The game's one random generator: a 32-bit linear congruential generator.
#include "Random.h"

#include "Clock.h"

std::uint32_t RandSeed = 0;

void Randomize()
{
    RandSeed = static_cast<std::uint32_t>(Clock().PerformanceCounter());
}

std::int32_t Random(std::int32_t Range)
{
    RandSeed = RandSeed * 134775813u + 1u;
    if (Range <= 0)
        return 0;
    // The high 32 bits of seed x range: uniform over 0..Range-1 and using the
    // generator's better high bits rather than a modulo of its weak low ones.
    return static_cast<std::int32_t>((std::uint64_t(RandSeed) * std::uint32_t(Range)) >> 32);
}
