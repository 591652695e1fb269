#pragma once

#include <exception>
#include <string>

// Root of the framework's exceptions. Every class of the family answers a
// fixed name text from what() and name(); the message travels separately, so
// a catcher can log displayText(), hand the code back as a result, or pass the
// exception on to NErrorHandler.
//
// An exception is a value: it owns a copy of its nested exception (of any
// class of the family), so copies can be handed to another thread.
class NException : public std::exception {
public:
    explicit NException(int code = 0);
    explicit NException(const std::string& msg, int code = 0);
    // With the raising source's own line and file; only the root offers it.
    NException(const std::string& msg, int line, const std::string& file, int code = 0);
    // The message becomes "msg:arg", or msg alone when arg is empty.
    NException(const std::string& msg, const std::string& arg, int code = 0);
    // Keeps a clone of `nested`, of the same class as the one given.
    NException(const std::string& msg, const NException& nested, int code = 0);
    NException(const NException& exc);
    ~NException() noexcept override;
    NException& operator=(const NException& exc);

    // The class's name text, not the message.
    const char* what() const noexcept override;
    virtual const char* name() const noexcept;
    // The run-time type name of the most-derived class.
    virtual const char* className() const noexcept;
    // A copy of the same most-derived class, owned by the caller.
    virtual NException* clone() const;
    // Throws a copy as its most-derived class, so handlers for that class or
    // any of its bases catch it even when it is held as an NException.
    [[noreturn]] virtual void rethrow() const;
    // A hook for subclasses; does nothing here.
    virtual void reportError() const;

    // name[:message][ Code:code][ File:file][ Line:line]; the nested
    // exception is not included.
    std::string displayText() const;
    // Replaces the message; everything else stays.
    void overwrite(std::string msg);

    const std::string& message() const { return _msg; }
    const NException* nested() const { return _pNested; }
    int line() const { return _line; }
    const std::string& file() const { return _file; }
    int code() const { return _code; }

private:
    std::string _msg;
    NException* _pNested = nullptr;
    int _line = 0;
    std::string _file;
    int _code = 0;
};

// Declares a subclass of the family. Every subclass has the same shape: the
// root's constructors except the one with line and file, and its own name,
// className, clone and rethrow; its source file gives it its name text.
#define QEL_DECLARE_EXCEPTION(CLS, BASE)                                                                     \
    class CLS : public BASE {                                                                                \
    public:                                                                                                  \
        explicit CLS(int code = 0);                                                                          \
        explicit CLS(const std::string& msg, int code = 0);                                                  \
        CLS(const std::string& msg, const std::string& arg, int code = 0);                                   \
        CLS(const std::string& msg, const NException& nested, int code = 0);                                 \
        CLS(const CLS& exc);                                                                                 \
        ~CLS() noexcept override;                                                                            \
        CLS& operator=(const CLS& exc);                                                                      \
        const char* name() const noexcept override;                                                          \
        const char* className() const noexcept override;                                                     \
        CLS* clone() const override;                                                                         \
        [[noreturn]] void rethrow() const override;                                                          \
    };

// Logic errors: faults in the calling code.
QEL_DECLARE_EXCEPTION(QelLogicException, NException)
QEL_DECLARE_EXCEPTION(QelAssertionViolationException, QelLogicException)
QEL_DECLARE_EXCEPTION(QelNullPointerException, QelLogicException)
QEL_DECLARE_EXCEPTION(QelBugcheckException, QelLogicException)
QEL_DECLARE_EXCEPTION(QelInvalidArgumentException, QelLogicException)
QEL_DECLARE_EXCEPTION(QelNotImplementedException, QelLogicException)
QEL_DECLARE_EXCEPTION(QelRangeException, QelLogicException)
QEL_DECLARE_EXCEPTION(QelIllegalStateException, QelLogicException)
QEL_DECLARE_EXCEPTION(QelInvalidAccessException, QelLogicException)
QEL_DECLARE_EXCEPTION(QelSignalException, QelLogicException)
QEL_DECLARE_EXCEPTION(QelUnhandledException, QelLogicException)

// Run-time errors: data, XML, I/O, files and the like.
QEL_DECLARE_EXCEPTION(QelRuntimeException, NException)
QEL_DECLARE_EXCEPTION(QelNotFoundException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelExistsException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelTimeoutException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelSystemException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelRegularExpressionException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelLibraryLoadException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelLibraryAlreadyLoadedException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelNoThreadAvailableException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelPropertyNotSupportedException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelPoolOverflowException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelNoPermissionException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelOutOfMemoryException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelDataException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelDataFormatException, QelDataException)
QEL_DECLARE_EXCEPTION(QelSyntaxException, QelDataException)
QEL_DECLARE_EXCEPTION(QelPathSyntaxException, QelSyntaxException)
QEL_DECLARE_EXCEPTION(QelCircularReferenceException, QelDataException)
QEL_DECLARE_EXCEPTION(QelSAXParseException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelIOException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelFileException, QelIOException)
QEL_DECLARE_EXCEPTION(QelFileExistsException, QelFileException)
QEL_DECLARE_EXCEPTION(QelFileNotFoundException, QelFileException)
QEL_DECLARE_EXCEPTION(QelPathNotFoundException, QelFileException)
QEL_DECLARE_EXCEPTION(QelFileReadOnlyException, QelFileException)
QEL_DECLARE_EXCEPTION(QelFileAccessDeniedException, QelFileException)
QEL_DECLARE_EXCEPTION(QelCreateFileException, QelFileException)
QEL_DECLARE_EXCEPTION(QelOpenFileException, QelFileException)
QEL_DECLARE_EXCEPTION(QelWriteFileException, QelFileException)
QEL_DECLARE_EXCEPTION(QelReadFileException, QelFileException)
QEL_DECLARE_EXCEPTION(QelUnknownURISchemeException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelBadCastException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelXMLKeyNotFoundException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelSingleObjectsException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelMultipleObjectsException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelAttributeListIsEmpty, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelRootNodeCannotBeRemoved, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelAttributeNotFoundException, QelRuntimeException)
QEL_DECLARE_EXCEPTION(QelXMLElementException, QelRuntimeException)

// Application errors.
QEL_DECLARE_EXCEPTION(QelApplicationException, NException)
