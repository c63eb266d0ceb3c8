// The platform's exception kinds and their exact message texts.
#include "Exceptions.h"

#include "Files.h"

#include <cstring>
#include <utility>

namespace {

// "Cannot <Verb> file "<full path>". <reason>", as both file errors word it.
std::string FileErrorText(const char* Verb, const std::string& FileName, int ErrorCode)
{
    return std::string("Cannot ") + Verb + " file \"" + FullPath(FileName) + "\". " + std::strerror(ErrorCode);
}

} // namespace

Exception::Exception(std::string Message) : FMessage(std::move(Message)) {}

EConvertError::EConvertError(const std::string& Text)
    : Exception("'" + Text + "' is not a valid integer value")
{
}

EStringListError::EStringListError(int Index)
    : Exception("List index out of bounds (" + std::to_string(Index) + ")")
{
}

EFOpenError::EFOpenError(const std::string& FileName, int ErrorCode)
    : EStreamError(FileErrorText("open", FileName, ErrorCode))
{
}

EFCreateError::EFCreateError(const std::string& FileName, int ErrorCode)
    : EStreamError(FileErrorText("create", FileName, ErrorCode))
{
}

EReadError::EReadError() : EStreamError("Stream read error") {}

EWriteError::EWriteError() : EStreamError("Stream write error") {}

EInvalidGraphic::EInvalidGraphic() : Exception("Bitmap image is not valid") {}

EPictureCollectionError::EPictureCollectionError(const std::string& Name)
    : Exception("Image '" + Name + "' not found")
{
}

EDXDrawError::EDXDrawError(std::string Message) : Exception(std::move(Message)) {}

EDXDrawError::EDXDrawError(int Width, int Height, int BitCount)
    : Exception("Display mode cannot be changed (" + std::to_string(Width) + "x" + std::to_string(Height) + " " +
                std::to_string(BitCount) + "bit)")
{
}

std::string DefaultErrorText(const std::string& Message)
{
    // The byte is compared unsigned, so the last byte of a UTF-8 sequence
    // (0x80 and up) counts as above '.' and the message gets its stop.
    if (Message.empty() || static_cast<unsigned char>(Message.back()) <= static_cast<unsigned char>('.'))
        return Message;
    return Message + ".";
}
