// The base classes of the class library: objects, components and events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

// A component belongs to its owner, which deletes the components it owns, in
// the reverse order of their creation, when it is itself deleted.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const noexcept { return FOwner; }
    std::string Name;

    // The components this one owns, in the order of their creation.
    int ComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<std::size_t>(Index)); }

protected:
    // Deletes the owned components now, newest first. A derived destructor
    // calls it so that they go while the owner is still whole.
    void DestroyComponents() noexcept;

private:
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
};

// The modifier keys and mouse buttons held with an input event.
enum class TShiftFlag : unsigned {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};

class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(TShiftFlag Flag) : FBits(unsigned(Flag)) {}
    constexpr bool Contains(TShiftFlag Flag) const { return (FBits & unsigned(Flag)) != 0; }
    constexpr TShiftState operator|(TShiftState Other) const { return TShiftState(FBits | Other.FBits); }
    constexpr unsigned Bits() const { return FBits; }

private:
    constexpr explicit TShiftState(unsigned Bits) : FBits(Bits) {}
    unsigned FBits = 0;
};
constexpr TShiftState operator|(TShiftFlag A, TShiftFlag B) { return TShiftState(A) | TShiftState(B); }

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Windows virtual-key codes the platform delivers.
namespace VK {
constexpr std::uint16_t Back = 8, Tab = 9, Return = 13, Escape = 27, End = 35, Home = 36,
                        Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46;
constexpr std::uint16_t Shift = 16, Control = 17, Menu = 18, Pause = 19, Capital = 20, Space = 32,
                        Prior = 33, Next = 34, Snapshot = 44, Insert = 45, LWin = 91, RWin = 92, Apps = 93,
                        Numpad0 = 96, Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111,
                        F1 = 112, F4 = 115, F12 = 123, NumLock = 144, Scroll = 145;
}

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
