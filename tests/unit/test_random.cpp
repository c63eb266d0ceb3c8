// Tests of the random generator and the clock seam it is seeded through.
#include "Clock.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FixedClock final : public IClock {
public:
    std::uint32_t Milliseconds() override { return 1234; }
    std::uint64_t PerformanceCounter() override { return 0xABCDEF0012345678ull; }
};

TEST(CoreRandomTest, RandomizeTakesTheCountersLow32Bits)
{
    FixedClock Fixed;
    SetClock(&Fixed);
    EXPECT_EQ(Clock().Milliseconds(), 1234u);
    Randomize();
    EXPECT_EQ(RandSeed, 0x12345678u);
    SetClock(nullptr);
    EXPECT_NE(&Clock(), static_cast<IClock*>(&Fixed));
}

TEST(CoreRandomTest, DrawsStayInRangeAndCoverIt)
{
    const std::uint32_t Saved = RandSeed;
    RandSeed = 1;
    Random(10);
    EXPECT_EQ(RandSeed, 134775814u); // one step: seed * 134775813 + 1, modulo 2^32

    for (std::int32_t Range : {1, 2, 7, 19, 100}) {
        SCOPED_TRACE(Range);
        std::vector<int> Seen(std::size_t(Range), 0);
        for (int I = 0; I < 2000 * Range; ++I) {
            std::int32_t V = Random(Range);
            ASSERT_GE(V, 0);
            ASSERT_LT(V, Range);
            ++Seen[std::size_t(V)];
        }
        // Uniform: every value near its share of 2000 draws.
        for (int Count : Seen) {
            EXPECT_GT(Count, 1700);
            EXPECT_LT(Count, 2300);
        }
    }
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    RandSeed = Saved;
}

} // namespace
