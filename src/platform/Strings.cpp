// Text conversions and the string list of the class library.
#include "Strings.h"

#include "Exceptions.h"
#include "Files.h"

#include <utility>

namespace {

// Converts text to numbers and back, and splits text into lines and joins them again. StrToInt
// makes one pass over spaces, sign, prefix and digits, reading hex digits through this helper,
// whose -1 marks a character that is no hex digit. Loading a file goes through SetText and saving
// through Text, so files and text in memory follow the same line-end rules.
int HexDigitValue(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

} // namespace

std::int32_t StrToInt(std::string_view S)
{
    const auto Fail = [S]() { return EConvertError(std::string(S)); };
    std::size_t I = 0;
    const std::size_t N = S.size();

    while (I < N && S[I] == ' ')
        ++I;
    bool Negative = false;
    if (I < N && (S[I] == '+' || S[I] == '-')) {
        Negative = S[I] == '-';
        ++I;
    }

    bool Hex = false;
    // The prefix is looked for after the sign, so "-$10" gives -16. A plain "0" passes both tests
    // by and is read as decimal.
    if (I < N && (S[I] == '$' || S[I] == 'x' || S[I] == 'X')) {
        Hex = true;
        ++I;
    } else if (I + 1 < N && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
        Hex = true;
        I += 2;
    }
    // Catches empty input, a lone sign and a bare prefix such as "0x", none of which has a digit.
    if (I == N)
        throw Fail();

    if (Hex) {
        // Up to eight significant digits make a 32-bit pattern; leading
        // zeros do not count towards the eight.
        std::uint32_t Pattern = 0;
        int Significant = 0;
        for (; I < N; ++I) {
            int Digit = HexDigitValue(S[I]);
            if (Digit < 0)
                throw Fail();
            if (Significant > 0 || Digit != 0) {
                if (++Significant > 8)
                    throw Fail();
            }
            Pattern = (Pattern << 4) | std::uint32_t(Digit);
        }
        // Unsigned negation wraps at 2^32, so "-$FFFFFFFF" gives 1.
        if (Negative)
            Pattern = 0u - Pattern;
        return static_cast<std::int32_t>(Pattern);
    }

    // Decimal: the magnitude may reach 2^31 only for a negative value.
    const std::uint64_t Limit = Negative ? 2147483648u : 2147483647u;
    std::uint64_t Magnitude = 0;
    for (; I < N; ++I) {
        char C = S[I];
        if (C < '0' || C > '9')
            throw Fail();
        Magnitude = Magnitude * 10 + std::uint64_t(C - '0');
        // Tested after each digit, so 64 bits cannot overflow however long the input is.
        if (Magnitude > Limit)
            throw Fail();
    }
    // Negated while unsigned, because the magnitude of -2147483648 does not fit a positive 32-bit
    // integer.
    return Negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(Magnitude))
                    : static_cast<std::int32_t>(Magnitude);
}

std::string IntToStr(std::int64_t Value)
{
    return std::to_string(Value);
}

const std::string& TStringList::Strings(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EStringListError(Index);
    return FLines[std::size_t(Index)];
}

void TStringList::SetStrings(int Index, std::string S)
{
    if (Index < 0 || Index >= Count())
        throw EStringListError(Index);
    FLines[std::size_t(Index)] = std::move(S);
}

void TStringList::Add(std::string S)
{
    FLines.push_back(std::move(S));
}

void TStringList::SetText(std::string_view Bytes)
{
    // A NUL byte ends the text.
    Bytes = Bytes.substr(0, Bytes.find('\0'));

    // Built aside and moved in at the end: a failed allocation keeps the old lines, and Bytes may
    // point into one of them.
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    std::size_t I = 0;
    while (I < Bytes.size()) {
        char C = Bytes[I];
        if (C != '\r' && C != '\n') {
            ++I;
            continue;
        }
        // Adjacent line ends give an empty line: "a\n\rb" becomes "a", "" and "b".
        Lines.emplace_back(Bytes.substr(Start, I - Start));
        // CR LF is one line end; LF CR is two.
        I += (C == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n') ? 2 : 1;
        Start = I;
    }
    // A last line without a line end counts; a line end at the very end adds none.
    if (Start < Bytes.size())
        Lines.emplace_back(Bytes.substr(Start));
    FLines = std::move(Lines);
}

// SetText restores the same list from this text as long as no line holds a CR, LF or NUL. An empty
// list gives empty text, while one empty line gives a single CR LF.
std::string TStringList::Text() const
{
    std::size_t Size = 0;
    for (const std::string& Line : FLines)
        Size += Line.size() + 2;
    std::string Result;
    Result.reserve(Size);
    for (const std::string& Line : FLines) {
        Result += Line;
        Result += "\r\n";
    }
    return Result;
}

void TStringList::LoadFromFile(const std::string& FileName)
{
    std::vector<std::uint8_t> Bytes = ReadWholeFile(FileName);
    SetText(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
}

void TStringList::SaveToFile(const std::string& FileName) const
{
    std::string Bytes = Text();
    ReplaceFileAtomically(FileName,
                          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()));
}
