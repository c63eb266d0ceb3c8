// Reading and writing the embedded form-picture container.
#include "FormResource.h"

#include "Exceptions.h"

#include <cstring>

namespace {

// Eight separate characters with no terminating NUL, so sizeof kMagic is exactly the number of
// bytes written and compared.
constexpr char kMagic[8] = {'Q', 'M', 'F', 'O', 'R', 'M', '0', '1'};

void PutU16(std::vector<std::uint8_t>& Out, std::uint16_t V)
{
    // The narrowing cast keeps the low byte, so 0x1234 goes out as 34 12.
    Out.push_back(std::uint8_t(V));
    Out.push_back(std::uint8_t(V >> 8));
}

void PutU32(std::vector<std::uint8_t>& Out, std::uint32_t V)
{
    for (int Shift = 0; Shift < 32; Shift += 8)
        Out.push_back(std::uint8_t(V >> Shift));
}

// Reads fields off the front of the container, refusing to run past its end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> Bytes) : FBytes(Bytes) {}

    std::span<const std::uint8_t> Take(std::size_t Count)
    {
        // FPos never passes the end, so the subtraction cannot wrap, whereas FPos + Count could
        // overflow for a huge Count.
        if (Count > FBytes.size() - FPos)
            throw EReadError();
        // The result is a view into the caller's bytes, not a copy.
        auto Part = FBytes.subspan(FPos, Count);
        FPos += Count;
        return Part;
    }
    std::uint8_t U8() { return Take(1)[0]; }
    std::uint16_t U16()
    {
        auto B = Take(2);
        return std::uint16_t(B[0] | (B[1] << 8));
    }
    std::uint32_t U32()
    {
        auto B = Take(4);
        // Each byte is widened before its shift, since a promoted int would reach the sign bit
        // when B[3] is 0x80 or more.
        return std::uint32_t(B[0]) | (std::uint32_t(B[1]) << 8) | (std::uint32_t(B[2]) << 16) |
               (std::uint32_t(B[3]) << 24);
    }

private:
    std::span<const std::uint8_t> FBytes;
    std::size_t FPos = 0;
};

} // namespace

std::vector<std::uint8_t> WriteFormResource(const std::vector<FormPicture>& Pictures)
{
    std::vector<std::uint8_t> Out(std::begin(kMagic), std::end(kMagic));
    PutU32(Out, std::uint32_t(Pictures.size()));
    for (const FormPicture& P : Pictures) {
        PutU16(Out, std::uint16_t(P.Name.size()));
        Out.insert(Out.end(), P.Name.begin(), P.Name.end());
        Out.push_back(std::uint8_t(P.Kind));
        Out.push_back(P.Transparent ? 1 : 0);
        Out.push_back(P.SystemMemory ? 1 : 0);
        Out.push_back(0);
        PutU32(Out, P.TransparentColor);
        PutU32(Out, std::uint32_t(P.Data.size()));
        Out.insert(Out.end(), P.Data.begin(), P.Data.end());
    }
    return Out;
}

std::vector<FormPicture> ReadFormResource(std::span<const std::uint8_t> Bytes)
{
    Reader In(Bytes);
    // Take raises for fewer than eight bytes before memcmp can read them.
    if (std::memcmp(In.Take(sizeof kMagic).data(), kMagic, sizeof kMagic) != 0)
        throw EReadError();
    std::uint32_t Count = In.U32();
    std::vector<FormPicture> Pictures;
    // Count reserves nothing up front; an overstated one ends in EReadError when the bytes run
    // out.
    for (std::uint32_t I = 0; I < Count; ++I) {
        FormPicture P;
        // The inner call consumes the length first, so Take starts at the name itself.
        auto Name = In.Take(In.U16());
        P.Name.assign(Name.begin(), Name.end());
        std::uint8_t Kind = In.U8();
        // Checked before the cast, so 0 to 2 pass and 3 raises.
        if (Kind > std::uint8_t(FormPictureKind::JPEG))
            throw EReadError();
        P.Kind = FormPictureKind(Kind);
        P.Transparent = In.U8() != 0;
        P.SystemMemory = In.U8() != 0;
        // Steps over the zero byte, whose value is not checked, to reach the colour.
        In.U8();
        P.TransparentColor = In.U32();
        auto Data = In.Take(In.U32());
        // Copied, so the picture outlives Bytes.
        P.Data.assign(Data.begin(), Data.end());
        Pictures.push_back(std::move(P));
    }
    return Pictures;
}
