#pragma once

// The object behind the qel_*Colorations functions: a colorations document
// of the older model loaded from an XML ("xcm") or binary ("xcl") colorations
// file or from memory. After every load each coloration is given a profile
// the profile list knows and, through the caller's callback, the colours of
// the gradient stops that come from a colour library are refreshed.
//
// The callback is int(message, record, data): message 100 once before each
// coloration, 103 once per library stop; 0 is success. The record is
// kRecordSize bytes:
//   0      NUL-terminated text      the item's colour-library "Name"    (103, in)
//   514    int32                    3 RGB, 4 CMYK, 5 Lab                (103, in)
//   518    4 x float                the stop's components / 255         (103, in)
//   774    float                    the stop's position, 1 - j / 255    (103, in)
//   778    4 x float                the new colour (byte = -trunc(v) mod 256) (103, out)
//   17549  text of 255 characters   a replacement profile path          (100, out)
//   19120  text of 255 characters   the coloration's profile path in; the new
//                                   colour's profile path out           (103)
// Texts are UTF-8 led by its byte-order mark where they name files.
// Synchronisation errors (callback results, -999 an unsupported space, -998
// a profile the list does not hold) only skip steps; they are not reported.
//
// Results of Load are 0, a reader's code, or -43 for a file that is neither
// "xcm" nor "xcl" (or no path). Every load empties the document first and
// forgets the remembered path, so a failed load leaves nothing behind that a
// later load of the same path could mistake for its content. Used by one
// thread at a time.

#include "QelExport.h"

#include <cstdint>
#include <memory>
#include <string>

class CColoration;
class CColorations;
class CNewDataController;
class CStProfileList;

class WColorations {
public:
    using TCallback = int (*)(int message, void* record, void* data);
    using TProfileResolverProc = int (*)(const char* path, const char* second, char** resolved, void* user);

    static constexpr int kMessageColoration = 100;
    static constexpr int kMessageStop = 103;
    static constexpr size_t kNameOffset = 0;
    static constexpr size_t kKindOffset = 514;
    static constexpr size_t kComponentsOffset = 518;
    static constexpr size_t kPositionOffset = 774;
    static constexpr size_t kNewColourOffset = 778;
    static constexpr size_t kReplacementPathOffset = 17549;
    static constexpr size_t kProfilePathOffset = 19120;
    static constexpr size_t kTextSize = 256;
    static constexpr size_t kRecordSize = kProfilePathOffset + kTextSize;
    static constexpr int kUnsupportedSpace = -999;
    static constexpr int kUnknownProfile = -998;
    static constexpr int16_t kUnreadable = -43;

    WColorations();
    virtual ~WColorations();
    WColorations(const WColorations&) = delete;
    WColorations& operator=(const WColorations&) = delete;

    // `second` may be null; `ignored` is not used.
    virtual int Load(const char* path, const char* second, int ignored, unsigned option, TCallback callback,
                     void* data, TProfileResolverProc resolver, void* resolverData);
    // XML text (up to the first NUL within `length`) or the bytes of a binary
    // colorations file. The remembered path is forgotten.
    virtual int LoadFromStream(const char* bytes, uint32_t length, const char* second, int ignored,
                               unsigned option, TCallback callback, void* data, TProfileResolverProc resolver,
                               void* resolverData);
    // Null when there is none at the index.
    virtual CColoration* GetColoration(int index);
    virtual int Count();
    virtual void InitColorations();
    virtual void DisposeColorations();
    virtual void UpdateColorationData(TCallback callback, void* data);

    const std::string& LastPath() const { return _lastPath; }

private:
    std::unique_ptr<CNewDataController> _memory;
    std::unique_ptr<CStProfileList> _profiles;
    std::string _lastPath;
    std::unique_ptr<CColorations> _colorations;
};

extern "C" {

QEL_VIPS_API WColorations* qel_InitColorations();
QEL_VIPS_API int qel_LoadColorations(WColorations* colorations, const char* path, const char* second, int ignored,
                                     unsigned option, WColorations::TCallback callback, void* data,
                                     WColorations::TProfileResolverProc resolver, void* resolverData);
QEL_VIPS_API int qel_LoadColorationsFromStream(WColorations* colorations, const char* bytes, uint32_t length,
                                               const char* second, int ignored, unsigned option,
                                               WColorations::TCallback callback, void* data,
                                               WColorations::TProfileResolverProc resolver, void* resolverData);
QEL_VIPS_API CColoration* qel_GetColorations(WColorations* colorations, int index);
QEL_VIPS_API int qel_ColorationsCount(WColorations* colorations);
// Null is ignored; 0.
QEL_VIPS_API int qel_EndColorations(WColorations* colorations);

} // extern "C"
