#pragma once

// The RIP engine's own exceptions: 37 classes, each with a fixed display name
// (name() and what()) and a class-wide code eCode (100 to 136) that a raising
// site passes as the exception's code. All but one derive from
// QelRuntimeException; QelIccPofileNotFoundException derives from
// QelFileException, so a handler for file errors catches it too.
// QelException is one member beside the others, not their base.
//
// Two names are spelled as callers catch them: QelIccPofileNotFoundException
// (no r after the P) and QelNotNumericData (no "Exception" ending).

#include "NException.h"

#include <cstdint>

// One class of the family: the constructors of NException (but the one with
// line and file), a deep copy, the display name and the class-wide code.
#define QEL_DECLARE_RIP_EXCEPTION(CLS, BASE, CODE)                                                           \
    class CLS : public BASE {                                                                                \
    public:                                                                                                  \
        static constexpr int32_t eCode = CODE;                                                               \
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

QEL_DECLARE_RIP_EXCEPTION(QelException, QelRuntimeException, 100)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidJobException, QelRuntimeException, 101)
QEL_DECLARE_RIP_EXCEPTION(QelPrintException, QelRuntimeException, 102)
QEL_DECLARE_RIP_EXCEPTION(QelCancelException, QelRuntimeException, 103)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidObjectException, QelRuntimeException, 104)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidDLLException, QelRuntimeException, 105)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidInstructionCallException, QelRuntimeException, 106)
QEL_DECLARE_RIP_EXCEPTION(QelPreprocessFailedException, QelRuntimeException, 107)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidZoomValueException, QelRuntimeException, 108)
QEL_DECLARE_RIP_EXCEPTION(QelRefactorFailedException, QelRuntimeException, 109)
QEL_DECLARE_RIP_EXCEPTION(QelIccPofileNotFoundException, QelFileException, 110)
QEL_DECLARE_RIP_EXCEPTION(QelNotValidIDException, QelRuntimeException, 111)
QEL_DECLARE_RIP_EXCEPTION(QelValidationException, QelRuntimeException, 112)
QEL_DECLARE_RIP_EXCEPTION(QelArgumentRequiredException, QelRuntimeException, 113)
QEL_DECLARE_RIP_EXCEPTION(QelOutOfRangeException, QelRuntimeException, 114)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidUnitsException, QelRuntimeException, 115)
QEL_DECLARE_RIP_EXCEPTION(QelArgumentNotValidException, QelRuntimeException, 116)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidJobFormatException, QelRuntimeException, 117)
QEL_DECLARE_RIP_EXCEPTION(QelXMLParseErrorException, QelRuntimeException, 118)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidSettingsFileException, QelRuntimeException, 119)
QEL_DECLARE_RIP_EXCEPTION(QelVipsException, QelRuntimeException, 120)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidColorSpaceException, QelRuntimeException, 121)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidOutputSpaceException, QelRuntimeException, 122)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidOutputBitsPerComponentException, QelRuntimeException, 123)
QEL_DECLARE_RIP_EXCEPTION(QelLayoutIsEmptyException, QelRuntimeException, 124)
QEL_DECLARE_RIP_EXCEPTION(QelLoadException, QelRuntimeException, 125)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidPageNumberException, QelRuntimeException, 126)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidBufferException, QelRuntimeException, 127)
QEL_DECLARE_RIP_EXCEPTION(QelNotFoundFileException, QelRuntimeException, 128)
QEL_DECLARE_RIP_EXCEPTION(QelFileCannotOpenException, QelRuntimeException, 129)
QEL_DECLARE_RIP_EXCEPTION(QelImageFormatNotSupportedException, QelRuntimeException, 130)
QEL_DECLARE_RIP_EXCEPTION(QelFileFormatException, QelRuntimeException, 131)
QEL_DECLARE_RIP_EXCEPTION(QelInvalidResourceException, QelRuntimeException, 132)
QEL_DECLARE_RIP_EXCEPTION(QelUnzipFileException, QelRuntimeException, 133)
QEL_DECLARE_RIP_EXCEPTION(QelFontException, QelRuntimeException, 134)
QEL_DECLARE_RIP_EXCEPTION(QelExportFileException, QelRuntimeException, 135)
QEL_DECLARE_RIP_EXCEPTION(QelNotNumericData, QelRuntimeException, 136)

// The cancellation of a job that was asked to stop: QelCancelException
// "Process cancelled", what every check of an abort raises and what the
// caller is told.
[[noreturn]] void RaiseProcessCancelled();
