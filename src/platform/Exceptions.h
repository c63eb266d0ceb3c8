// The platform's exception kinds and their exact message texts.
#pragma once

#include <exception>
#include <string>

// Base of every error the platform raises. Message() is the text that the
// application's default handling shows (after DefaultErrorText).
class Exception : public std::exception {
public:
    explicit Exception(std::string Message);
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// "'%s' is not a valid integer value", the text that failed in place of %s.
class EConvertError : public Exception {
public:
    explicit EConvertError(const std::string& Text);
};

// "List index out of bounds (%d)".
class EStringListError : public Exception {
public:
    explicit EStringListError(int Index);
};

// Base of the file and stream errors.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// "Cannot open file "%s". %s": the absolute path, then strerror(ErrorCode).
class EFOpenError : public EStreamError {
public:
    EFOpenError(const std::string& FileName, int ErrorCode);
};

// "Cannot create file "%s". %s": the absolute path, then strerror(ErrorCode).
class EFCreateError : public EStreamError {
public:
    EFCreateError(const std::string& FileName, int ErrorCode);
};

// "Stream read error".
class EReadError : public EStreamError {
public:
    EReadError();
};

// "Stream write error".
class EWriteError : public EStreamError {
public:
    EWriteError();
};

// "Bitmap image is not valid".
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic();
};

// "Image '%s' not found", the name as it was asked for.
class EPictureCollectionError : public Exception {
public:
    explicit EPictureCollectionError(const std::string& Name);
};

// Display errors. The display-mode form gives
// "Display mode cannot be changed (%dx%d %dbit)".
class EDXDrawError : public Exception {
public:
    explicit EDXDrawError(std::string Message);
    EDXDrawError(int Width, int Height, int BitCount);
};

// The text the application's default error handling shows for a message:
// a full stop is added unless the message is empty or its last character's
// code is not above that of ".".
std::string DefaultErrorText(const std::string& Message);
