// Fuzz target: the string list's line splitting and the text-to-integer
// conversion, on the bytes directly and (for some inputs) through a file.
#include "Exceptions.h"
#include "Strings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

void CheckLines(const TStringList& List)
{
    for (int I = 0; I < List.Count(); ++I) {
        const std::string& Line = List.Strings(I);
        // A line never holds a line end or a NUL.
        if (Line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            std::abort();
        try {
            std::int32_t Value = StrToInt(Line);
            // Whatever is accepted as decimal text reads back through IntToStr.
            if (StrToInt(IntToStr(Value)) != Value)
                std::abort();
        } catch (const EConvertError& E) {
            if (E.Message() != "'" + Line + "' is not a valid integer value")
                std::abort();
        }
    }
}

// A file in the temporary directory, removed when the process ends.
char ScratchName[] = "/tmp/fuzz_strings-XXXXXX";

const char* ScratchFile()
{
    static const bool Created = [] {
        int Fd = ::mkstemp(ScratchName);
        if (Fd < 0)
            std::abort();
        ::close(Fd);
        std::atexit([] { ::unlink(ScratchName); });
        return true;
    }();
    (void)Created;
    return ScratchName;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    TStringList List;
    List.SetText(Bytes);
    CheckLines(List);

    // The written text reads back as the same list.
    TStringList Again;
    Again.SetText(List.Text());
    if (Again.Count() != List.Count())
        std::abort();
    for (int I = 0; I < List.Count(); ++I)
        if (Again.Strings(I) != List.Strings(I))
            std::abort();

    // Some inputs go through a saved and reloaded file as well; not all, since
    // every save syncs the disk.
    if (Size > 0 && Data[0] % 16 == 0) {
        List.SaveToFile(ScratchFile());
        TStringList Loaded;
        Loaded.LoadFromFile(ScratchFile());
        if (Loaded.Text() != List.Text())
            std::abort();
    }
    return 0;
}
