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

// A visual control: a rectangle in its parent's client pixels.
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

private:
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
    void SetFocus();

    TKeyEvent OnKeyDown;
    // Key-down delivered to this control: OnKeyDown, then the control's own
    // handling of the key (an edit box's caret and deletion keys).
    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    // A typed character (UTF-8) delivered to this control.
    virtual void KeyPress(const std::string& Character);

private:
    friend class TControl;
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
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void KeyPress(const std::string& Character) override;
};
