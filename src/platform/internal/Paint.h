// Painting of the form's controls (panels, shapes, labels, edit boxes,
// buttons) in the form's client pixels, over whatever the display shows.
#pragma once

#include "Graphics.h"

#include <cstdint>

struct SDL_Surface;
class TControl;
class TCustomForm;
class TDirectDrawSurface;
class TEdit;

namespace Paint {

// The caret of a focused edit box shows for this long, then hides for as long.
constexpr std::uint32_t CaretBlinkMs = 500;

// Whether the caret shows at Ms milliseconds after its blinking (re)started.
constexpr bool CaretPhaseOn(std::uint32_t Ms)
{
    return (Ms / CaretBlinkMs) % 2 == 0;
}

// The rectangle in the form's client pixels that the form's visible controls
// cover, display controls left out (they show the presented frame); empty
// (zero width) when no such control is visible.
TRect OverlayBounds(const TCustomForm& Form);

// Paints the form's visible controls, display controls left out, onto Target
// (any pixel format), with the form's client pixel (OriginX, OriginY) at
// Target's (0, 0). Graphic controls (shapes, labels) come first in child
// order, then windowed controls in child order, each with its own children,
// as child windows stand over what their parent paints. A focused edit box
// shows its caret when CaretOn. Nothing outside the controls is touched.
void PaintForm(const TCustomForm& Form, SDL_Surface* Target, int OriginX, int OriginY, bool CaretOn);

// Paints one control and its visible children with the control's top-left
// corner at (X, Y) of Target, clipped to the control's rectangle. Nothing is
// painted for an invisible control.
void PaintControl(const TControl& Control, SDL_Surface* Target, int X, int Y, bool CaretOn);
// The same onto a drawing surface (for tests).
void PaintControl(const TControl& Control, TDirectDrawSurface& Target, int X, int Y, bool CaretOn);

// The edit box's text layout: where its text starts (X of the first
// character, scrolled so that the caret stays inside the box) and the top of
// its text, in the box's own pixels.
struct TEditLayout {
    int TextX = 0;
    int TextY = 0;
    int CaretX = 0;
    int LineHeight = 0;
    TRect Inner; // inside the border, where text may show
};
TEditLayout LayoutOf(const TEdit& Edit);

// The caret position (in characters) nearest to the box's pixel column X.
int CharacterAt(const TEdit& Edit, int X);

} // namespace Paint
