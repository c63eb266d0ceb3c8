// Tests of file access: path mapping, whole-file reads and the atomic
// replacement behind the best-score file's save.
#include "Exceptions.h"
#include "Files.h"
#include "Strings.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The span only points into S. A temporary built from a literal, as in AsBytes("new"), lives until
// the end of the full expression, so the result may be passed straight to a call but not kept in a
// variable.
std::span<const std::uint8_t> AsBytes(const std::string& S)
{
    return {reinterpret_cast<const std::uint8_t*>(S.data()), S.size()};
}

// Adds nothing to Path, so a caller that expects a resolved name must pass the full path itself.
std::string OpenMessage(const std::string& Path, int Error)
{
    return "Cannot open file \"" + Path + "\". " + std::strerror(Error);
}

std::string CreateMessage(const std::string& Path, int Error)
{
    return "Cannot create file \"" + Path + "\". " + std::strerror(Error);
}

// An exception of another type is not caught here and fails the test by escaping. If nothing is
// raised, the failure is recorded and the empty result makes the caller's comparison fail too.
template <typename Error, typename Body> std::string MessageOf(Body&& Run)
{
    try {
        Run();
    } catch (const Error& E) {
        return E.Message();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

TEST(CoreFilesTest, ProgramNamesMapOntoHostPaths)
{
    EXPECT_EQ(HostPath("Data\\rec.rec"), "Data/rec.rec");
    EXPECT_EQ(HostPath("Data\\Sm_1_0002.bmp"), "Data/Sm_1_0002.bmp");
    EXPECT_EQ(HostPath("plain/name"), "plain/name");

    const std::string Cwd = fs::current_path().string();
    EXPECT_EQ(FullPath("Data\\rec.rec"), Cwd + "/Data/rec.rec");
    EXPECT_EQ(FullPath("Data/../Data/./rec.rec"), Cwd + "/Data/rec.rec");
    // An absolute name ignores the current directory. The test never creates /tmp/x, so the result
    // must not depend on its existence.
    EXPECT_EQ(FullPath("/tmp/x/../y"), "/tmp/y");
}

TEST(CoreFilesTest, ReadWholeFileReadsEveryByte)
{
    ScratchDirectory Dir;
    WriteBytes(Dir / "empty", "");
    EXPECT_TRUE(ReadWholeFile(Dir / "empty").empty());

    // The I / 300 term breaks the 256-byte period of I * 7: byte 4096 is 13 where byte 0 is 0, so
    // a block read twice or out of place shows up.
    std::string Big(200000, '\0');
    for (std::size_t I = 0; I < Big.size(); ++I)
        Big[I] = char(I * 7 + I / 300);
    WriteBytes(Dir / "big", Big);
    std::vector<std::uint8_t> Read = ReadWholeFile(Dir / "big");
    EXPECT_EQ(std::string(Read.begin(), Read.end()), Big);
}

TEST(CoreFilesTest, FilesThatCannotBeOpenedNameTheirFullPath)
{
    ScratchDirectory Dir;
    CurrentDirectoryScope InDir(Dir.Path());
    // Taken after the change of directory, so the expected messages hold the scratch directory's
    // path as the system reports it.
    const std::string Cwd = fs::current_path().string();

    EXPECT_EQ(MessageOf<EFOpenError>([] { ReadWholeFile("Data\\rec.rec"); }),
              OpenMessage(Cwd + "/Data/rec.rec", ENOENT));
    // A directory can be opened for reading on Linux and fails only when read, yet the same open
    // error is expected for it.
    fs::create_directory("Data");
    EXPECT_EQ(MessageOf<EFOpenError>([] { ReadWholeFile("Data"); }), OpenMessage(Cwd + "/Data", EISDIR));

    // A failed load must leave the lines already in the list untouched.
    TStringList List;
    List.Add("kept");
    EXPECT_THROW(List.LoadFromFile("Data\\rec.rec"), EFOpenError);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Strings(0), "kept");

    // A lone line feed and a lone carriage return both end a line, and the one at the very end
    // adds no empty third line.
    WriteBytes("Data/rec.rec", "100\nA\r");
    List.LoadFromFile("Data\\rec.rec");
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.Strings(1), "A");
}

