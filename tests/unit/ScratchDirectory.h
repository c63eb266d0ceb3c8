// A fresh temporary directory for one test, removed with everything in it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Gives a test its own directory and helpers to enter it and to write and read files there. The
// directory lives as long as its object. Declare a CurrentDirectoryScope after the
// ScratchDirectory it enters: it is then destroyed first, and the process leaves the directory
// before it is removed.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "quillmere-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // Template then holds the real name.
        if (!::mkdtemp(Template.data()))
            std::abort();
        FPath = Template;
    }
    // A copy would remove the same directory when it is destroyed, while the other object still
    // uses it.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory()
    {
        // The error_code overload reports failure without throwing, which would end the program
        // from a destructor.
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }

    const std::filesystem::path& Path() const { return FPath; }
    std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }

    // The names in the directory, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> Result;
        for (const auto& Entry : std::filesystem::directory_iterator(FPath))
            Result.push_back(Entry.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare against a literal
        // list.
        std::sort(Result.begin(), Result.end());
        return Result;
    }

private:
    std::filesystem::path FPath;
};

// Makes a directory the current one for a scope, then goes back.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::filesystem::path& Path) : FSaved(std::filesystem::current_path())
    {
        // FSaved is already set here. If this throws, the destructor does not run, and the current
        // directory has not changed.
        std::filesystem::current_path(Path);
    }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;
    ~CurrentDirectoryScope()
    {
        std::error_code Ignored;
        std::filesystem::current_path(FSaved, Ignored);
    }

private:
    std::filesystem::path FSaved;
};

inline void WriteBytes(const std::string& FileName, const std::string& Bytes)
{
    // Binary mode keeps CR and LF bytes as given on every platform.
    std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), std::streamsize(Bytes.size()));
}

inline std::string ReadBytes(const std::string& FileName)
{
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::ifstream In(FileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}
