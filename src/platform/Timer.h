// The frame timer: a tick on the application's idle passes, with a lag count.
#pragma once

#include "Classes.h"

#include <cstdint>
#include <functional>

using TDXTimerEvent = std::function<void(TObject* Sender, int LagCount)>;

class TDXTimer : public TComponent {
public:
    // Created enabled: its clock starts at construction.
    explicit TDXTimer(TComponent* AOwner);
    ~TDXTimer() override;

    // 0: a tick on every idle pass of the message loop.
    int Interval = 1000;
    // False: ticks go on while the application is inactive.
    bool ActiveOnly = true;

    bool Enabled() const noexcept { return FEnabled; }
    // Setting the value it has changes nothing; switching on restarts the
    // clock, so the next lag count is measured from that moment.
    void SetEnabled(bool Value);

    // Receives the lag count: whole milliseconds of the clock since the
    // previous tick, at least 1, with no upper limit.
    TDXTimerEvent OnTimer;

    // Called by the application's idle work.
    void Idle();

private:
    bool FEnabled = true;
    std::uint32_t FOldTime = 0;
};
