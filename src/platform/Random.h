// The game's one random generator (a 32-bit linear congruential generator).
#pragma once

#include <cstdint>

// The generator's state; 0 until Randomize or an explicit seed.
extern std::uint32_t RandSeed;

// Seeds the generator from the low 32 bits of the clock's performance counter.
void Randomize();

// A whole number from 0 to Range - 1, uniformly drawn; 0 when Range <= 0.
std::int32_t Random(std::int32_t Range);
