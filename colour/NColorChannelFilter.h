#pragma once

#include "NGradient.h"
#include "UChannelPixel.h"

#include <cstddef>
#include <cstdint>

class NColorationItem;
class NMap;
class NProfile;

// One coloration item prepared for the composition of a coloration filter:
// the item's method, channel, transparency, visibility and tone curve read
// once, its gradient converted into the computation space and rendered into
// a table (256 entries at 8 bits, 65536 at 16 and 32), and its three pixel
// functions (map, grey, colour; UChannelPixel) chosen for the method, the
// computation space and the depth. The composition only calls through the
// function slots.
//
// Methods: 1 none (unknown or missing), 2 "Add", 3 "Multiply" or "Normal",
// 4 "Pigment", 5 "Corrosion", 6 "Texture" (any case). Channel -1 takes no
// part, -2 is the background. A channel that contributes nothing is empty and
// the coloration filter drops it; a Texture item is kept so that outside code
// can install its own grey and colour functions.
//
// Results: 0, -100 no profile or a space not supported at the depth, -103 a
// depth other than 8, 16 or 32, -400 a tone curve that cannot be rasterised,
// -1 a table that cannot be allocated, the gradient's codes as they come,
// -999 anything else.
class NColorChannelFilter {
public:
    enum : int {
        kMethodNone = 1,
        kMethodAdd = 2,
        kMethodMultiply = 3,
        kMethodPigment = 4,
        kMethodCorrosion = 5,
        kMethodTexture = 6
    };
    enum : int32_t {
        kErrSpace = -100,
        kErrDepth = -103,
        kErrCurve = -400,
        kErrMemory = -1,
        kErrOther = -999
    };

    // Prepares at once (see Prepare); the result is kept in Result().
    NColorChannelFilter(NColorationItem& item, NProfile* const* profiles, int count, uint32_t stages,
                        uint16_t depth, int cmFlags, void** transformPlace, NMap* sharedMap,
                        int* backgroundMethod);
    // Every member copied, the table and an own tone table duplicated (a
    // failed allocation leaves the copy empty with Result() -1).
    NColorChannelFilter(const NColorChannelFilter& other);
    NColorChannelFilter& operator=(const NColorChannelFilter&) = delete;
    virtual ~NColorChannelFilter();

    int32_t Prepare(NColorationItem& item, NProfile* const* profiles, int count, uint32_t stages,
                    uint16_t depth, int cmFlags, void** transformPlace, NMap* sharedMap,
                    int* backgroundMethod);
    int32_t Result() const { return _result; }

    bool Empty() const { return _empty; }
    int ChannelNo() const { return _channel; }
    int Space() const { return _space; }
    int Method() const { return _method; }
    int PlaneIndex() const { return _planeIndex; }
    int PlaneShift() const { return _planeShift; }
    void SetPlaneShift(int shift) { _planeShift = shift; }
    uint32_t Maximum() const { return _maximum; }
    double Opacity() const { return _opacity; }
    uint16_t Depth() const { return _depth; }
    uint32_t Components() const { return _components; }
    const int32_t* ToneMap() const { return _toneMap; }
    const void* FilterData() const { return _filterData; }
    const void* Table() const { return _table; }
    size_t TableSize() const { return _tableSize; }

    // The slots: index 0 for 8-bit sources, 1 for 16-bit ones.
    UChannelPixel::TMapFn MapFunction(int slot) const { return _map[slot]; }
    UChannelPixel::TGrayFn GrayFunction(int slot) const { return _gray[slot]; }
    UChannelPixel::TColorFn ColorFunction() const { return _color; }
    int MapCode(int slot) const { return _mapCode[slot]; }
    int GrayCode(int slot) const { return _grayCode[slot]; }
    int ColorCode() const { return _colorCode; }

    // Outside functions (texture): both grey slots, or the colour slot; their
    // codes become -1.
    void SetGrayFilter(UChannelPixel::TGrayFn function);
    void SetColorFilter(UChannelPixel::TColorFn function);
    // The colour function receives this address instead of the table.
    void SetFilterData(const void* data) { _filterData = data; }

    // A channel that reads the coloration's shared tone table `from` reads
    // `to` instead (a clone's own copy of the table).
    void RebindSharedMap(const int32_t* from, const int32_t* to);

    // The first entry of a float table in the gradient's own values: the
    // table holds them divided by the D50 white, as the float composition
    // reads them. False without a float table.
    bool FirstValues32(float (&values)[3]) const;

    // The sort key: lightness, chroma and hue of the first table entry.
    void SetSortKey(int32_t lightness, int32_t chroma, int32_t hue);
    const int32_t* SortKey() const { return _key; }
    // -1 when this lightness is below the other's, 1 above; equal lightness
    // decided by chroma the same way; 0 when both are equal.
    int Compare(const NColorChannelFilter& other) const;

    // Every entry's three floats divided by the white point of the
    // illuminant (the CIE 1931 whites of A, B, C, D50, D55, D65, D75, E, F2,
    // F7, F11, in that order). A buffer shorter than one float is left alone.
    static void _compensateBufferWithWhiteXYZ32(float* buffer, size_t bytes, int illuminant);

    static int MethodOf(const NColorationItem& item);

private:
    int32_t _prepare(NColorationItem& item, NProfile* const* profiles, int count, uint32_t stages,
                     uint16_t depth, int cmFlags, void** transformPlace, NMap* sharedMap,
                     int* backgroundMethod);
    // Converts and renders the item's gradient into the table.
    int32_t _prepareTable(NColorationItem& item, void* const* handles, int* intents, int count,
                          int blackPoint, int cmFlags, void** transformPlace);
    // The colour function code of the method in the computation space at the
    // depth; -1 when the combination is not supported.
    int _colorCodeFor(int method) const;
    void _setMap(int code8, int code16);
    void _setGray(int code8, int code16);
    void _setColor(int code);
    void _noPart();
    void _freeTable();

    int _method = kMethodNone;
    int _channel = 0;
    int _planeIndex = 0;
    int _planeShift = 0;
    uint32_t _maximum = 255;
    double _opacity = 1.0;
    uint16_t _depth = 0;
    uint32_t _components = 0;
    int _space = -1;
    uint8_t* _table = nullptr;
    size_t _tableSize = 0;
    const int32_t* _toneMap = nullptr;
    int32_t* _ownMap = nullptr;
    bool _usesOwnMap = false;
    int _mapCode[2] = {0, 2};
    int _grayCode[2] = {1, 6};
    int _colorCode = 0;
    UChannelPixel::TMapFn _map[2] = {UChannelPixel::_atomicGray_None_MAP8_FN,
                                     UChannelPixel::_atomicGray_None_MAP16_FN};
    UChannelPixel::TGrayFn _gray[2] = {UChannelPixel::_atomicGray_Zero_GRAY8_FN,
                                       UChannelPixel::_atomicGray_Zero_GRAY16_FN};
    UChannelPixel::TColorFn _color = UChannelPixel::_atomicColor_None_ANY_FN;
    const void* _filterData = nullptr;
    int32_t _key[3] = {0, 0, 0};
    bool _empty = false;
    int32_t _result = 0;
};
