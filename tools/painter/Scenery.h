// The winter scene: the play background, the three snowbanks, the title
// screen and the hit-flash strips.
#pragma once

#include "Raster.h"

namespace Art {

// The play background, 640 x 330, opaque.
Paint::Canvas Background();

// The snow line of bank k (1, 2, 3: the files sloy1..3) at x, in the bank's
// own picture: snow below it, transparent above.
float SnowLine(int Bank, float X);

// Bank k, 640 x 300, with coverage: exactly opaque below the snow line and
// empty above it (the game keys the empty part out as black).
Paint::Canvas Bank(int Bank);

// The title screen, 640 x 480, opaque.
Paint::Canvas TitleScreen();

// A hit-flash strip, 640 x 50: the part of Scene (a 640 x 480 play scene)
// that it covers, glowing red, strongest at the screen edge it stands on.
Paint::Canvas HitStrip(const Paint::Canvas& Scene, bool Top);

// Draws a fir tree standing at (X, BaseY), Height tall; Haze 0 is a near
// tree, 1 one lost in the distance (drawn in HazeColour).
void DrawFir(Paint::Canvas& Target, float X, float BaseY, float Height, Paint::Rng& Random, float Haze,
             Paint::Color HazeColour);

} // namespace Art
