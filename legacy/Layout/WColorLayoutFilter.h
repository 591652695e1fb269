#pragma once

// WColorLayoutFilter: renders a colour layout sheet of one coloration, or
// its mask, into blocks of pixels. It joins a layout (not owned), the
// coloration's wrapper, the document and system properties the fields show,
// and the image filters that fill, convert and write pixels. The caller
// sets it up (SetLayout, SetColoration, the properties), asks for the
// sheet's size with DoParameters, then for the pixels of any rectangle of
// the sheet with DoFilter (the colour sheet) or DoMask (one 8-bit plane per
// item), as often as it likes and in any order.
//
// The colour sheet is built in three layers: white; the header, rules and
// body drawn as RGB bitmaps and copied in, then converted as a whole into
// the sheet's colour space; and the body's colour and gradient fields
// written straight into the sheet's space.
//
// Not thread-safe: drawing sets the process-wide current document
// properties and moves the layouts' global filter origin, so callers
// serialise every call on every filter. Results: 0, -1 for DoParameters
// without a coloration, a filter's 16-bit code, or -108.

#include "qelTypes.h"

#include <cstdint>

class CConvertColorProfileIF;
class CFillColorIF;
class CLayout;
class CLayoutIF;
class CStRipSettings;
class CSystemProperties;
class CVipsImageProperties;
class NColoration;
class NOffscreen;
class WColorLayoutFillFromColoration;
struct _VipsImage;
struct TLayoutFilterData;
class CLayoutFillData;

class WColorLayoutFilter {
public:
    using VRect = qelTypes::VRect;
    using TImageRect = qelTypes::TImageRect;

    WColorLayoutFilter();
    WColorLayoutFilter(const WColorLayoutFilter&) = delete;
    WColorLayoutFilter& operator=(const WColorLayoutFilter&) = delete;
    virtual ~WColorLayoutFilter();

    virtual int16_t SetColoration(NColoration* coloration);
    virtual int16_t SetLayout(CLayout* layout);
    virtual int16_t SetPropertiesDOC(_VipsImage* image, const char* name);
    virtual int16_t SetPropertiesSYS(const char* path);
    // mode: 3 RGB, 4 CMYK, 9 Lab (left as given for another space); the
    // sheet's size in pixels, the number of items shown, and the profile's
    // bytes (valid while the filter lives) or null and 0.
    virtual int16_t DoParameters(int specialColor, int allItems, double factor, double resolution, int header,
                                 int horizontal, int activeOnly, int hideBackground, int16_t* mode, int* width,
                                 int* height, int* count, void** profile, unsigned long* profileSize);
    virtual int16_t DoPrepare();
    virtual int16_t DoFilter(TImageRect* rect);
    virtual int16_t DoMask(TImageRect* rect);
    virtual void DoFinish();
    virtual void InitLayoutFilter();
    virtual void DisposeLayoutFilter();
    // Copies a rectangle of an RGB offscreen (rows bottom-up in memory) into
    // the block, its top left corner at sheet position (h, v). Writes only
    // inside the block.
    virtual void CopyOffscreen(NOffscreen* offscreen, TImageRect* rect, const VRect& source, long h, long v);

    WColorLayoutFillFromColoration* Coloration() const { return _coloration; }
    const VRect& SheetBounds() const { return _sheet; }
    const VRect& HeaderBounds() const { return _header; }
    const VRect& RulesBounds() const { return _rules; }
    const VRect& BodyBounds() const { return _body; }

private:
    int16_t _fill(TImageRect* rect, const uint8_t* values, int count);
    void _filterData(TLayoutFilterData& data, CLayoutFillData* filler, int16_t mode, const char* profile) const;
    int16_t _runLayoutFilter(TImageRect* rect);

    CLayout* _layout = nullptr;
    WColorLayoutFillFromColoration* _coloration = nullptr;
    CFillColorIF* _fillFilter = nullptr;
    CConvertColorProfileIF* _profileFilter = nullptr;
    CLayoutIF* _layoutFilter = nullptr;
    CSystemProperties* _system = nullptr;
    CVipsImageProperties* _document = nullptr;
    CStRipSettings* _ripSettings = nullptr;
    VRect _sheet{};
    VRect _header{};
    VRect _rules{};
    VRect _body{};
    uint8_t _drawHeader = 1;
    float _factor = 1.0f;
    float _resolution = 72.0f;
    int64_t _rows = -1;
    int64_t _columns = 1;
    uint8_t _horizontal = 0;
    uint8_t _activeOnly = 0;
    uint8_t _hideBackground = 0;
    int64_t _page = 1;
};

extern "C" {

WColorLayoutFilter* qel_InitColorLayoutFilter();
int16_t qel_SetColorationColorLayoutFilter(WColorLayoutFilter* filter, void* coloration);
int16_t qel_SetLayoutColorLayoutFilter(WColorLayoutFilter* filter, CLayout* layout);
int16_t qel_SetPropertiesDOCColorLayoutFilter(WColorLayoutFilter* filter, _VipsImage* image, const char* name);
int16_t qel_SetPropertiesSYSColorLayoutFilter(WColorLayoutFilter* filter, const char* path);
int16_t qel_DoParametersColorLayoutFilter(WColorLayoutFilter* filter, int specialColor, int allItems,
                                          double* factor, double* resolution, int* header, int* horizontal,
                                          int* activeOnly, int* hideBackground, int16_t* mode, int* width,
                                          int* height, int* count, void** profile, unsigned long* profileSize);
int16_t qel_DoPrepareColorLayoutFilter(WColorLayoutFilter* filter);
int16_t qel_DoFilterColorLayoutFilter(WColorLayoutFilter* filter, qelTypes::TImageRect* rect);
int16_t qel_DoMaskColorLayoutFilter(WColorLayoutFilter* filter, qelTypes::TImageRect* rect);
void qel_DoFinishColorLayoutFilter(WColorLayoutFilter* filter);
// Null is ignored; 0.
int16_t qel_EndColorLayoutFilter(WColorLayoutFilter* filter);

} // extern "C"