TEST(CoreFilesTest, SaveToFileWritesEveryLineWithCrLf)
{
    ScratchDirectory Dir;
    const std::string Target = Dir / "rec.rec";
    // Longer than the 25 bytes saved below, so an overwrite without truncation would leave a
    // visible tail.
    WriteBytes(Target, "a much longer old content that must disappear entirely\r\n");

    TStringList List;
    List.SetText("5000\r\nDed Moroz\r\n\r\nlast");
    List.SaveToFile(Target);
    // The empty third line survives, and "last" gains the line end it lacked in SetText.
    EXPECT_EQ(ReadBytes(Target), "5000\r\nDed Moroz\r\n\r\nlast\r\n");
    EXPECT_EQ(Dir.Names(), std::vector<std::string>{"rec.rec"});

    TStringList Again;
    Again.LoadFromFile(Target);
    ASSERT_EQ(Again.Count(), List.Count());
    for (int I = 0; I < List.Count(); ++I)
        EXPECT_EQ(Again.Strings(I), List.Strings(I));

    TStringList Empty;
    Empty.SaveToFile(Target);
    EXPECT_EQ(ReadBytes(Target), "");
}

TEST(CoreFilesTest, ReplacementKeepsTheModeAndWritesThroughLinks)
{
    ScratchDirectory Dir;
    const std::string Target = Dir / "rec.rec";
    WriteBytes(Target, "old");
    // Under the common umask 022 a new file would get 0644, so finding 0640 afterwards shows that
    // the old file's mode was carried over.
    ASSERT_EQ(::chmod(Target.c_str(), 0640), 0);
    ReplaceFileAtomically(Target, AsBytes("new"));
    struct stat Info {};
    ASSERT_EQ(::stat(Target.c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0640u);

    // A new file gets the usual mode for the process's umask.
    const mode_t Mask = ::umask(022);
    ::umask(Mask);
    ReplaceFileAtomically(Dir / "fresh", AsBytes("x"));
    ASSERT_EQ(::stat((Dir / "fresh").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0644u & ~Mask);

    // Renaming a new file over the link's own name would turn the link into a regular file, so the
    // replacement has to happen at the link's target.
    fs::create_symlink(Target, Dir / "link");
    ReplaceFileAtomically(Dir / "link", AsBytes("through the link"));
    EXPECT_TRUE(fs::is_symlink(Dir / "link"));
    EXPECT_EQ(ReadBytes(Target), "through the link");
}

TEST(CoreFilesTest, FailedReplacementLeavesNoTraceAndNamesTheFile)
{
    ScratchDirectory Dir;
    WriteBytes(Dir / "plain", "x");
    fs::create_directory(Dir / "target-dir");
    WriteBytes(Dir / "target-dir/inside", "y");
    const auto Before = Dir.Names();

    struct Case {
        const char* Name;
        std::string Target;
        int Error;
    };
    // Each message must name the requested target, never the temporary file that the failing step
    // may have been working on.
    const Case Cases[] = {
        {"directory missing", Dir / "missing/rec.rec", ENOENT},
        {"directory is a file", Dir / "plain/rec.rec", ENOTDIR},
        {"target is a directory", Dir / "target-dir", EISDIR},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(MessageOf<EFCreateError>([&] { ReplaceFileAtomically(C.Target, AsBytes("new\r\n")); }),
                  CreateMessage(C.Target, C.Error));
        EXPECT_EQ(Dir.Names(), Before);
    }
    EXPECT_EQ(ReadBytes(Dir / "plain"), "x");
    EXPECT_EQ(fs::directory_iterator(Dir / "target-dir")->path().filename(), "inside");
}

// A write that fails half-way (here: beyond the file-size limit) must leave
// the old file exactly as it was and remove the partly written temporary.
TEST(CoreFilesTest, FailedWriteKeepsTheOldFileByteForByte)
{
    ScratchDirectory Dir;
    const std::string Target = Dir / "rec.rec";
    const std::string Old = "5000\r\nDed Moroz\r\n";
    WriteBytes(Target, Old);

    rlimit Saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond the
    // limit fails with an error instead.
    auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Small = Saved;
    // Only the soft limit drops, because an unprivileged process could not raise a lowered hard
    // limit again. Eight bytes let the 4096-byte write begin but not finish.
    Small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
    const std::string New(4096, 'n');
    EXPECT_THROW(ReplaceFileAtomically(Target, AsBytes(New)), EWriteError);
    ::setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);

    EXPECT_EQ(ReadBytes(Target), Old);
    EXPECT_EQ(Dir.Names(), std::vector<std::string>{"rec.rec"});
}

} // namespace
