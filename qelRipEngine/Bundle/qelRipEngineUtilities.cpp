// The exported image utilities that need no job: comparing two image files,
// the image information document of a file, and reading or updating the
// system's resources stored in an image file (colorations, the fabric
// simulation's data) with the simulation's texture point.
//
// They never raise: failures answer 0 (compare) or -1 and are reported
// through the error handler current on the calling thread (the caller's own
// callback in qelRE_GetImageInformation).

#include "NErrorHandler.h"
#include "NRipErrorBoundary.h"
#include "NRipUtils.h"
#include "QelRipEngineErrorManager.h"
#include "QelRipEngineExceptions.h"
#include "QelVImage.h"
#include "RipCallFrame.h"
#include "RipErrorRegister.h"
#include "qelRE.h"

#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

namespace {

NPath pathOf(const char* text)
{
    return NPath(text ? text : "");
}

// Goes through NPath, so the compared files' names are decoded the same way as the paths the other
// functions take. Null and empty text both give an empty string.
std::string utf8(const char* text)
{
    const NPath path = pathOf(text);
    return path.Empty() ? std::string() : path.Data(NString::kEncodingUTF8);
}

// Turns a resource name, in any letter case, into the kind number the Ex functions take. For
// "Colorations" the low 16 bits of the id decide: id 3 gives kind 1, while -1 or 0xFFFF gives kind
// 0. An unknown or null name gives -1, which those functions refuse before they open the file.
int resourceKind(const char* name, int id)
{
    if (name && ::strcasecmp(name, "Colorations") == 0)
        return (id & 0xFFFF) != 0xFFFF ? 1 : 0;
    if (name && ::strcasecmp(name, "Lumetra") == 0)
        return 7;
    return -1;
}

// This call's own handler on this thread for a scope: parallel calls on
// other threads never see it, so none removes another's.
class TCallHandler {
public:
    // The address of a freshly allocated byte serves as the registration key: it stays unique for
    // as long as this object lives, so calls running in parallel can't share a key.
    TCallHandler(qelRE_ErrorHandlerCB callback, void* userData)
        : _key(new char), _handler(qelre::ErrorRegister().Register(uint64_t(reinterpret_cast<uintptr_t>(_key.get())),
                                                                  callback, userData, false)),
          _previous(NErrorHandler::setForThread(_handler))
    {
    }
    ~TCallHandler()
    {
        // The previous handler goes back first, so the thread no longer points at this call's
        // handler when the register removes it.
        NErrorHandler::setForThread(_previous);
        qelre::ErrorRegister().Remove(uint64_t(reinterpret_cast<uintptr_t>(_key.get())), _handler);
    }
    // A copy would restore the previous handler and remove the registration a second time.
    TCallHandler(const TCallHandler&) = delete;
    TCallHandler& operator=(const TCallHandler&) = delete;

private:
    // The order of these fields matters: the members are initialised in it, and the handler needs
    // the key, as the previous handler's slot needs the handler.
    std::unique_ptr<char> _key;
    QelRipEngineErrorHandler* _handler;
    NErrorHandler* _previous;
};

int compare(const char* first, const char* second, const char* difference)
{
    try {
        const std::string a = utf8(first), b = utf8(second);
        // A missing name counts as "not equal" and is not reported.
        if (a.empty() || b.empty())
            return 0;
        QelVImage one(a.c_str(), "r");
        QelVImage two(b.c_str(), "r");
        // Only a null difference selects the plain comparison; an empty string still takes the
        // extended one.
        const int equal = difference ? one.qelCompareEx(two, utf8(difference).c_str()) : one.qelCompare(two);
        return equal == 1 ? 1 : 0;
    } catch (...) {
        qelre::ReportCurrent();
    }
    return 0;
}

} // namespace

