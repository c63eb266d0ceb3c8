// The frame timer: ticks from the application's idle passes, with the lag
// count read from the clock seam.
#include "Timer.h"

#include "Clock.h"
#include "Forms.h"
#include "Host.h"

#include <limits>

TDXTimer::TDXTimer(TComponent* AOwner) : TComponent(AOwner), FApplication(::Application)
{
    FOldTime = Clock().Milliseconds();
    if (FApplication)
        FApplication->AddIdleTimer(this);
}

TDXTimer::~TDXTimer()
{
    if (FApplication)
        FApplication->RemoveIdleTimer(this);
}

void TDXTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    // Switching on restarts the clock: a pause does not reach the next tick.
    if (FEnabled)
        FOldTime = Clock().Milliseconds();
}

void TDXTimer::Idle()
{
    if (!FEnabled)
        return;
    if (ActiveOnly && FApplication && FApplication->HasHost() && !FApplication->Host().Active())
        return;
    std::uint32_t Now = Clock().Milliseconds();
    // Unsigned difference: right across the clock's wrap at 2^32.
    std::uint32_t Elapsed = Now - FOldTime;
    if (Interval > 0 && Elapsed < static_cast<std::uint32_t>(Interval))
        return;
    FOldTime = Now;
    int LagCount = Elapsed > static_cast<std::uint32_t>(std::numeric_limits<int>::max())
                       ? std::numeric_limits<int>::max()
                       : static_cast<int>(Elapsed);
    if (LagCount < 1)
        LagCount = 1;
    if (OnTimer)
        OnTimer(this, LagCount);
}
