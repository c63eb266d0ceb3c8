// Where the virtual full-screen picture stands in a window, and how a point of
// the window maps into the virtual screen.
#pragma once

#include "Graphics.h"

#include <algorithm>

namespace HostGeometry {

// The largest rectangle of the virtual screen's aspect ratio that fits an
// area of AreaWidth x AreaHeight, centred in it (black bars beside or above).
constexpr TRect FitRect(int AreaWidth, int AreaHeight, int VirtualWidth, int VirtualHeight)
{
    if (AreaWidth <= 0 || AreaHeight <= 0 || VirtualWidth <= 0 || VirtualHeight <= 0)
        return TRect{0, 0, 0, 0};
    // Compared in 64 bits: area and virtual sizes multiplied.
    long long Wide = static_cast<long long>(AreaWidth) * VirtualHeight;
    long long Tall = static_cast<long long>(AreaHeight) * VirtualWidth;
    int Width = AreaWidth;
    int Height = AreaHeight;
    if (Wide > Tall)
        Width = static_cast<int>((static_cast<long long>(AreaHeight) * VirtualWidth + VirtualHeight / 2) / VirtualHeight);
    else if (Wide < Tall)
        Height = static_cast<int>((static_cast<long long>(AreaWidth) * VirtualHeight + VirtualWidth / 2) / VirtualWidth);
    int Left = (AreaWidth - Width) / 2;
    int Top = (AreaHeight - Height) / 2;
    return TRect{Left, Top, Left + Width, Top + Height};
}

// The virtual-screen pixel under the area's point (X, Y) when the virtual
// screen is shown in Fit. Points on the bars give the nearest edge pixel, as
// a pointer cannot leave a real screen.
inline TPoint AreaToVirtual(const TRect& Fit, int VirtualWidth, int VirtualHeight, int X, int Y)
{
    if (Fit.Width() <= 0 || Fit.Height() <= 0)
        return TPoint{0, 0};
    int InX = std::clamp(X - Fit.Left, 0, Fit.Width() - 1);
    int InY = std::clamp(Y - Fit.Top, 0, Fit.Height() - 1);
    return TPoint{static_cast<int>(static_cast<long long>(InX) * VirtualWidth / Fit.Width()),
                  static_cast<int>(static_cast<long long>(InY) * VirtualHeight / Fit.Height())};
}

} // namespace HostGeometry
