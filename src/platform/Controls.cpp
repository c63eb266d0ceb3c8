// The controls: parent links, visibility, focus, mouse hit-testing, buttons
// and the one-line edit box.
#include "Controls.h"

#include "Forms.h"
#include "internal/Paint.h"

#include <algorithm>

namespace {

// The length of the UTF-8 sequence that starts with Lead, 0 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char Lead) noexcept
{
    if (Lead < 0x80) return 1;
    if (Lead >= 0xC2 && Lead <= 0xDF) return 2;
    if (Lead >= 0xE0 && Lead <= 0xEF) return 3;
    if (Lead >= 0xF0 && Lead <= 0xF4) return 4;
    return 0;
}

// Decodes the character at Text[Pos]; returns its byte length, 0 when the
// bytes there are not one well-formed UTF-8 character.
std::size_t DecodeAt(const std::string& Text, std::size_t Pos, char32_t& CodePoint) noexcept
{
    auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    std::size_t Length = SequenceLength(Byte(Pos));
    if (Length == 0 || Pos + Length > Text.size())
        return 0;
    if (Length == 1) {
        CodePoint = Byte(Pos);
        return 1;
    }
    char32_t Value = Byte(Pos) & (0x7F >> Length);
    for (std::size_t I = 1; I < Length; ++I) {
        unsigned char Next = Byte(Pos + I);
        if ((Next & 0xC0) != 0x80)
            return 0;
        Value = (Value << 6) | (Next & 0x3F);
    }
    // Overlong forms, surrogates and values above U+10FFFF are not characters.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (Value < Smallest[Length] || (Value >= 0xD800 && Value <= 0xDFFF) || Value > 0x10FFFF)
        return 0;
    CodePoint = Value;
    return Length;
}

bool IsContinuation(char Byte) noexcept
{
    return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80;
}

// The Unicode control characters: C0, DEL and C1.
bool IsControl(char32_t CodePoint) noexcept
{
    return CodePoint < 0x20 || (CodePoint >= 0x7F && CodePoint <= 0x9F);
}

std::size_t CountCharacters(const std::string& Text) noexcept
{
    return static_cast<std::size_t>(std::count_if(Text.begin(), Text.end(), [](char C) { return !IsContinuation(C); }));
}

std::size_t NextBoundary(const std::string& Text, std::size_t Pos) noexcept
{
    if (Pos >= Text.size())
        return Text.size();
    ++Pos;
    while (Pos < Text.size() && IsContinuation(Text[Pos]))
        ++Pos;
    return Pos;
}

std::size_t PreviousBoundary(const std::string& Text, std::size_t Pos) noexcept
{
    if (Pos == 0)
        return 0;
    --Pos;
    while (Pos > 0 && IsContinuation(Text[Pos]))
        --Pos;
    return Pos;
}

} // namespace

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    if (auto* Owner = dynamic_cast<TWinControl*>(AOwner))
        SetParent(Owner);
}

TControl::~TControl()
{
    if (TCustomForm* F = Form(); F && F->FActiveControl == this)
        F->FActiveControl = nullptr;
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* Parent)
{
    if (Parent == FParent || Parent == this)
        return;
    if (FParent) {
        auto& List = FParent->FControls;
        List.erase(std::remove(List.begin(), List.end(), this), List.end());
    }
    FParent = Parent;
    if (FParent)
        FParent->FControls.push_back(this);
}

void TControl::SetVisible(bool Value)
{
    FVisible = Value;
}

void TControl::SetCursor(TCursor Value)
{
    FCursor = Value;
}

TCustomForm* TControl::Form() const noexcept
{
    for (const TControl* C = this; C; C = C->FParent)
        if (auto* F = dynamic_cast<const TCustomForm*>(C))
            return const_cast<TCustomForm*>(F);
    return nullptr;
}

bool TControl::Showing() const noexcept
{
    for (const TControl* C = this; C; C = C->FParent) {
        if (!C->FVisible)
            return false;
        if (dynamic_cast<const TCustomForm*>(C))
            return true;
    }
    return false;
}

void TControl::MouseMove(TShiftState, int, int) {}
void TControl::MouseDown(TMouseButton, TShiftState, int, int) {}

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    if (TCustomForm* F = Form(); F && F != this && F->FActiveControl) {
        for (const TControl* C = F->FActiveControl; C; C = C->FParent)
            if (C == this)
                F->FActiveControl = nullptr;
    }
    // The children are owned elsewhere (by the form) and may outlive us.
    for (TControl* Child : FControls)
        Child->FParent = nullptr;
    FControls.clear();
}

