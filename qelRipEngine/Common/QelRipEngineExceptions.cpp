#include "QelRipEngineExceptions.h"

#include <typeinfo>

#define QEL_IMPLEMENT_RIP_EXCEPTION(CLS, BASE, NAME)                                                         \
    CLS::CLS(int code) : BASE(code) {}                                                                       \
    CLS::CLS(const std::string& msg, int code) : BASE(msg, code) {}                                          \
    CLS::CLS(const std::string& msg, const std::string& arg, int code) : BASE(msg, arg, code) {}             \
    CLS::CLS(const std::string& msg, const NException& nested, int code) : BASE(msg, nested, code) {}        \
    CLS::CLS(const CLS& exc) : BASE(exc) {}                                                                  \
    CLS::~CLS() noexcept = default;                                                                          \
    CLS& CLS::operator=(const CLS& exc)                                                                      \
    {                                                                                                        \
        BASE::operator=(exc);                                                                                \
        return *this;                                                                                        \
    }                                                                                                        \
    const char* CLS::name() const noexcept                                                                   \
    {                                                                                                        \
        return NAME;                                                                                         \
    }                                                                                                        \
    const char* CLS::className() const noexcept                                                              \
    {                                                                                                        \
        return typeid(*this).name();                                                                         \
    }                                                                                                        \
    CLS* CLS::clone() const                                                                                  \
    {                                                                                                        \
        return new CLS(*this);                                                                               \
    }                                                                                                        \
    void CLS::rethrow() const                                                                                \
    {                                                                                                        \
        throw *this;                                                                                         \
    }

QEL_IMPLEMENT_RIP_EXCEPTION(QelException, QelRuntimeException, "Exception")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidJobException, QelRuntimeException, "Job exception")
QEL_IMPLEMENT_RIP_EXCEPTION(QelPrintException, QelRuntimeException, "Print exception")
QEL_IMPLEMENT_RIP_EXCEPTION(QelCancelException, QelRuntimeException, "Cancel exception")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidObjectException, QelRuntimeException, "Invalid object")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidDLLException, QelRuntimeException, "Invalid DLL module")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidInstructionCallException, QelRuntimeException, "Invalid call")
QEL_IMPLEMENT_RIP_EXCEPTION(QelPreprocessFailedException, QelRuntimeException, "Preprocess failed")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidZoomValueException, QelRuntimeException, "Invalid zoom value")
QEL_IMPLEMENT_RIP_EXCEPTION(QelRefactorFailedException, QelRuntimeException, "Refactor operation failed")
QEL_IMPLEMENT_RIP_EXCEPTION(QelIccPofileNotFoundException, QelFileException, "ICC profile not found")
QEL_IMPLEMENT_RIP_EXCEPTION(QelNotValidIDException, QelRuntimeException, "ID not valid")
QEL_IMPLEMENT_RIP_EXCEPTION(QelValidationException, QelRuntimeException, "Validation exception")
QEL_IMPLEMENT_RIP_EXCEPTION(QelArgumentRequiredException, QelRuntimeException, "Argument required")
QEL_IMPLEMENT_RIP_EXCEPTION(QelOutOfRangeException, QelRuntimeException, "Out of range")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidUnitsException, QelRuntimeException, "Invalid units")
QEL_IMPLEMENT_RIP_EXCEPTION(QelArgumentNotValidException, QelRuntimeException, "Invalid argument")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidJobFormatException, QelRuntimeException, "Job has invalid format")
QEL_IMPLEMENT_RIP_EXCEPTION(QelXMLParseErrorException, QelRuntimeException, "XML parse error")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidSettingsFileException, QelRuntimeException, "Settings file error")
QEL_IMPLEMENT_RIP_EXCEPTION(QelVipsException, QelRuntimeException, "VIPS error")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidColorSpaceException, QelRuntimeException, "Invalid color space")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidOutputSpaceException, QelRuntimeException, "Invalid output space")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidOutputBitsPerComponentException, QelRuntimeException,
                            "Invalid output bits per component")
QEL_IMPLEMENT_RIP_EXCEPTION(QelLayoutIsEmptyException, QelRuntimeException, "Layout is empty")
QEL_IMPLEMENT_RIP_EXCEPTION(QelLoadException, QelRuntimeException, "Load error")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidPageNumberException, QelRuntimeException, "Invalid page number")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidBufferException, QelRuntimeException, "Invalid buffer")
QEL_IMPLEMENT_RIP_EXCEPTION(QelNotFoundFileException, QelRuntimeException, "File not found")
QEL_IMPLEMENT_RIP_EXCEPTION(QelFileCannotOpenException, QelRuntimeException,
                            "Can't open file. Maybe it's corrupted.")
QEL_IMPLEMENT_RIP_EXCEPTION(QelImageFormatNotSupportedException, QelRuntimeException,
                            "Not supported image format")
QEL_IMPLEMENT_RIP_EXCEPTION(QelFileFormatException, QelRuntimeException, "File format error")
QEL_IMPLEMENT_RIP_EXCEPTION(QelInvalidResourceException, QelRuntimeException, "Invalid resource")
QEL_IMPLEMENT_RIP_EXCEPTION(QelUnzipFileException, QelRuntimeException, "Unzip error")
QEL_IMPLEMENT_RIP_EXCEPTION(QelFontException, QelRuntimeException, "Font error")
QEL_IMPLEMENT_RIP_EXCEPTION(QelExportFileException, QelRuntimeException, "Export file error")
QEL_IMPLEMENT_RIP_EXCEPTION(QelNotNumericData, QelRuntimeException, "Numeric data expected")
