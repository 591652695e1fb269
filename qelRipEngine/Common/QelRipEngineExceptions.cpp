/*
 * Supplies the out-of-line members of the exception classes that the header declares, one macro
 * line a class, and the single function that raises a cancellation. A class is thus split over two
 * places: its numeric code stands in the header, its display text here. A class declared there
 * needs its line here as well, or code that uses it fails to link.
 */
#include "QelRipEngineExceptions.h"

#include "NExceptionImpl.h"

// The base named here has to be the one in the class's declaration. The lines follow the order of
// the header's codes, from 100 for the first to 136 for the last, which makes a missing entry easy
// to spot; nothing at run time depends on that order.
QEL_IMPLEMENT_EXCEPTION(QelException, QelRuntimeException, "Exception")
QEL_IMPLEMENT_EXCEPTION(QelInvalidJobException, QelRuntimeException, "Job exception")
QEL_IMPLEMENT_EXCEPTION(QelPrintException, QelRuntimeException, "Print exception")
QEL_IMPLEMENT_EXCEPTION(QelCancelException, QelRuntimeException, "Cancel exception")
QEL_IMPLEMENT_EXCEPTION(QelInvalidObjectException, QelRuntimeException, "Invalid object")
QEL_IMPLEMENT_EXCEPTION(QelInvalidDLLException, QelRuntimeException, "Invalid DLL module")
QEL_IMPLEMENT_EXCEPTION(QelInvalidInstructionCallException, QelRuntimeException, "Invalid call")
QEL_IMPLEMENT_EXCEPTION(QelPreprocessFailedException, QelRuntimeException, "Preprocess failed")
QEL_IMPLEMENT_EXCEPTION(QelInvalidZoomValueException, QelRuntimeException, "Invalid zoom value")
QEL_IMPLEMENT_EXCEPTION(QelRefactorFailedException, QelRuntimeException, "Refactor operation failed")
QEL_IMPLEMENT_EXCEPTION(QelIccPofileNotFoundException, QelFileException, "ICC profile not found")
QEL_IMPLEMENT_EXCEPTION(QelNotValidIDException, QelRuntimeException, "ID not valid")
QEL_IMPLEMENT_EXCEPTION(QelValidationException, QelRuntimeException, "Validation exception")
QEL_IMPLEMENT_EXCEPTION(QelArgumentRequiredException, QelRuntimeException, "Argument required")
QEL_IMPLEMENT_EXCEPTION(QelOutOfRangeException, QelRuntimeException, "Out of range")
QEL_IMPLEMENT_EXCEPTION(QelInvalidUnitsException, QelRuntimeException, "Invalid units")
QEL_IMPLEMENT_EXCEPTION(QelArgumentNotValidException, QelRuntimeException, "Invalid argument")
QEL_IMPLEMENT_EXCEPTION(QelInvalidJobFormatException, QelRuntimeException, "Job has invalid format")
QEL_IMPLEMENT_EXCEPTION(QelXMLParseErrorException, QelRuntimeException, "XML parse error")
QEL_IMPLEMENT_EXCEPTION(QelInvalidSettingsFileException, QelRuntimeException, "Settings file error")
QEL_IMPLEMENT_EXCEPTION(QelVipsException, QelRuntimeException, "VIPS error")
QEL_IMPLEMENT_EXCEPTION(QelInvalidColorSpaceException, QelRuntimeException, "Invalid color space")
QEL_IMPLEMENT_EXCEPTION(QelInvalidOutputSpaceException, QelRuntimeException, "Invalid output space")
QEL_IMPLEMENT_EXCEPTION(QelInvalidOutputBitsPerComponentException, QelRuntimeException,
                        "Invalid output bits per component")
QEL_IMPLEMENT_EXCEPTION(QelLayoutIsEmptyException, QelRuntimeException, "Layout is empty")
QEL_IMPLEMENT_EXCEPTION(QelLoadException, QelRuntimeException, "Load error")
QEL_IMPLEMENT_EXCEPTION(QelInvalidPageNumberException, QelRuntimeException, "Invalid page number")
QEL_IMPLEMENT_EXCEPTION(QelInvalidBufferException, QelRuntimeException, "Invalid buffer")
QEL_IMPLEMENT_EXCEPTION(QelNotFoundFileException, QelRuntimeException, "File not found")
QEL_IMPLEMENT_EXCEPTION(QelFileCannotOpenException, QelRuntimeException,
                        "Can't open file. Maybe it's corrupted.")
QEL_IMPLEMENT_EXCEPTION(QelImageFormatNotSupportedException, QelRuntimeException,
                        "Not supported image format")
QEL_IMPLEMENT_EXCEPTION(QelFileFormatException, QelRuntimeException, "File format error")
QEL_IMPLEMENT_EXCEPTION(QelInvalidResourceException, QelRuntimeException, "Invalid resource")
QEL_IMPLEMENT_EXCEPTION(QelUnzipFileException, QelRuntimeException, "Unzip error")
QEL_IMPLEMENT_EXCEPTION(QelFontException, QelRuntimeException, "Font error")
QEL_IMPLEMENT_EXCEPTION(QelExportFileException, QelRuntimeException, "Export file error")
QEL_IMPLEMENT_EXCEPTION(QelNotNumericData, QelRuntimeException, "Numeric data expected")

void RaiseProcessCancelled()
{
    // The code is passed explicitly because the constructor's default is 0, not the class's eCode;
    // a handler that reads the code sees 103 here. As the class derives from QelRuntimeException,
    // a catch of that base placed earlier in the same try would take the cancellation before a
    // catch of QelCancelException could tell it from a failure.
    throw QelCancelException("Process cancelled", QelCancelException::eCode);
}
