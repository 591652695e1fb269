#pragma once

#include "NCurveMap.h"
#include "NPath.h"

#include <istream>
#include <string>
#include <vector>

class NDataContainer;
class NXML;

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
    // The same with the type given apart (LoadFromFile with a type).
    NCurve(const NPath& path, const std::string& type);
    // No map until the load makes one; the load's result is dropped.
    explicit NCurve(NXML& xml);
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
    // The same with the type given apart from the path, for a file read
    // through a name that carries no extension (a descriptor's path).
    int LoadFromFile(const NPath& path, const std::string& type);
    // Curve text: a root "Curves" (any case) with child elements holds one
    // curve per child, any other root is one curve. The text of a curve is
    // "input,output" points separated by ";" (pieces without a comma are
    // skipped), at most NCurveACV::kMaxPoints of them. The curves replace the
    // map by an "acv" one. A failure is logged as FATAL and answered with its
    // code: -1 for text of too many points or anything else that goes wrong.
    virtual int LoadFromXML(NXML& xml);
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
    // Writes curve `index` as curve text under the key "Curve", making a
    // document of that root when the object has none; -3 when there is no
    // such curve, -1 when the text cannot be stored.
    virtual int SaveToXML(NXML& xml, int index);
    // Appends the id of each curve.
    virtual int GetCurvesID(std::vector<std::string>& ids) const;
    // 0 for an "acv" map, 1 for a "lut" map, -1 without a map.
    virtual int GetCurveType() const;
    virtual int Count() const;
    // The owned map, null when there is none.
    virtual NCurveMap* map() const;

protected:
    // Reads the points of one curve element into `inputs` and `outputs`,
    // each of room for NCurveACV::kMaxPoints, and their number into `count`;
    // 0, or -1 when the text holds more points than that.
    virtual int _loadCurveFromXML(NDataContainer& element, int16_t* count, int16_t* inputs, int16_t* outputs);

private:
    // The map class for a type or extension, null when there is none.
    static const NRuntimeClass* _mapClassForType(std::string type);
    // Replaces the map by a new, empty map of the class.
    NCurveMap* _replaceMap(const NRuntimeClass* mapClass);

    NCurveMap* _map = nullptr;
};
