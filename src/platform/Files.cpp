// File access shared by the string list and the picture loaders.
#include "Files.h"

#include "Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int Fd) noexcept : FFd(Fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    int Get() const noexcept { return FFd; }
    // Closes now and reports whether the close succeeded (a late write error
    // of some file systems shows only here).
    bool Close() noexcept
    {
        int Fd = FFd;
        FFd = -1;
        return Fd < 0 || ::close(Fd) == 0;
    }

private:
    int FFd;
};

// Removes a file when it goes out of scope, unless it has been kept.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string Name) : FName(std::move(Name)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!FName.empty())
            ::unlink(FName.c_str());
    }
    const std::string& Name() const noexcept { return FName; }
    void Keep() noexcept { FName.clear(); }

private:
    std::string FName;
};

bool WriteAll(int Fd, std::span<const std::uint8_t> Bytes)
{
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
        std::size_t Chunk = std::min<std::size_t>(Bytes.size() - Done, std::size_t(1) << 30);
        ssize_t Written = ::write(Fd, Bytes.data() + Done, Chunk);
        if (Written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (Written == 0)
            return false;
        Done += std::size_t(Written);
    }
    return true;
}

// The mode a newly created file gets from open(2) with 0644 under the
// process's umask. umask can only be read by setting it, so it is set back at once.
mode_t NewFileMode()
{
    mode_t Mask = ::umask(022);
    ::umask(Mask);
    return 0644 & ~Mask;
}

} // namespace

std::string HostPath(std::string_view Name)
{
    std::string Result(Name);
    std::replace(Result.begin(), Result.end(), '\\', '/');
    return Result;
}

std::string FullPath(const std::string& FileName)
{
    std::filesystem::path Path(HostPath(FileName));
    std::error_code Error;
    std::filesystem::path Absolute = std::filesystem::absolute(Path, Error);
    if (Error)
        return Path.string();
    return Absolute.lexically_normal().string();
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& FileName)
{
    const std::string Path = HostPath(FileName);
    FileDescriptor File(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (File.Get() < 0)
        throw EFOpenError(FileName, errno);

    struct stat Info {};
    if (::fstat(File.Get(), &Info) != 0)
        throw EReadError();
    // A directory opens for reading on Linux but is no file to read.
    if (S_ISDIR(Info.st_mode))
        throw EFOpenError(FileName, EISDIR);

    std::vector<std::uint8_t> Bytes;
    // The size is only a hint: the file may change while it is read, and
    // special files report 0.
    if (S_ISREG(Info.st_mode) && Info.st_size > 0)
        Bytes.reserve(std::size_t(Info.st_size));
    std::uint8_t Buffer[65536];
    for (;;) {
        ssize_t Got = ::read(File.Get(), Buffer, sizeof Buffer);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError();
        }
        if (Got == 0)
            break;
        Bytes.insert(Bytes.end(), Buffer, Buffer + Got);
    }
    return Bytes;
}

void ReplaceFileAtomically(const std::string& FileName, std::span<const std::uint8_t> Bytes)
{
    std::string Target = HostPath(FileName);

    // Replacing a symbolic link replaces the file it points to, as writing
    // through the link would; the link itself stays.
    mode_t Mode = NewFileMode();
    struct stat Info {};
    if (::lstat(Target.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode)) {
        if (char* Resolved = ::realpath(Target.c_str(), nullptr)) {
            Target = Resolved;
            std::free(Resolved);
        }
    }
    if (::stat(Target.c_str(), &Info) == 0) {
        if (S_ISDIR(Info.st_mode))
            throw EFCreateError(FileName, EISDIR);
        Mode = Info.st_mode & 07777;
    }

    // The temporary file lives in the target's directory, so the rename stays
    // on one file system and is atomic.
    std::filesystem::path TargetPath(Target);
    if (TargetPath.filename().empty())
        throw EFCreateError(FileName, ENOENT);
    std::filesystem::path Directory = TargetPath.parent_path();
    std::string Template = (Directory / ("." + TargetPath.filename().string() + ".XXXXXX")).string();
    FileDescriptor File(::mkostemp(Template.data(), O_CLOEXEC));
    if (File.Get() < 0)
        throw EFCreateError(FileName, errno);
    TemporaryFile Temporary(Template);

    if (::fchmod(File.Get(), Mode) != 0 || !WriteAll(File.Get(), Bytes) || ::fsync(File.Get()) != 0 ||
        !File.Close())
        throw EWriteError();
    if (::rename(Temporary.Name().c_str(), Target.c_str()) != 0)
        throw EWriteError();
    Temporary.Keep();

    // Make the rename itself durable. The new file is in place by now and
    // cannot be taken back, so a directory that refuses to sync (some file
    // systems do) is no failure of the replacement.
    std::string DirectoryName = Directory.empty() ? std::string(".") : Directory.string();
    FileDescriptor Dir(::open(DirectoryName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Dir.Get() >= 0)
        ::fsync(Dir.Get());
}
