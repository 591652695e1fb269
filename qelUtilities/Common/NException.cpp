#include "NException.h"
#include "NExceptionImpl.h"

#include <typeinfo>
#include <utility>

NException::NException(int code) : _code(code) {}

NException::NException(const std::string& msg, int code) : _msg(msg), _code(code) {}

NException::NException(const std::string& msg, int line, const std::string& file, int code)
    : _msg(msg), _line(line), _file(file), _code(code)
{
}

NException::NException(const std::string& msg, const std::string& arg, int code) : _msg(msg), _code(code)
{
    if (!arg.empty()) {
        _msg += ':';
        _msg += arg;
    }
}

NException::NException(const std::string& msg, const NException& nested, int code)
    : _msg(msg), _pNested(nested.clone()), _code(code)
{
}

NException::NException(const NException& exc)
    : std::exception(exc), _msg(exc._msg), _pNested(exc._pNested ? exc._pNested->clone() : nullptr),
      _line(exc._line), _file(exc._file), _code(exc._code)
{
}

NException::~NException() noexcept
{
    delete _pNested;
}

NException& NException::operator=(const NException& exc)
{
    if (&exc != this) {
        // Clone before letting go of our own copy, so a failed allocation
        // leaves this exception as it was.
        NException* nested = exc._pNested ? exc._pNested->clone() : nullptr;
        delete _pNested;
        _pNested = nested;
        _msg = exc._msg;
        _line = exc._line;
        _file = exc._file;
        _code = exc._code;
    }
    return *this;
}

const char* NException::what() const noexcept
{
    return name();
}

const char* NException::name() const noexcept
{
    return "NException";
}

const char* NException::className() const noexcept
{
    return typeid(*this).name();
}

NException* NException::clone() const
{
    return new NException(*this);
}

void NException::rethrow() const
{
    throw *this;
}

void NException::reportError() const {}

std::string NException::displayText() const
{
    std::string text = name();
    if (!_msg.empty()) {
        text += ':';
        text += _msg;
    }
    if (_code != 0)
        text += " Code:" + std::to_string(_code);
    if (!_file.empty())
        text += " File:" + _file;
    if (_line != 0)
        text += " Line:" + std::to_string(_line);
    return text;
}

void NException::overwrite(std::string msg)
{
    _msg = std::move(msg);
}

