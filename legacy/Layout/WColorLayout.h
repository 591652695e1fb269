#pragma once

// WColorLayout: a layout document with the memory it lives in, loaded from
// a lyt file; the layout it hands out lives as long as the wrapper. A
// second load of the file loaded last (the same absolute path once
// normalised) reads nothing; a load that fails forgets the path, so the
// next one reads again.
//
// The C functions below are the colour layouts' interface inside the image
// framework. Results are the layout reader's 16-bit codes (0, -43, -108,
// ...).

#include "CLayoutFileGate.h"
#include "NPath.h"
#include "NPointRect.h"
#include "QelExport.h"
#include "qelTypes.h"

#include <cstdint>
#include <memory>

class CLayout;
class CNewDataController;

class WColorLayout {
public:
    WColorLayout();
    WColorLayout(const WColorLayout&) = delete;
    WColorLayout& operator=(const WColorLayout&) = delete;
    virtual ~WColorLayout();

    // path: UTF-8, with or without its byte-order mark.
    // With `named`, the bytes come from `path` and the layout is the file
    // of that name (ULayoutFile::ReadFile).
    virtual int16_t LoadLYT(const char* path, const char* named = nullptr);
    // The bytes from `path`, the layout the file the gate names, its items'
    // files read through the gate (CLayoutFileGate).
    virtual int16_t LoadLYT(const char* path, std::shared_ptr<const CLayoutFileGate> gate);
    virtual CLayout* GetLayout();
    virtual void InitLayout();
    virtual void DisposeLayout();

    const NPath& LoadedPath() const { return _path; }

private:
    int16_t _load(const char* path, const char* named, std::shared_ptr<const CLayoutFileGate> gate);

    CNewDataController* _memory = nullptr;
    CLayout* _layout = nullptr;
    NPath _path;
};

// Member by member, top, left, bottom, right; each cut to 32 bits or widened.
qelTypes::VRect _NRectLong2VRect(const NRect<long>& rect);
NRect<long> _VRect2NRectLong(const qelTypes::VRect& rect);

extern "C" {

QEL_VIPS_API WColorLayout* qel_InitColorLayout();
QEL_VIPS_API int16_t qel_LoadLYTColorLayout(WColorLayout* wrapper, const char* path);
// The layout file `named` read from `path`, its descriptor's path.
QEL_VIPS_API int16_t qel_LoadLYTColorLayoutAs(WColorLayout* wrapper, const char* path, const char* named);
// The same with the layout's gate (a std::shared_ptr<const CLayoutFileGate>,
// WColorLayout::LoadLYT); a null gate reads `path` by name.
QEL_VIPS_API int16_t qel_LoadLYTColorLayoutThrough(WColorLayout* wrapper, const char* path, const void* gate);
QEL_VIPS_API CLayout* qel_GetColorLayout(WColorLayout* wrapper);
// Null is ignored; 0.
QEL_VIPS_API int16_t qel_EndColorLayout(WColorLayout* wrapper);

} // extern "C"
