#pragma once

#include "NBaseObject.h"

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

// One control point of a tone curve. In the image editor's curve files and
// everything read or written as such, `first` is the output level and
// `second` the input level; ink-curve maps hand out input first.
using TCurvePoint = std::pair<int16_t, int16_t>;
// The points of one curve, kept in the order they were read or given.
using TCurvePoints = std::vector<TCurvePoint>;

// A set of curves read from one kind of curve file. The base is the empty
// set: it reads and writes nothing, holds no curve and rasterises nothing.
// Integer results are 0 on success and negative on failure.
class NCurveMap : public NBaseObject {
    NDECLARE_DYNAMIC(NCurveMap)
public:
    NCurveMap() = default;
    NCurveMap(const NCurveMap&) = default;
    ~NCurveMap() override;

    // Takes over the curves of `other`, a map of the same class.
    virtual NCurveMap& operator=(const NCurveMap& other);
    virtual bool operator==(const NCurveMap& other) const;
    virtual bool operator!=(const NCurveMap& other) const;

    virtual int LoadFromStream(std::istream& stream);
    // Paths are UTF-8 bytes.
    virtual int LoadFromFile(const std::string& path);
    virtual int SaveToFile(const std::string& path);
    // Appends the points of curve `index` to `points`.
    virtual int GetCurve(int index, TCurvePoints& points) const;
    virtual int SetCurve(int index, const TCurvePoints& points);
    virtual int PushBackCurve(const TCurvePoints& points);
    // Fill 256 (values 0..255) or 65536 (values 0..65535) entries of `table`
    // with curve `index`; false when there is no such curve.
    virtual bool RasterPoints8(int* table, int index) const;
    virtual bool RasterPoints16(int* table, int index) const;
    virtual std::string GetCurveID(int index) const;
    virtual int Count() const;
};
