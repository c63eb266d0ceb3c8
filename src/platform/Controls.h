// Controls of the form: the base control, buttons, panel, label, shape, edit box.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "Surface.h"

#include <string>
#include <vector>

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;

enum class TAlign { alNone, alClient };

class TWinControl;
class TCustomForm;

// A visual control: a rectangle in its parent's client pixels. A control whose
// owner is a windowed control (a form) starts with that owner as its parent.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const noexcept { return FParent; }
    void SetParent(TWinControl* Parent);

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TAlign Align = TAlign::alNone;
    TColor Color = clWhite;
    TFont Font;
    int TabOrder = 0;

    bool Visible() const noexcept { return FVisible; }
    virtual void SetVisible(bool Value);
    TCursor Cursor() const noexcept { return FCursor; }
    virtual void SetCursor(TCursor Value);

    // The form this control stands on (itself for a form).
    TCustomForm* Form() const noexcept;

    // Whether the control and every parent up to its form are visible.
    bool Showing() const noexcept;

    // Mouse input at (X, Y) in this control's client pixels. The form hands
    // each mouse event to the visible control under the pointer.
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The form has been shown on the screen (each time it is shown).
    virtual void FormShown() {}

private:
    friend class TWinControl;
    TWinControl* FParent = nullptr;
    bool FVisible = true;
    TCursor FCursor = crDefault;
};

// A control that can hold other controls and the keyboard focus.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    const std::vector<TControl*>& Controls() const noexcept { return FControls; }
    bool Focused() const noexcept;
    // Whether the control can take the keyboard focus: it stands on a form
    // and it and its parents are visible.
    bool CanFocus() const noexcept;
    // Makes this control the form's active control; a control that cannot
    // take the focus leaves the focus where it is.
    void SetFocus();
    // The visible child under (X, Y) of this control's client area, the
    // topmost (the last in the child list) first; nullptr when there is none.
    TControl* ControlAtPos(int X, int Y) const noexcept;

    void SetVisible(bool Value) override;

    TKeyEvent OnKeyDown;
    // Key-down delivered to this control: OnKeyDown, then the control's own
    // handling of the key (an edit box's caret and deletion keys).
    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    // A typed character (UTF-8) delivered to this control.
    virtual void KeyPress(const std::string& Character);

protected:
    // The control has just become the form's active control.
    virtual void DoEnter() {}

private:
    friend class TControl;
    friend class TCustomForm;
    std::vector<TControl*> FControls;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    std::string Caption;
    TNotifyEvent OnClick;
    // Runs OnClick to its end, with the button as the sender, whether or not
    // the button is visible; nothing without a handler.
    void Click();
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    std::string Caption;
    bool Ctl3D = true;
    TBevelCut BevelOuter = TBevelCut::bvRaised;
    int BevelWidth = 1;
};

enum class TShapeType { stRectangle };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

class TShape : public TControl {
public:
    explicit TShape(TComponent* AOwner);
    TShapeType Shape = TShapeType::stRectangle;
    TBrush Brush;
    TPen Pen;
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);
    std::string Caption;
    bool Transparent = false;
};

// A one-line text box. Text counts characters (code points) for MaxLength;
// control characters are never inserted.
class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    std::string Text;
    int MaxLength = 0; // 0: no limit
    // After OnKeyDown: Backspace and Delete remove one whole character before
    // or after the caret; Left, Right, Home and End move the caret.
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    // Inserts the character at the caret, unless it is a control character,
    // not one valid UTF-8 character, or the text already holds MaxLength.
    void KeyPress(const std::string& Character) override;
    // A click into the box gives it the focus (the caret goes after the
    // text); a left click into the focused box moves the caret to the
    // character boundary nearest the pointer.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // The caret, in characters from the start of Text.
    int SelStart() const noexcept;
    void SetSelStart(int Characters) noexcept;

protected:
    // Taking the focus puts the caret after the last character.
    void DoEnter() override;

private:
    // The caret as a byte offset into Text, kept on a character boundary.
    std::size_t Caret() const noexcept;
    std::size_t FCaret = 0;
};
