// Pictures made in code and a recorder of drawn pictures, for the image-list
// and sprite-engine tests.
#pragma once

#include "Pictures.h"
#include "Surface.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A picture made in code: 0x00RRGGBB pixels, top row first.
class TTestPicture : public TGraphic {
public:
    TTestPicture(int W, int H, std::vector<std::uint32_t> Pixels, std::vector<TRGBQuad> Palette = {})
    {
        SetPixels(W, H, std::move(Pixels), std::move(Palette));
    }
    void LoadFromBytes(std::span<const std::uint8_t>) override {}
};

// Keeps the pictures drawn, in order.
struct TDrawLog : IDrawRecorder {
    struct Entry {
        std::string Name;
        int X, Y;
    };
    std::vector<Entry> Draws;
    void RecordFill(std::uint32_t) override {}
    void RecordDraw(const std::string& Name, int X, int Y) override { Draws.push_back({Name, X, Y}); }
    void RecordText(int, int, TColor, const std::string&) override {}
    void RecordFlip() override {}
    std::vector<std::string> Names() const
    {
        std::vector<std::string> Result;
        for (const Entry& E : Draws)
            Result.push_back(E.Name);
        return Result;
    }
};
