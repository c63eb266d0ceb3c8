// Where things stand in the play scene: the figure's size, the snowbanks'
// places and snow lines, and the rows the figures walk in.
//
// The game draws the banks sloy3, sloy2 and sloy1 with their top edges at
// screen y 80, 130 and 180, and a figure with its top-left corner at (X, Y).
// Figures walk with Y in their row's band: 120-139 (behind sloy3), 140-159
// (in front of sloy3, behind sloy2) and 180-199 (in front of sloy2, behind
// sloy1). Each bank's snow line lies 85 pixels below the top of its row's
// band, give or take the drift's undulation: a figure at the top of the band
// shows down to y 90 of its picture (the coat, never the legs, which start at
// 96), one at the bottom of the band still shows its head, shoulders and
// chest (down to y 61).
#pragma once

namespace Geometry {

constexpr int FigureWidth = 60;
constexpr int FigureHeight = 120;
// Where the thrown ball starts, relative to the figure's top-left corner.
constexpr int ThrowX = 29;
constexpr int ThrowY = 80;
// The top of the legs in the figure's picture; the bank must hide them.
constexpr int LegTop = 96;

constexpr int BankWidth = 640;
constexpr int BankHeight = 300;
constexpr int SceneHeight = 480;
constexpr int BackgroundHeight = 330;

// Bank k = 1, 2, 3 is the file sloyk.bmp; index by k - 1.
constexpr int BankScreenTop[3] = {180, 130, 80};
// The row whose figures stand just behind bank k.
constexpr int RowBehindBank[3] = {3, 2, 1};
// Row r = 1, 2, 3, index r - 1: the band of the figures' Y.
constexpr int RowBandTop[3] = {120, 140, 180};
constexpr int RowBandBottom[3] = {139, 159, 199};

constexpr int SnowLineBelowBandTop = 85;
// The drift's snow line stays within this many pixels of its mean.
constexpr float SnowLineSwing = 5.0f;

// The mean snow line of bank k on the screen and in its own picture.
constexpr int SnowLineScreen(int Bank) { return RowBandTop[RowBehindBank[Bank - 1] - 1] + SnowLineBelowBandTop; }
constexpr int SnowLineLocal(int Bank) { return SnowLineScreen(Bank) - BankScreenTop[Bank - 1]; }

static_assert(SnowLineScreen(3) - SnowLineSwing >= RowBandBottom[0] + 61 - 0.01f);
static_assert(SnowLineScreen(3) + SnowLineSwing <= RowBandTop[0] + LegTop - 6);
// The nearest bank closes the scene down to the bottom edge, and the banks
// together cover the play background from the first snow line down.
static_assert(BankScreenTop[0] + BankHeight == SceneHeight);
static_assert(SnowLineScreen(3) < BackgroundHeight);

} // namespace Geometry
