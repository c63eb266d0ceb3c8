// The walking figures: three kinds, ten frames each (1-5 walking, 6-10
// knocked over backwards and lying in the snow).
#pragma once

#include "Raster.h"

namespace Art {

// Kind 1 is a kid in a red coat and a bobble hat, kind 2 a big bearded man in
// a thick brown coat (the one that takes five hits), kind 3 the thrower in
// green, who raises a snowball around frame 3. The picture is
// Geometry::FigureWidth x FigureHeight with coverage; the figure's centre
// line is x 30 and its legs start at Geometry::LegTop.
Paint::Canvas Figure(int Kind, int Frame);

} // namespace Art