bool TWinControl::Focused() const noexcept
{
    TCustomForm* F = Form();
    return F && F->FActiveControl == this;
}

bool TWinControl::CanFocus() const noexcept
{
    return Showing();
}

void TWinControl::SetFocus()
{
    TCustomForm* F = Form();
    if (!F || F == this || !CanFocus() || F->FActiveControl == this)
        return;
    F->FActiveControl = this;
    DoEnter();
}

void TWinControl::SetVisible(bool Value)
{
    TControl::SetVisible(Value);
    if (Value)
        return;
    // Hiding a control takes the focus away from it and from its children.
    TCustomForm* F = Form();
    if (!F || F == this)
        return;
    for (const TControl* C = F->FActiveControl; C; C = C->FParent)
        if (C == this) {
            F->FActiveControl = nullptr;
            return;
        }
}

TControl* TWinControl::ControlAtPos(int X, int Y) const noexcept
{
    auto Contains = [X, Y](const TControl* C) {
        return C->Visible() && X >= C->Left && X < C->Left + C->Width && Y >= C->Top && Y < C->Top + C->Height;
    };
    // Windowed children lie above the non-windowed ones, the later above the
    // earlier, as child windows stand over what their parent paints.
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
        if (dynamic_cast<TWinControl*>(*It) && Contains(*It))
            return *It;
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
        if (!dynamic_cast<TWinControl*>(*It) && Contains(*It))
            return *It;
    return nullptr;
}

void TWinControl::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(const std::string&) {}

// ---------------------------------------------------------------- controls

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {}

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {}

TShape::TShape(TComponent* AOwner) : TControl(AOwner) {}

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {}

// ------------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {}

std::size_t TEdit::Caret() const noexcept
{
    // Text is a public field: the caret follows whatever it was set to.
    std::size_t Pos = std::min(FCaret, Text.size());
    while (Pos > 0 && Pos < Text.size() && IsContinuation(Text[Pos]))
        --Pos;
    return Pos;
}

int TEdit::SelStart() const noexcept
{
    return static_cast<int>(CountCharacters(Text.substr(0, Caret())));
}

void TEdit::SetSelStart(int Characters) noexcept
{
    std::size_t Pos = 0;
    for (int I = 0; I < Characters && Pos < Text.size(); ++I)
        Pos = NextBoundary(Text, Pos);
    FCaret = Pos;
}

void TEdit::MouseDown(TMouseButton Button, TShiftState, int X, int)
{
    // The click that gives the box the focus leaves the caret after the text
    // (the text typed last goes on); a left click into the focused box puts
    // the caret at the character boundary nearest the pointer.
    if (Button == TMouseButton::mbLeft && Focused()) {
        SetSelStart(Paint::CharacterAt(*this, X));
        return;
    }
    SetFocus();
}

void TEdit::DoEnter()
{
    FCaret = Text.size();
}

void TEdit::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    std::size_t Pos = Caret();
    switch (Key) {
    case VK::Back:
        if (Pos > 0) {
            std::size_t Start = PreviousBoundary(Text, Pos);
            Text.erase(Start, Pos - Start);
            Pos = Start;
        }
        break;
    case VK::Delete:
        Text.erase(Pos, NextBoundary(Text, Pos) - Pos);
        break;
    case VK::Left: Pos = PreviousBoundary(Text, Pos); break;
    case VK::Right: Pos = NextBoundary(Text, Pos); break;
    case VK::Home: Pos = 0; break;
    case VK::End: Pos = Text.size(); break;
    default: return;
    }
    FCaret = Pos;
}

void TEdit::KeyPress(const std::string& Character)
{
    std::size_t Pos = 0;
    while (Pos < Character.size()) {
        char32_t CodePoint = 0;
        std::size_t Length = DecodeAt(Character, Pos, CodePoint);
        if (Length == 0)
            return; // not UTF-8: nothing of it is typed
        if (!IsControl(CodePoint) && (MaxLength <= 0 || CountCharacters(Text) < std::size_t(MaxLength))) {
            std::size_t At = Caret();
            Text.insert(At, Character, Pos, Length);
            FCaret = At + Length;
        }
        Pos += Length;
    }
}