extern "C" {

QEL_RE_API int qelRE_ImageCompare(const char* first, const char* second)
{
    return compare(first, second, nullptr);
}

QEL_RE_API int qelRE_ImageCompareEx(const char* first, const char* second, const char* difference)
{
    // Null becomes empty text here, so this entry point stays on the extended comparison.
    return compare(first, second, difference ? difference : "");
}

QEL_RE_API int qelRE_GetImageInformation(const char* file, unsigned long flags, char* buffer, int size,
                                         qelRE_ErrorHandlerCB callback, int* options)
{
    try {
        // The caller's own file pointer is registered as the callback's user data.
        TCallHandler handler(callback, const_cast<char*>(file));
        // The inner try reports while the call's handler is still installed. Unwinding to the
        // outer catch would destroy it first, so that one serves failures in setting the handler
        // up.
        try {
            NString text;
            // When given, options must point to two ints; null stands for 0 and 0.
            if (NRipUtils::getImageInfo(pathOf(file), flags, text, options ? options[0] : 0,
                                        options ? options[1] : 0) != 0)
                return -1;
            const std::string bytes = text.Empty() ? std::string() : text.Data(NString::kEncodingUTF8);
            const size_t needed = bytes.size() + 1;
            // A text of 10 bytes needs 11 with its zero, so a size of 10 is refused with nothing
            // copied. The negative check comes first because the cast would turn -1 into a huge
            // size. A null buffer skips the check and just learns the size.
            if (buffer && (size < 0 || size_t(size) < needed))
                throw QelInvalidBufferException("Size error", QelInvalidBufferException::eCode);
            if (buffer)
                std::memcpy(buffer, bytes.c_str(), needed);
            return int(needed);
        } catch (...) {
            qelre::ReportCurrent();
        }
    } catch (...) {
        qelre::ReportCurrent();
    }
    return -1;
}

QEL_RE_API int qelRE_GetImageInfoEx(const char* file, unsigned long flags, char* buffer, int size,
                                    qelRE_ErrorHandlerCB callback)
{
    int options[2] = {0, 0};
    return qelRE_GetImageInformation(file, flags, buffer, size, callback, options);
}

// The queue monitor's form: the document without options, into a buffer of
// that capacity.
QEL_RE_API int qelRE_GetImageInfo(const char* path, char* info, size_t capacity)
{
    int options[2] = {0, 0};
    // Without the clamp, a capacity above the int range could turn negative and be refused.
    const int size = capacity > size_t(0x7FFFFFFF) ? 0x7FFFFFFF : int(capacity);
    return qelRE_GetImageInformation(path, 0, info, size, nullptr, options);
}

QEL_RE_API int qelRE_GetImageResourceEx(const char* file, int kind, int id, void* buffer, unsigned long size)
{
    try {
        if (kind < 0)
            return -1;
        void* data = buffer;
        unsigned long length = buffer ? size : 0;
        // With a null pointer going in, the reader allocates the block itself, and it has to be
        // released here with free.
        if (!buffer) {
            // Only the size: the reader hands over its bytes, which go.
            if (NRipUtils::getImageResource(pathOf(file), kind, short(id & 0xFFFF), &data, &length) != 0)
                return -1;
            std::free(data);
            return int(length);
        }
        if (NRipUtils::getImageResource(pathOf(file), kind, short(id & 0xFFFF), &data, &length) != 0)
            return -1;
        return int(length);
    } catch (...) {
        qelre::ReportCurrent();
    }
    return -1;
}

QEL_RE_API int qelRE_GetImageResource(const char* file, const char* name, int id, void* buffer, int size)
{
    return qelRE_GetImageResourceEx(file, resourceKind(name, id), id, buffer,
                                    size < 0 ? 0ul : static_cast<unsigned long>(size));
}

// On entry *block must be either null or a buffer of the given size, so an uninitialised pointer
// must not be passed. With null the reader supplies the block, which then belongs to the caller
// and is released with free.
QEL_RE_API int qelRE_GetImageResourcePtrEx(const char* file, int kind, int id, void** block, unsigned long size)
{
    try {
        if (kind < 0 || !block)
            return -1;
        unsigned long length = *block ? size : 0;
        if (NRipUtils::getImageResource(pathOf(file), kind, short(id & 0xFFFF), block, &length) != 0)
            return -1;
        return int(length);
    } catch (...) {
        qelre::ReportCurrent();
    }
    return -1;
}

QEL_RE_API int qelRE_GetImageResourcePtr(const char* file, const char* name, int id, void** block, int size)
{
    return qelRE_GetImageResourcePtrEx(file, resourceKind(name, id), id, block,
                                       size < 0 ? 0ul : static_cast<unsigned long>(size));
}

QEL_RE_API int qelRE_UpdateImageResourceEx(const char* file, int kind, int id, void* buffer, unsigned long size)
{
    try {
        // Unlike the reading functions, a refused kind or failed update is thrown, so that it
        // reaches the error handler as well as answering -1.
        if (kind < 0 || NRipUtils::updateImageResource(pathOf(file), kind, short(id & 0xFFFF)) != 0)
            throw QelException("Update resource failed", QelException::eCode);
        // Reads the resource back after the update, so the answer is then its length, or -1 if
        // that read fails; without a buffer or size it is 0.
        if (buffer && size)
            return qelRE_GetImageResourceEx(file, kind, id, buffer, size);
        return 0;
    } catch (...) {
        qelre::ReportCurrent();
    }
    return -1;
}

QEL_RE_API int qelRE_UpdateImageResource(const char* file, const char* name, int id, void* buffer, int size)
{
    // Only this one name can be updated; "Colorations" gets -1 here and ends as a reported
    // failure.
    const int kind = name && ::strcasecmp(name, "Lumetra") == 0 ? 7 : -1;
    return qelRE_UpdateImageResourceEx(file, kind, id, buffer, size < 0 ? 0ul : static_cast<unsigned long>(size));
}

QEL_RE_API int qelRE_CalculateVirtualTexturePt(const char* file, int panel, int x, int y, long* textureX,
                                               long* textureY)
{
    try {
        // Locals take the result, so the caller's values stay untouched on failure, and either
        // output pointer may be null.
        long tx = 0, ty = 0;
        if (NRipUtils::_getCalculateVirtualTexturePt(pathOf(file), panel, x, y, &tx, &ty) != 0)
            throw QelException("Texture is not valid", QelException::eCode);
        if (textureX)
            *textureX = tx;
        if (textureY)
            *textureY = ty;
        return 0;
    } catch (...) {
        qelre::ReportCurrent();
    }
    return -1;
}

} // extern "C"
