#pragma once

// Platform functions of the dialog manager: bundle resources of a plug-in by
// name and type, png and jpg images as premultiplied ARGB cairo surfaces
// scaled to a resolution (72 dots per inch is the image's own size), the
// main display's resolution, the classic resource files' 'STR#' and 'PICT'
// resources, and the native window functions, which have nothing to do
// under GTK.

#include "qelADMExport.h"

#include <qelsdk/SPTypes.h>

#include <filesystem>
#include <optional>
#include <string>

typedef struct _cairo_surface* ADMImageRef;

// Text encodings of the resource functions.
enum : int32 {
    kQelEncodingMacRoman = 0,
    kQelEncodingWindowsLatin1 = 0x0500,
    kQelEncodingISOLatin1 = 0x0201,
    kQelEncodingASCII = 0x0600,
    kQelEncodingUTF8 = 0x08000100,
};

// The resource name.type of the bundle the file reference names, or nothing.
QELADM_API std::optional<std::filesystem::path> _getResourceURL(const SPPlatformFileSpecification& spec,
                                                                const char* name, const char* type);
QELADM_API bool GetResourcePath(std::string& path, const SPPlatformFileSpecification& spec, const char* name,
                                const char* type);

QELADM_API ADMImageRef GetImageResourcePlatform(const SPPlatformFileSpecification& spec, const char* name,
                                                const char* type, double resolution);
QELADM_API ADMImageRef ScaleImageResourcePlatform(ADMImageRef image, double factor);
QELADM_API void ReleaseImageResourcePlatform(ADMImageRef image);
QELADM_API float GetDisplayMainResolutionCocoa();

// Native windows and views: none under GTK.
QELADM_API void* CreateNSImage(ADMImageRef image);
QELADM_API void ReleaseNSImage(void* image);
QELADM_API void* LockContext(void* view);
QELADM_API void UnlockContext(void* view);
QELADM_API void* GetCurrentGraphicsContext();
QELADM_API void SetCurrentCGraphicsContext(void* context);
QELADM_API void* GetFrontWindow();
QELADM_API void SetFrontWindow(void* window);
QELADM_API void SetNSWinParent(void* child, void* parent);
QELADM_API double GetNSViewScale(void* view);
QELADM_API void SetButtonBezelStyle(void* button, int32 style);
QELADM_API void SetFirstResponder(void* window, void* responder);
QELADM_API void DrawTransparentScrollbar(void* scroller, bool knobOnly);
QELADM_API void PopUpButtonMakeSeparator(void* popup, int32 index);

// Classic resources of the open resource files.
QELADM_API void* GetPICTResource(int16 id);
QELADM_API void ReleasePICTResource(void* picture);
// The 'STR#' resource id whose first byte is the key: its big-endian 16-bit
// length and Mac Roman bytes, written with a NUL in the encoding; 0, or -1
// when missing, not convertible or longer than the buffer (which then holds
// the empty text).
QELADM_API int32 GetSTRResource(int16 id, int32 key, char* buffer, int32 length, int32 encoding);
// Re-encodes the NUL-terminated text in place; 0, or -1 (buffer unchanged).
QELADM_API int32 EncodingSTRConversion(char* buffer, int32 length, int32 from, int32 to);
