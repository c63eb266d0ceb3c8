// Text conversions and the string list of the class library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Converts text to a signed 32-bit integer. Accepted, exactly: leading space
// characters (no other blank), at most one sign, then decimal digits or a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") and hex digits in either
// case, and nothing after the digits. Decimal values must fit 32 bits signed;
// hex values may have up to eight significant digits, taken as a 32-bit
// pattern (a minus sign then negates it). Anything else raises EConvertError.
std::int32_t StrToInt(std::string_view S);

// Decimal text, with a leading "-" for negative values and no leading zeros.
std::string IntToStr(std::int64_t Value);

// An ordered list of text lines.
class TStringList {
public:
    int Count() const noexcept { return static_cast<int>(FLines.size()); }

    // The line at Index; any index outside 0..Count-1 raises EStringListError.
    const std::string& Strings(int Index) const;
    // Replaces the line at Index, with the same bounds error.
    void SetStrings(int Index, std::string S);

    void Add(std::string S);
    void Clear() noexcept { FLines.clear(); }

    // Splits Bytes into lines: a line ends at CR LF, a lone CR or a lone LF
    // (LF CR is two line ends); a last line without a line end counts; a NUL
    // byte ends the text.
    void SetText(std::string_view Bytes);
    // Every line followed by CR LF.
    std::string Text() const;

    // Reads the whole file and splits it as SetText does. EFOpenError when the
    // file cannot be opened; the list is unchanged on failure.
    void LoadFromFile(const std::string& FileName);
    // Writes Text() in place of the file, atomically (ReplaceFileAtomically).
    void SaveToFile(const std::string& FileName) const;

private:
    std::vector<std::string> FLines;
};