QEL_IMPLEMENT_EXCEPTION(QelLogicException, NException, "Logic exception")
QEL_IMPLEMENT_EXCEPTION(QelAssertionViolationException, QelLogicException, "Assertion violation")
QEL_IMPLEMENT_EXCEPTION(QelNullPointerException, QelLogicException, "Null pointer")
QEL_IMPLEMENT_EXCEPTION(QelBugcheckException, QelLogicException, "Bugcheck")
QEL_IMPLEMENT_EXCEPTION(QelInvalidArgumentException, QelLogicException, "Invalid argument")
QEL_IMPLEMENT_EXCEPTION(QelNotImplementedException, QelLogicException, "Not implemented")
QEL_IMPLEMENT_EXCEPTION(QelRangeException, QelLogicException, "Out of range")
QEL_IMPLEMENT_EXCEPTION(QelIllegalStateException, QelLogicException, "Illegal state")
QEL_IMPLEMENT_EXCEPTION(QelInvalidAccessException, QelLogicException, "Invalid access")
QEL_IMPLEMENT_EXCEPTION(QelSignalException, QelLogicException, "Signal received")
QEL_IMPLEMENT_EXCEPTION(QelUnhandledException, QelLogicException, "Signal received")
QEL_IMPLEMENT_EXCEPTION(QelRuntimeException, NException, "Runtime exception")
QEL_IMPLEMENT_EXCEPTION(QelNotFoundException, QelRuntimeException, "Not found")
QEL_IMPLEMENT_EXCEPTION(QelExistsException, QelRuntimeException, "Exists")
QEL_IMPLEMENT_EXCEPTION(QelTimeoutException, QelRuntimeException, "Timeout")
QEL_IMPLEMENT_EXCEPTION(QelSystemException, QelRuntimeException, "System exception")
QEL_IMPLEMENT_EXCEPTION(QelRegularExpressionException, QelRuntimeException, "Error in regular expression")
QEL_IMPLEMENT_EXCEPTION(QelLibraryLoadException, QelRuntimeException, "Cannot load library")
QEL_IMPLEMENT_EXCEPTION(QelLibraryAlreadyLoadedException, QelRuntimeException, "Library already loaded")
QEL_IMPLEMENT_EXCEPTION(QelNoThreadAvailableException, QelRuntimeException, "No thread available")
QEL_IMPLEMENT_EXCEPTION(QelPropertyNotSupportedException, QelRuntimeException, "Property not supported")
QEL_IMPLEMENT_EXCEPTION(QelPoolOverflowException, QelRuntimeException, "Pool overflow")
QEL_IMPLEMENT_EXCEPTION(QelNoPermissionException, QelRuntimeException, "No permission")
QEL_IMPLEMENT_EXCEPTION(QelOutOfMemoryException, QelRuntimeException, "Out of memory")
QEL_IMPLEMENT_EXCEPTION(QelDataException, QelRuntimeException, "Data error")
QEL_IMPLEMENT_EXCEPTION(QelDataFormatException, QelDataException, "Bad data format")
QEL_IMPLEMENT_EXCEPTION(QelSyntaxException, QelDataException, "Syntax error")
QEL_IMPLEMENT_EXCEPTION(QelPathSyntaxException, QelSyntaxException, "Bad path syntax")
QEL_IMPLEMENT_EXCEPTION(QelCircularReferenceException, QelDataException, "Circular reference")
QEL_IMPLEMENT_EXCEPTION(QelSAXParseException, QelRuntimeException, "XML parse error")
QEL_IMPLEMENT_EXCEPTION(QelIOException, QelRuntimeException, "I/O error")
QEL_IMPLEMENT_EXCEPTION(QelFileException, QelIOException, "File access error")
QEL_IMPLEMENT_EXCEPTION(QelFileExistsException, QelFileException, "File exists")
QEL_IMPLEMENT_EXCEPTION(QelFileNotFoundException, QelFileException, "File not found")
QEL_IMPLEMENT_EXCEPTION(QelPathNotFoundException, QelFileException, "Path not found")
QEL_IMPLEMENT_EXCEPTION(QelFileReadOnlyException, QelFileException, "File is read-only")
QEL_IMPLEMENT_EXCEPTION(QelFileAccessDeniedException, QelFileException, "Access to file denied")
QEL_IMPLEMENT_EXCEPTION(QelCreateFileException, QelFileException, "Cannot create file")
QEL_IMPLEMENT_EXCEPTION(QelOpenFileException, QelFileException, "Cannot open file")
QEL_IMPLEMENT_EXCEPTION(QelWriteFileException, QelFileException, "Cannot write file")
QEL_IMPLEMENT_EXCEPTION(QelReadFileException, QelFileException, "Cannot read file")
QEL_IMPLEMENT_EXCEPTION(QelUnknownURISchemeException, QelRuntimeException, "Unknown URI scheme")
QEL_IMPLEMENT_EXCEPTION(QelBadCastException, QelRuntimeException, "Bad cast exception")
QEL_IMPLEMENT_EXCEPTION(QelXMLKeyNotFoundException, QelRuntimeException, "XML key not found exception")
QEL_IMPLEMENT_EXCEPTION(QelSingleObjectsException, QelRuntimeException, "Single object exception")
QEL_IMPLEMENT_EXCEPTION(QelMultipleObjectsException, QelRuntimeException, "Multiple objects exception")
QEL_IMPLEMENT_EXCEPTION(QelAttributeListIsEmpty, QelRuntimeException, "Attribute list is empty")
QEL_IMPLEMENT_EXCEPTION(QelRootNodeCannotBeRemoved, QelRuntimeException, "Root element can't be removed")
QEL_IMPLEMENT_EXCEPTION(QelAttributeNotFoundException, QelRuntimeException, "Attribute not found exception")
QEL_IMPLEMENT_EXCEPTION(QelXMLElementException, QelRuntimeException, "XML element exception")
QEL_IMPLEMENT_EXCEPTION(QelApplicationException, NException, "Application exception")
