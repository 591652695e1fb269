#pragma once

// The exception of the older libvips C++ image class: a text and nothing
// else. Thrown by the image classes for every failure of a libvips call,
// with the detailed message taken out of libvips' own error buffer.

#include <exception>
#include <string>

// The older interface is part of the image framework's exported interface:
// its classes cross library boundaries (errors are caught by callers).
#define QEL_VIPSCLASSIC_API __attribute__((visibility("default")))

namespace vips {

class QEL_VIPSCLASSIC_API VError : public std::exception {
public:
    VError() = default;
    explicit VError(std::string text) : _text(std::move(text)) {}

    // Appends text and returns this error, so texts build up in one
    // expression.
    VError& app(const std::string& text)
    {
        _text += text;
        return *this;
    }
    const char* what() const noexcept override { return _text.c_str(); }

private:
    std::string _text;
};

// The text of libvips' error buffer, taken out of it: the buffer is one for
// the whole process and keeps what is posted until someone empties it, so
// a failure's text that stayed there would lead every later failure's,
// another job's included. Read and emptied in one step under libvips' own
// lock, so no text posted between the two is lost.
QEL_VIPSCLASSIC_API std::string TakeError();

// Throws a VError holding the text of libvips' error buffer, taken out of
// it (TakeError): the failure's text goes with its exception.
[[noreturn]] QEL_VIPSCLASSIC_API void verror();

} // namespace vips
