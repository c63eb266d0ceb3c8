// The frame timer: a tick on the application's idle passes, with a lag count.
#pragma once

#include "Classes.h"

#include <cstdint>
#include <functional>

class TApplication;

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

    // Called by the application's idle work: while enabled (and, with
    // ActiveOnly, while the application is active) and once Interval has
    // passed, runs OnTimer with the lag count.
    void Idle();

private:
    friend class TApplication;
    // The application whose idle passes run this timer (the one in force at
    // construction); it detaches the timer when it goes first.
    TApplication* FApplication = nullptr;
    bool FEnabled = true;
    std::uint32_t FOldTime = 0;
};
