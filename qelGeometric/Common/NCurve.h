#pragma once

#include "NCurveMap.h"
#include "NPath.h"

#include <istream>
#include <string>
#include <vector>

// The tone curves that the rest of the system holds: one curve map, of the
// kind that matches the file or type it came from ("acv" or "lut"), owned and
// replaced as a whole. Loads and saves answer 0 or a negative code (-1 read,
// write or parse failure, -2 no map, -3 a map of the wrong kind or no such
// curve); nothing here throws.
class NCurve : public NBaseObject {
    NDECLARE_DYNAMIC(NCurve)
public:
    // An empty "acv" curve set.
    NCurve();
    // No map until the load makes one; the load's result is dropped.
    NCurve(std::istream& stream, const char* type);
    // Loads the file when it exists; a missing file leaves no map.
    explicit NCurve(const NPath& path);
    // A deep copy: the copy owns a map of its own.
    NCurve(const NCurve& other);
    ~NCurve() override;

    // Copies the other's map into a new map of its class; an other without a
    // map leaves this one without.
    NCurve& operator=(const NCurve& other);
    // Equal when neither has a map, or both maps hold equal curves.
    virtual bool operator==(const NCurve& other) const;
    virtual bool operator!=(const NCurve& other) const;

    // Replaces the map by a new one of the type (compared in lower case) and
    // loads the stream into it; the new map stays even when the load fails.
    // An unknown type changes nothing and gives 0.
    virtual int LoadFromStream(std::istream& stream, const char* type);
    // As LoadFromStream, the type taken from the file's extension.
    virtual int LoadFromFile(const NPath& path);
    virtual bool GetPoints(TCurvePoints& points, int index) const;
    virtual bool SetPoints(const TCurvePoints& points, int index);
    virtual bool PushBackCurve(const TCurvePoints& points);
    // The caller provides 256 (8-bit) or 65536 (16-bit) entries.
    virtual bool RasterPoints8(int* table, int index) const;
    virtual bool RasterPoints16(int* table, int index) const;
    // Writes the map as the file's extension says: an "acv" file from an
    // "acv" map, a "lut" file from a "lut" map (-3 for the other map); any
    // other extension writes nothing and gives 0.
    virtual int SaveToFile(const NPath& path);
    // Appends the id of each curve.
    virtual int GetCurvesID(std::vector<std::string>& ids) const;
    // 0 for an "acv" map, 1 for a "lut" map, -1 without a map.
    virtual int GetCurveType() const;
    virtual int Count() const;
    // The owned map, null when there is none.
    virtual NCurveMap* map() const;

private:
    // The map class for a type or extension, null when there is none.
    static const NRuntimeClass* _mapClassForType(std::string type);
    // Replaces the map by a new, empty map of the class.
    NCurveMap* _replaceMap(const NRuntimeClass* mapClass);

    NCurveMap* _map = nullptr;
};
