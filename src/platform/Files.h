// File access shared by the string list and the picture loaders.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Maps a program-relative name written with backslashes ("Data\rec.rec")
// onto the host's path syntax ("Data/rec.rec"). The current directory is
// never changed, so relative names stay relative to it.
std::string HostPath(std::string_view Name);

// The absolute form of a path, as the error messages name it.
std::string FullPath(const std::string& FileName);

// Reads a whole file. A file that cannot be opened raises EFOpenError naming
// its full path and the system's reason; a failed read raises EReadError.
std::vector<std::uint8_t> ReadWholeFile(const std::string& FileName);

// Replaces FileName with Bytes atomically: a temporary file beside it is
// written, flushed to disk and renamed over the old one, and the directory is
// synced. On any failure the old file is left byte for byte and no temporary
// file remains; EFCreateError (cannot create, with the full path and the
// system's reason) or EWriteError (cannot write) is raised.
void ReplaceFileAtomically(const std::string& FileName, std::span<const std::uint8_t> Bytes);
