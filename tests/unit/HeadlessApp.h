// A fresh application on the headless host, and a form set up the way the
// game's main form is, for the tests of forms, timer and display.
#pragma once

#include "Display.h"
#include "Forms.h"
#include "HeadlessHost.h"
#include "Timer.h"

#include <memory>
#include <string>
#include <vector>

// Constructing it makes Application refer to its own application, with a
// headless host (whose script clock is then the clock in force).
struct THeadlessApp {
    TApplication App;
    THeadlessHost* Host = nullptr;

    THeadlessApp()
    {
        auto Owned = std::make_unique<THeadlessHost>();
        Host = Owned.get();
        App.SetHost(std::move(Owned));
        App.Initialize();
        App.Title = "Quillmere";
    }
};

// The main form's display settings and handlers, with a log of what fires.
class TTestForm : public TDXForm {
public:
    explicit TTestForm(TComponent* AOwner) : TDXForm(AOwner)
    {
        SetCaption("Quillmere");
        SetBorderStyle(TFormBorderStyle::bsNone);
        SetClientWidth(643);
        SetClientHeight(478);
        Position = TPosition::poScreenCenter;
        KeyPreview = true;

        Timer = new TDXTimer(this);
        Timer->Interval = 0;
        Timer->ActiveOnly = false;
        Timer->OnTimer = [this](TObject*, int LagCount) { Lags.push_back(LagCount); };

        Draw = new TDXDraw(this);
        Draw->SetParent(this);
        Draw->Align = TAlign::alClient;
        Draw->AutoSize = false;
        Draw->Display.Width = 800;
        Draw->Display.Height = 600;
        Draw->Display.BitCount = 16;
        Draw->SetOptions({TDXDrawOption::doFullScreen, TDXDrawOption::doWaitVBlank, TDXDrawOption::doStretch});
        Draw->SetSurfaceWidth(562);
        Draw->SetSurfaceHeight(449);
        Draw->OnInitialize = [this](TObject*) {
            Log.push_back("OnInitialize");
            Timer->SetEnabled(true);
        };
        Draw->OnFinalize = [this](TObject*) {
            Log.push_back("OnFinalize");
            Timer->SetEnabled(false);
        };
        DoCreate();
    }

    // The full-screen switch as the game's Alt+Enter performs it.
    void Switch()
    {
        Draw->Finalize();
        if (Draw->Options().Contains(TDXDrawOption::doFullScreen)) {
            RestoreWindowPos();
            SetBorderStyle(TFormBorderStyle::bsSizeable);
            Draw->SetOptions(Draw->Options().Without(TDXDrawOption::doFullScreen));
        } else {
            StoreWindowPos();
            SetBorderStyle(TFormBorderStyle::bsNone);
            Draw->SetOptions(Draw->Options().With(TDXDrawOption::doFullScreen));
        }
        Draw->Initialize();
    }

    TDXTimer* Timer = nullptr;
    TDXDraw* Draw = nullptr;
    std::vector<std::string> Log;
    std::vector<int> Lags;
};
