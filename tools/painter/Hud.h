// The small pictures over the scene: the pointer, the snowballs, the score
// and lives panels, the heart and the menu buttons.
#pragma once

#include "Raster.h"

#include <string>

namespace Art {

// The mouse pointer, 45 x 45: a white ring with a cross, outlined in black,
// centred on pixel (23, 23), which the game puts under the mouse.
Paint::Canvas MousePointer();

// A shaded snowball of exactly Diameter opaque pixels across (in every
// direction through its centre) in a Size x Size square; its coverage is
// exactly 0 or 1.
Paint::Canvas Snowball(int Size, int Diameter);

// The score panel, 180 x 60: the game writes the score at (65, 25) in it.
Paint::Canvas ScorePanel();
// The lives panel, 180 x 60: the hearts go at (12 + 12 (i - 1), 19), 33 x 33.
Paint::Canvas LivesPanel();
// One life, 33 x 33, a red heart over white.
Paint::Canvas Heart();

// A menu button, 200 x 50, standing on Backdrop at (X, Y): white with a blue
// border, or a red one when highlighted.
Paint::Canvas MenuButton(const std::string& Caption, bool Highlighted, const Paint::Canvas& Backdrop, int X,
                         int Y);

} // namespace Art
