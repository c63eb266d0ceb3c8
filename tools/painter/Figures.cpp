// The walking figures: a kid, a big bearded man and a thrower, each in a
// five-frame walk and a five-frame fall backwards into the snow.
#include "Figures.h"

#include "Geometry.h"

#include <cmath>

using namespace Paint;

namespace Art {

namespace {

// Rounded to float, which is enough here: it only feeds the phase of the walk.
constexpr float Pi = 3.14159265f;
// The x of the figure's middle line. The head, coat, arms and legs are placed as offsets from it,
// and TipBack narrows the picture towards it. The strips that cut out the hem, belt and chest
// stripe run from 0 to 60, so they reach equally far on both sides; moving Cx means changing them
// too.
constexpr float Cx = 30.0f;
// The outline of every part: a dark plum, never black.
constexpr Color Outline = Rgb(44, 30, 52);
constexpr float OutlineWidth = 1.15f;

// Smile is the default of Pose and stays on through the walk; the other two come from the Falls
// table.
enum class Expression { Smile, Surprised, Dazed };

// The measurements and colours that tell one figure from another. LookOf fills the fields by
// position, and thirteen of them in a row are colours, so a new or moved field shifts the later
// values without a compile error unless the three tables change with it.
struct Look {
    Color Coat, CoatDark, Trim, TrimDark, Mitten, Pants, Boot, Skin, Hat, HatDark, HatTrim, Scarf, ScarfDark;
    float Shoulder; // half width of the coat at the shoulders
    float Hem;      // half width at the hem
    float HeadR;
    // The y of the head's centre before Pose::Bob is added.
    float HeadY;
    float ArmR;
    float LegR;
    // Joint to joint: shoulder to elbow, then elbow to hand. The mitten reaches beyond the hand.
    float UpperArm, LowerArm;
};

// Kinds 1 and 2 are matched, and any other value gets the thrower's look, in line with the final
// else branches of DrawCoat and DrawHat. The tables are static, so the returned reference stays
// valid.
const Look& LookOf(int Kind)
{
    static const Look Kid{Rgb(220, 50, 56),  Rgb(150, 24, 40),   Rgb(250, 246, 238), Rgb(200, 196, 200),
                          Rgb(58, 118, 214), Rgb(52, 62, 116),   Rgb(86, 54, 40),    Rgb(255, 214, 184),
                          Rgb(58, 118, 214), Rgb(32, 70, 150),   Rgb(250, 250, 255), Rgb(250, 200, 60),
                          Rgb(214, 150, 30), 12.5f,              16.0f,              11.5f,
                          30.5f,             3.9f,               4.6f,               14.0f,
                          13.0f};
    // The black scarf entries only fill their places: DrawHead gives Kind 2 a fur collar and a
    // beard instead of calling DrawScarf.
    static const Look Big{Rgb(156, 96, 50),  Rgb(98, 56, 30),    Rgb(104, 80, 64),   Rgb(66, 48, 40),
                          Rgb(196, 52, 48),  Rgb(70, 72, 86),    Rgb(60, 44, 40),    Rgb(250, 200, 166),
                          Rgb(140, 104, 74), Rgb(92, 66, 48),    Rgb(104, 80, 64),   Rgb(0, 0, 0),
                          Rgb(0, 0, 0),      17.5f,              21.0f,              12.8f,
                          29.5f,             5.4f,               5.8f,               15.0f,
                          14.0f};
    static const Look Thrower{Rgb(62, 156, 80),  Rgb(28, 96, 54),    Rgb(252, 212, 70),  Rgb(206, 160, 30),
                              Rgb(212, 56, 52),  Rgb(104, 78, 60),   Rgb(72, 50, 40),    Rgb(246, 206, 170),
                              Rgb(58, 150, 78),  Rgb(26, 96, 52),    Rgb(252, 212, 70),  Rgb(242, 132, 44),
                              Rgb(196, 86, 24),  13.5f,              17.0f,              11.8f,
                              30.5f,             4.2f,               4.8f,               14.5f,
                              13.5f};
    return Kind == 1 ? Kid : Kind == 2 ? Big : Thrower;
}

// Both angles are in radians and mirrored by side, so equal values on the left and right give a
// symmetrical pose. The forearm's direction is Angle + Bend, which means a negative Bend brings
// the hand in towards the chest.
struct Arm {
    float Angle = 0.15f; // from straight down, positive away from the body
    float Bend = 0.1f;   // of the elbow, the same way
    bool Ball = false;
};

// What changes from frame to frame, while Look holds what stays fixed for a kind. Y grows
// downwards, so a negative Bob raises the body. In the foot arrays index 0 is the left foot in the
// picture and 1 the right.
struct Pose {
    float Bob = 0;
    float HeadTilt = 0;
    Arm Left, Right; // left and right as seen in the picture
    float FootLift[2] = {0, 0};
    float FootShift[2] = {0, 0};
    Expression Face = Expression::Smile;
    // Moves the hat relative to the head; it stays zero in the walk and grows during the fall.
    Vec2 HatShift{0, 0};
    float HatTurn = 0;
};

void Part(Canvas& C, const Shape& S, const Brush& B)
{
    C.FillOutlined(S, B, Outline, OutlineWidth);
}

void Part(Canvas& C, const Shape& S, Color Col)
{
    C.FillOutlined(S, Solid(Col), Outline, OutlineWidth);
}

// Light falls from the upper left: a part is lighter on its left side.
Brush Cloth(Color Light, Color Dark, float X0, float X1)
{
    return Linear({X0, 0}, Shade(Light, 0.1f), {X1, 0}, Dark);
}

Shape Trapezoid(float Top, float HalfTop, float Bottom, float HalfBottom, float Round)
{
    return Grow(Polygon({{Cx - HalfTop + Round, Top + Round},
                         {Cx + HalfTop - Round, Top + Round},
                         {Cx + HalfBottom - Round, Bottom - Round},
                         {Cx - HalfBottom + Round, Bottom - Round}}),
                Round);
}

// A unit vector for a limb. Angle 0 gives (0, 1), straight down; about 1.57 points outwards to the
// given Side, which is -1 or 1; about 3.14 points straight up.
Vec2 Direction(float Angle, float Side)
{
    return {std::sin(Angle) * Side, std::cos(Angle)};
}

void DrawSnowballInHand(Canvas& C, Vec2 At)
{
    C.FillOutlined(Circle(At, 5.2f), Radial({At.x - 1.5f, At.y - 1.8f}, 7, Rgb(255, 255, 255), Rgb(176, 196, 230)),
                   Rgb(60, 76, 120), 1.2f);
}

// Builds the arm from the shoulder outwards, each joint starting from the one before. For the
// thrower's frame 2, Angle 0.35 and Bend -1.2 put the elbow near x = 45.3, and the forearm at
// -0.85 brings the hand back to about 35.1, in front of the chest.
void DrawArm(Canvas& C, const Look& L, const Arm& A, float Side, float Bob)
{
    // Set 3.2 inside the coat's edge, so that the sleeve grows out of the coat instead of hanging
    // beside it.
    Vec2 Shoulder{Cx + Side * (L.Shoulder - 3.2f), 47.5f + Bob};
    Vec2 Elbow = Shoulder + Direction(A.Angle, Side) * L.UpperArm;
    Vec2 Hand = Elbow + Direction(A.Angle + A.Bend, Side) * L.LowerArm;
    // The gradient spans the whole figure rather than one sleeve, so the right arm comes out
    // darker than the left, as the light asks.
    Brush Sleeve = Cloth(L.Coat, L.CoatDark, Cx - 20, Cx + 20);
    // The two halves are joined before drawing; drawn one by one, an outline would cut across the
    // elbow.
    Part(C, Union(Capsule(Shoulder, Elbow, L.ArmR, L.ArmR * 0.95f), Capsule(Elbow, Hand, L.ArmR * 0.95f, L.ArmR * 0.9f)),
         Sleeve);
    Vec2 Dir = Direction(A.Angle + A.Bend, Side);
    // The cuff is a little wider than the sleeve and covers its end; the mitten drawn next
    // overlaps the cuff in turn.
    Part(C, Capsule(Hand - Dir * 1.2f, Hand + Dir * 0.8f, L.ArmR + 0.6f, L.ArmR + 0.6f), Cloth(L.Trim, L.TrimDark, Hand.x - 5, Hand.x + 5));
    Vec2 Mitt = Hand + Dir * 4.2f;
    float Mr = L.ArmR + 0.7f;
    Part(C, Circle(Mitt, Mr), Radial({Mitt.x - 1.5f, Mitt.y - 1.5f}, Mr * 1.6f, Shade(L.Mitten, 0.25f), Shade(L.Mitten, -0.25f)));
    // The thumb points forward, to the body's side.
    Vec2 Thumb = Mitt + Vec2{-Side * Mr * 0.75f, -Mr * 0.2f};
    Part(C, Circle(Thumb, Mr * 0.45f), Shade(L.Mitten, 0.1f));
    if (A.Ball)
        DrawSnowballInHand(C, Mitt + Dir * 3.0f);
}

// The hips follow Bob but the ankles don't, so the body rises and sinks over feet that move only
// by their own lift and shift.
void DrawLegs(Canvas& C, const Look& L, const Pose& P)
{
    for (int I = 0; I < 2; ++I) {
        float Side = I == 0 ? -1.0f : 1.0f;
        // Five pixels above the coat's lower edge, which DrawCoat puts at LegTop + 1. The coat is
        // drawn later and hides the rounded tops of the legs.
        Vec2 Hip{Cx + Side * (L.Hem * 0.42f), float(Geometry::LegTop) - 4 + P.Bob};
        Vec2 Ankle{Cx + Side * (L.Hem * 0.45f) + P.FootShift[I], 111.5f - P.FootLift[I]};
        Part(C, Capsule(Hip, Ankle, L.LegR, L.LegR * 0.9f), Cloth(L.Pants, Shade(L.Pants, -0.35f), Cx - 12, Cx + 12));
        Part(C, RoundRect(Ankle.x - 6.0f + Side * 0.5f, Ankle.y - 2.5f, Ankle.x + 6.0f + Side * 2.0f, Ankle.y + 6.0f, 3.2f),
             Cloth(L.Boot, Shade(L.Boot, -0.3f), Ankle.x - 6, Ankle.x + 6));
    }
}

// Details are placed at fixed heights plus Bob, so they travel with the cloth. Bands across the
// coat are cut from the same trapezoid as the coat itself, which makes their ends follow its
// sloping sides; a change to the coat's shape has to be made in each of these calls.
void DrawCoat(Canvas& C, const Look& L, int Kind, float Bob)
{
    float Top = 40.0f + Bob, Bottom = float(Geometry::LegTop) + 1.0f + Bob;
    Shape Coat = Trapezoid(Top, L.Shoulder, Bottom, L.Hem, 5.0f);
    Part(C, Coat, Cloth(L.Coat, L.CoatDark, Cx - L.Hem, Cx + L.Hem));
    // A band of trim along the hem.
    Shape Hem = Intersect(Trapezoid(Top, L.Shoulder, Bottom, L.Hem, 5.0f),
                          RoundRect(0, Bottom - (Kind == 2 ? 6.5f : 4.5f), 60, Bottom + 2, 0));
    Part(C, Hem, Cloth(L.Trim, L.TrimDark, Cx - L.Hem, Cx + L.Hem));
    if (Kind == 1) {
        // Toggle buttons and a pocket.
        for (int I = 0; I < 3; ++I)
            Part(C, RoundRect(Cx - 3.2f, 55.0f + Bob + 11.0f * I, Cx + 3.2f, 58.0f + Bob + 11.0f * I, 1.5f), L.Trim);
        C.Fill(RoundRect(Cx + 5.5f, 76 + Bob, Cx + 12.5f, 77.2f + Bob, 0.6f), Shade(L.CoatDark, -0.1f));
    } else if (Kind == 2) {
        // A thick belt with a brass buckle, buttons above it.
        Shape Belt = Intersect(Trapezoid(Top, L.Shoulder, Bottom, L.Hem, 5.0f), RoundRect(0, 74 + Bob, 60, 80.5f + Bob, 0));
        Part(C, Belt, Rgb(58, 42, 36));
        Part(C, RoundRect(Cx - 4.5f, 73.2f + Bob, Cx + 4.5f, 81.3f + Bob, 1.5f), Rgb(230, 184, 70));
        C.Fill(RoundRect(Cx - 2, 75.8f + Bob, Cx + 2, 78.7f + Bob, 0.8f), Rgb(58, 42, 36));
        for (int I = 0; I < 2; ++I)
            Part(C, Circle({Cx, 62.0f + Bob + 7.0f * I}, 1.6f), Rgb(230, 184, 70));
        for (int I = 0; I < 2; ++I)
            Part(C, Circle({Cx, 86.0f + Bob + 5.0f * I}, 1.5f), Rgb(230, 184, 70));
    } else {
        // A zip down the front and a stripe across the chest.
        Shape Stripe = Intersect(Trapezoid(Top, L.Shoulder, Bottom, L.Hem, 5.0f), RoundRect(0, 60 + Bob, 60, 64 + Bob, 0));
        C.Fill(Stripe, Cloth(L.Trim, L.TrimDark, Cx - L.Hem, Cx + L.Hem));
        C.Fill(RoundRect(Cx - 0.7f, 46 + Bob, Cx + 0.7f, Bottom - 5, 0.5f), Shade(L.CoatDark, -0.2f));
        C.Fill(RoundRect(Cx - 1.6f, 50 + Bob, Cx + 1.6f, 54 + Bob, 0.8f), Rgb(220, 220, 230));
    }
}

// H is the centre of the head, and all features are offsets from it. DrawHead's tilt is already in
// force, so nothing here has to account for it.
void DrawFace(Canvas& C, int Kind, Expression E, Vec2 H)
{
    const Color Eye = Rgb(46, 32, 56);
    float Ey = H.y + (Kind == 2 ? -0.5f : 0.8f);
    for (float S : {-1.0f, 1.0f}) {
        Vec2 At{H.x + S * 4.4f, Ey};
        if (E == Expression::Smile) {
            C.Fill(Ellipse(At, 1.5f, 1.9f), Eye);
            C.Fill(Circle({At.x + 0.5f, At.y - 0.7f}, 0.55f), Rgb(255, 255, 255));
        } else if (E == Expression::Surprised) {
            C.FillOutlined(Ellipse(At, 2.3f, 2.7f), Rgb(255, 255, 255), Eye, 0.9f);
            C.Fill(Circle({At.x, At.y + 0.3f}, 1.1f), Eye);
        } else {
            // Dazed: eyes squeezed shut into little crosses.
            C.Fill(Capsule({At.x - 1.8f, At.y - 1.8f}, {At.x + 1.8f, At.y + 1.8f}, 0.6f, 0.6f), Eye);
            C.Fill(Capsule({At.x - 1.8f, At.y + 1.8f}, {At.x + 1.8f, At.y - 1.8f}, 0.6f, 0.6f), Eye);
        }
        // No rosy cheeks for Kind 2, whose beard fills that part of the face.
        if (Kind != 2)
            C.Fill(Ellipse({H.x + S * 7.0f, H.y + 5.0f}, 2.4f, 1.6f), Rgb(244, 110, 120, 0.55f));
    }
    // Nose.
    C.Fill(Circle({H.x + 0.3f, H.y + 3.6f}, Kind == 2 ? 2.6f : 1.6f), Shade(Rgb(238, 140, 124), Kind == 2 ? -0.05f : 0.0f));
    C.Fill(Circle({H.x - 0.4f, H.y + 3.0f}, 0.6f), Rgb(255, 236, 226, 0.8f));
    if (Kind == 2)
        return; // the beard covers the mouth
    const Color Mouth = Rgb(150, 40, 56);
    if (E == Expression::Surprised)
        C.Fill(Ellipse({H.x, H.y + 7.5f}, 1.8f, 2.2f), Mouth);
    else if (E == Expression::Smile)
        C.Fill(Intersect(Subtract(Circle({H.x, H.y + 4.8f}, 3.4f), Circle({H.x, H.y + 3.6f}, 3.2f)),
                         RoundRect(H.x - 5, H.y + 5.5f, H.x + 5, H.y + 10, 0)),
               Mouth);
    else
        C.Fill(Capsule({H.x - 2.0f, H.y + 7.8f}, {H.x + 2.0f, H.y + 7.2f}, 0.7f, 0.7f), Mouth);
}

// Has to follow DrawFace, because it covers part of what that draws: the beard and moustache
// overlap the nose, which is therefore painted again near the end.
void DrawBeard(Canvas& C, Vec2 H, Expression E)
{
    const Color Beard = Rgb(236, 236, 242), BeardDark = Rgb(166, 170, 192);
    // From here on the variable hides the type of the same name until the function ends.
    Shape Shape = Union(Ellipse({H.x, H.y + 10.5f}, 12.0f, 10.5f), Circle({H.x, H.y + 17.5f}, 7.5f));
    // Cuts the beard's top into a hollow that reaches down to H.y + 3.5 in the middle, leaving the
    // eyes free.
    Shape = Subtract(std::move(Shape), Ellipse({H.x, H.y - 1.5f}, 10.5f, 5.0f));
    Part(C, Shape, Linear({H.x - 10, H.y}, Shade(Beard, 0.15f), {H.x + 10, H.y + 22}, BeardDark));
    // Curls drawn into the beard, and a moustache under the nose.
    for (auto [Dx, Dy] : {std::pair{-6.0f, 11.0f}, {5.5f, 12.0f}, {-1.0f, 17.0f}, {3.0f, 21.0f}, {-4.0f, 20.0f}})
        C.Fill(Subtract(Circle({H.x + Dx, H.y + Dy}, 2.2f), Circle({H.x + Dx + 0.6f, H.y + Dy - 0.8f}, 2.0f)), BeardDark);
    // DrawFace returns before the mouth for this figure, so the open mouth is drawn here, on top
    // of the beard and before the moustache, which just touches its upper edge.
    if (E == Expression::Surprised)
        C.Fill(Ellipse({H.x, H.y + 9.5f}, 2.0f, 2.4f), Rgb(120, 30, 44));
    Part(C, Union(Ellipse({H.x - 4.2f, H.y + 6.3f}, 4.8f, 2.2f), Ellipse({H.x + 4.2f, H.y + 6.3f}, 4.8f, 2.2f)),
         Linear({H.x, H.y + 4}, Shade(Beard, 0.1f), {H.x, H.y + 9}, BeardDark));
    C.Fill(Circle({H.x + 0.3f, H.y + 3.6f}, 2.6f), Rgb(236, 136, 120));
    C.Fill(Circle({H.x - 0.5f, H.y + 2.8f}, 0.8f), Rgb(255, 230, 220, 0.8f));
    // Bushy brows.
    for (float S : {-1.0f, 1.0f})
        C.Fill(Capsule({H.x + S * 2.2f, H.y - 4.2f}, {H.x + S * 7.0f, H.y - 4.8f}, 1.3f, 0.9f), BeardDark);
}

// Drawn after the head so that it overlaps the chin by two pixels and covers the join with the
// coat. For the kid Y is 30.5 + 11.5 - 2 = 40 plus Bob, exactly the top of the coat.
void DrawScarf(Canvas& C, const Look& L, Vec2 H, float Bob)
{
    float Y = H.y + L.HeadR - 2.0f;
    Part(C, RoundRect(Cx - 11, Y, Cx + 11, Y + 6.5f, 3.2f), Cloth(L.Scarf, L.ScarfDark, Cx - 11, Cx + 11));
    // Y already contains Bob; the extra half on one lower corner makes the loose end sway a little
    // as the figure walks.
    Shape Tail = Polygon({{Cx + 3, Y + 4}, {Cx + 9, Y + 4}, {Cx + 10.5f, Y + 19 + Bob * 0.5f}, {Cx + 4, Y + 19.5f}});
    Part(C, Tail, Cloth(L.Scarf, L.ScarfDark, Cx + 3, Cx + 10));
    for (int I = 0; I < 2; ++I)
        C.Fill(RoundRect(Cx + 3.6f + I * 0.4f, Y + 9 + I * 5.0f, Cx + 9.8f + I * 0.4f, Y + 10.8f + I * 5.0f, 0.6f),
               Shade(L.ScarfDark, -0.1f));
}

// Unlike the scarf it is drawn before the head, so the head and beard rest on it.
void DrawFurCollar(Canvas& C, const Look& L, Vec2 H)
{
    float Y = H.y + L.HeadR - 1.0f;
    Part(C, Union(Ellipse({Cx - 8, Y + 3.0f}, 10, 4.8f), Ellipse({Cx + 8, Y + 3.0f}, 10, 4.8f)),
         Cloth(L.Trim, L.TrimDark, Cx - 16, Cx + 16));
}

// In each style the crown is drawn first and ends in a straight cut, and the band follows to hide
// that cut. For the kid the dome stops at H.y - 3, inside a band from H.y - 6.5 to H.y - 1. Moving
// one means moving the other.
void DrawHat(Canvas& C, const Look& L, int Kind, Vec2 H)
{
    float R = L.HeadR;
    if (Kind == 1) {
        // A bobble hat with white stripes.
        Shape Dome = Intersect(Ellipse({H.x, H.y - 2}, R + 1.2f, R + 2.5f), RoundRect(H.x - 20, H.y - 30, H.x + 20, H.y - 3, 0));
        Part(C, Dome, Cloth(L.Hat, L.HatDark, H.x - R, H.x + R));
        for (int I = 0; I < 2; ++I)
            C.Fill(Intersect(Ellipse({H.x, H.y - 2}, R + 1.2f, R + 2.5f), RoundRect(H.x - 20, H.y - 9.5f - 5.0f * I, H.x + 20, H.y - 7.5f - 5.0f * I, 0)),
                   Rgb(250, 250, 255));
        Part(C, RoundRect(H.x - R - 1.8f, H.y - 6.5f, H.x + R + 1.8f, H.y - 1.0f, 2.7f), Cloth(L.HatTrim, Rgb(200, 206, 226), H.x - R, H.x + R));
        Part(C, Circle({H.x + 1.0f, H.y - R - 4.2f}, 4.6f), Radial({H.x - 0.5f, H.y - R - 6}, 6, Rgb(255, 255, 255), Rgb(200, 208, 230)));
    } else if (Kind == 2) {
        // A fur hat with ear flaps.
        for (float S : {-1.0f, 1.0f})
            Part(C, RoundRect(H.x + S * (R - 0.5f) - 3.4f, H.y - 7, H.x + S * (R - 0.5f) + 3.4f, H.y + 8.0f, 3.2f),
                 Cloth(L.HatTrim, Shade(L.HatTrim, -0.25f), H.x - R, H.x + R));
        // Drawn after the ear flaps, and the band after both, so the band also covers the tops of
        // the flaps, which start at H.y - 7.
        Shape Dome = Intersect(Ellipse({H.x, H.y - 6}, R + 1.0f, R + 1.5f), RoundRect(H.x - 20, H.y - 30, H.x + 20, H.y - 8, 0));
        Part(C, Dome, Cloth(L.Hat, L.HatDark, H.x - R, H.x + R));
        Part(C, RoundRect(H.x - R - 2.5f, H.y - 13.0f, H.x + R + 2.5f, H.y - 6.0f, 3.5f), Cloth(L.HatTrim, Shade(L.HatTrim, -0.25f), H.x - R, H.x + R));
        for (float Dx : {-9.0f, -4.0f, 1.0f, 6.0f, 10.0f})
            C.Fill(Capsule({H.x + Dx, H.y - 11.7f}, {H.x + Dx + 1.2f, H.y - 7.5f}, 0.5f, 0.5f), Shade(L.HatTrim, -0.2f));
    } else {
        // A long pointed cap whose tip flops over to one side.
        Shape Cap = Polygon({{H.x + R + 1.0f, H.y - 4.0f},
                             {H.x + R - 1.0f, H.y - R - 2.0f},
                             {H.x + 3.0f, H.y - R - 7.5f},
                             {H.x - 5.0f, H.y - R - 10.5f},
                             {H.x - 13.0f, H.y - R - 10.0f},
                             {H.x - 19.0f, H.y - R - 5.0f},
                             {H.x - 9.0f, H.y - R - 5.5f},
                             {H.x - R - 1.0f, H.y - 4.0f}});
        Part(C, Grow(Cap, 0.8f), Cloth(L.Hat, L.HatDark, H.x - R - 6, H.x + R));
        Part(C, RoundRect(H.x - R - 1.8f, H.y - 7.0f, H.x + R + 1.8f, H.y - 1.5f, 2.7f), Cloth(L.HatTrim, Shade(L.HatTrim, -0.3f), H.x - R, H.x + R));
        Part(C, Circle({H.x - 19.5f, H.y - R - 3.5f}, 3.6f), Radial({H.x - 20.5f, H.y - R - 5}, 5, Rgb(255, 240, 150), Rgb(226, 176, 40)));
    }
}

// Layers the head from back to front: collar, ears, skull, face, beard or scarf, hat. The tilt
// turns about the chin, at H.y + HeadR, so the neck stays put while the top of the head moves
// most.
void DrawHead(Canvas& C, const Look& L, int Kind, const Pose& P)
{
    Vec2 H{Cx, L.HeadY + P.Bob};
    C.Push(Affine::Rotate(P.HeadTilt).About({Cx, H.y + L.HeadR}));
    // The big one's fur collar sits under his chin and beard.
    if (Kind == 2)
        DrawFurCollar(C, L, H);
    // Ears, then the head.
    for (float S : {-1.0f, 1.0f})
        Part(C, Circle({H.x + S * L.HeadR, H.y + 1.5f}, 2.6f), Shade(L.Skin, -0.08f));
    Part(C, Circle(H, L.HeadR), Radial({H.x - 3.5f, H.y - 4.0f}, L.HeadR * 1.7f, Shade(L.Skin, 0.12f), Shade(L.Skin, -0.12f)));
    DrawFace(C, Kind, P.Face, H);
    if (Kind == 2) {
        DrawBeard(C, H, P.Face);
    } else {
        DrawScarf(C, L, H, P.Bob);
    }
    // Pushed while the head's tilt is still active, so the hat follows the head and adds its own
    // flight. It turns about the crown of the head. Both transforms must be popped before
    // returning, because DrawFigure may draw the arms next.
    C.Push(Affine::Translate(P.HatShift.x, P.HatShift.y) * Affine::Rotate(P.HatTurn).About({H.x, H.y - L.HeadR}));
    DrawHat(C, L, Kind, H);
    C.Pop();
    C.Pop();
}

// There is no depth, so the order of the calls decides what hides what: the coat covers the hips,
// and the head covers the scarf's and arms' surroundings only if it comes after the coat.
void DrawFigure(Canvas& C, int Kind, const Pose& P)
{
    const Look& L = LookOf(Kind);
    DrawLegs(C, L, P);
    // Arms raised above the shoulder go behind the head; hanging ones in front of the coat.
    bool LeftUp = P.Left.Angle > 1.7f, RightUp = P.Right.Angle > 1.7f;
    DrawCoat(C, L, Kind, P.Bob);
    if (LeftUp)
        DrawArm(C, L, P.Left, -1, P.Bob);
    if (RightUp)
        DrawArm(C, L, P.Right, 1, P.Bob);
    DrawHead(C, L, Kind, P);
    if (!LeftUp)
        DrawArm(C, L, P.Left, -1, P.Bob);
    if (!RightUp)
        DrawArm(C, L, P.Right, 1, P.Bob);
}

// Frames 1 to 5 are spaced 72 degrees apart, and a sixth would equal the first, so the walk loops
// without a jump. The general walk is set up first; the blocks for Kind 2 and Kind 3 then
// overwrite parts of it.
Pose WalkPose(int Kind, int Frame)
{
    float Phase = 2 * Pi * float(Frame - 1) / 5.0f;
    Pose P;
    // Twice the phase gives two rises per cycle, one for each step. The value runs from 0 to -1.2,
    // which is upwards; in frame 2 it is about -1.09.
    P.Bob = -0.6f * (1 - std::cos(2 * Phase));
    P.HeadTilt = 0.05f * std::sin(Phase);
    // Added to one arm and subtracted from the other, so one moves out as the other moves in. In
    // frame 2 it is about 0.21, giving 0.37 on the left and -0.05 on the right. Only the arm
    // swinging out gets the extra elbow bend.
    float Swing = 0.22f * std::sin(Phase);
    P.Left = {0.16f + Swing, 0.12f + std::max(0.0f, Swing) * 0.8f, false};
    P.Right = {0.16f - Swing, 0.12f + std::max(0.0f, -Swing) * 0.8f, false};
    // The max keeps a foot on the ground for its half of the cycle: in frame 2 the left is lifted
    // by about 3.3 and the right by 0, and in frame 4 only the right is lifted.
    P.FootLift[0] = 3.5f * std::max(0.0f, std::sin(Phase));
    P.FootLift[1] = 3.5f * std::max(0.0f, -std::sin(Phase));
    P.FootShift[0] = 1.8f * std::cos(Phase);
    P.FootShift[1] = -1.8f * std::cos(Phase);
    if (Kind == 2) {
        // The big one plods: less swing, a heavier bob.
        P.Left = {0.08f + Swing * 0.5f, 0.05f, false};
        P.Right = {0.08f - Swing * 0.5f, 0.05f, false};
        P.Bob *= 1.4f;
    }
    if (Kind == 3) {
        // The throwing arm: a snowball held at the chest (frame 2), raised
        // high (frame 3, the throw), then the follow-through back down.
        switch (Frame) {
        case 2: P.Right = {0.35f, -1.2f, true}; break;
        // The forearm points at 2.75 + 0.35 = 3.1, almost straight up, and the angle is above 1.7,
        // so DrawFigure puts this arm behind the head. The ball is gone from frame 4 on.
        case 3: P.Right = {2.75f, 0.35f, true}; P.HeadTilt = -0.06f; break;
        case 4: P.Right = {0.9f, -1.4f, false}; break;
        case 5: P.Right = {0.45f, -0.3f, false}; break;
        default: break;
        }
    }
    return P;
}

// One frame of the fall. Back and Tilt move the whole figure, while the other fields go into its
// Pose.
struct Fall {
    float Back;  // how far the figure has tipped backwards, radians
    float Tilt;  // and to the side
    float Arms;  // the angle of both arms
    // Offset of the hat from the head, in the upright figure's pixels, before the tipping is
    // applied.
    Vec2 Hat;
    float HatTurn;
    Expression Face;
};

// Frames 6 to 10.
constexpr Fall Falls[5] = {
    {0.18f, 0.07f, 2.35f, {0, -4}, 0.25f, Expression::Surprised},
    {0.62f, 0.15f, 2.55f, {2, -10}, 0.8f, Expression::Surprised},
    {0.98f, 0.26f, 2.35f, {5, -13}, 1.6f, Expression::Surprised},
    {1.24f, 0.16f, 1.95f, {9, -9}, 2.4f, Expression::Dazed},
    {1.40f, 0.04f, 1.60f, {16, 2}, 3.0f, Expression::Dazed},
};

// Tipping backwards about the horizontal line y = Pivot, seen from a little
// above and in perspective: what goes back gets higher and smaller.
Canvas::Warp TipBack(float Back, float Pivot)
{
    constexpr float Camera = 260.0f; // distance to the figure, pixels
    constexpr float Looking = 0.35f; // the camera looks down this much
    const float C = std::cos(Back), S = std::sin(Back);
    Canvas::Warp W;
    // U is the height relative to the pivot, negative above it. Tipping turns part of it into
    // depth Z, and K shrinks what is farther away. With Back 1.40, a point 60 above the pivot gets
    // Z of about 59 and K of about 0.81, and lands about 25 above it. The lambdas copy the values
    // they use, so they may outlive this call.
    W.Forward = [=](Vec2 P) {
        float U = P.y - Pivot, V = P.x - Cx;
        float Z = -U * S;
        float K = Camera / (Camera + Z);
        return Vec2{Cx + V * K, Pivot + (U * C - Z * Looking) * K};
    };
    W.Inverse = [=](Vec2 P) {
        float Sy = P.y - Pivot;
        // Forward's equation for the height solved for U, so any change there has to be worked out
        // again here. The 25.2 above the pivot from the same example gives back 60. The divisor
        // must stay positive: at Back 1.40 it reaches zero about 136 above the pivot, beyond the
        // 92 that Figure's pivot leaves up to y = 0.
        float U = Sy * Camera / ((C + S * Looking) * Camera + Sy * S);
        float K = Camera / (Camera - U * S);
        return Vec2{Cx + (P.x - Cx) / K, Pivot + U};
    };
    // The inverse of an estimated vertical squeeze, taken at a depth of 120 rather than at each
    // point. At Back 1.40 the squeeze is about 0.35, so this is about 2.8.
    W.Stretch = 1.0f / ((C + S * Looking) * Camera / (Camera + 120.0f));
    return W;
}

// The three random values are drawn in separate statements, which fixes their order; as arguments
// of a single call the compiler could choose it. Adding or reordering draws changes the picture
// for a given Seed.
void DrawSnowPuff(Canvas& C, float Y, float Spread, std::uint64_t Seed)
{
    Rng R(Seed);
    for (int I = 0; I < 7; ++I) {
        float X = Cx + R.Range(-Spread, Spread);
        float Py = Y + R.Range(-3, 3);
        float Rad = R.Range(2.2f, 4.2f);
        C.FillOutlined(Circle({X, Py}, Rad), Radial({X - 1, Py - 1}, Rad * 1.6f, Rgb(255, 255, 255), Rgb(200, 216, 240)),
                       Rgb(150, 172, 210), 0.9f);
    }
}

} // namespace

// Frames up to 5 are drawn straight from WalkPose. Frames 6 to 10 take a row of Falls, build a
// symmetrical pose from it and draw the same figure through the tipping warp. There is no range
// check, so a Frame above 10 would read past the table.
Paint::Canvas Figure(int Kind, int Frame)
{
    Canvas C(Geometry::FigureWidth, Geometry::FigureHeight);
    if (Frame <= 5) {
        DrawFigure(C, Kind, WalkPose(Kind, Frame));
        return C;
    }
    const Fall& F = Falls[Frame - 6];
    Pose P;
    P.Left = {F.Arms, 0.25f, false};
    P.Right = {F.Arms, 0.25f, false};
    P.Face = F.Face;
    P.HatShift = F.Hat;
    P.HatTurn = F.HatTurn;
    // The feet slide apart as the figure goes over, from about 1.4 pixels each in frame 6 to 3.8
    // in frame 10.
    P.FootShift[0] = -1.0f - 2.0f * F.Back;
    P.FootShift[1] = 1.0f + 2.0f * F.Back;
    const float Pivot = 92.0f;
    C.SetWarp(TipBack(F.Back, Pivot));
    C.Push(Affine::Rotate(F.Tilt).About({Cx, Pivot}));
    DrawFigure(C, Kind, P);
    C.Pop();
    // The warp and tilt are removed first, so the snow puffs stay round and upright instead of
    // being flattened with the figure.
    C.ClearWarp();
    // The puff widens from 8 to 12 to 16 pixels on either side over frames 8 to 10. The seed
    // differs for each kind and frame, for example 18 to 20 for the kid and 28 to 30 for the big
    // man.
    if (Frame >= 8)
        DrawSnowPuff(C, 90.0f, 8.0f + 4.0f * float(Frame - 8), std::uint64_t(Kind * 10 + Frame));
    return C;
}

} // namespace Art
