#include "NCurve.h"

#include "NCurveACV.h"
#include "NCurveLUT.h"
#include "NFile.h"
#include "NString.h"

NIMPLEMENT_DYNAMIC_NOFACTORY(NCurve, NBaseObject)

namespace {

struct TCurveType {
    const char* name;
    const NRuntimeClass* mapClass;
};

// Types and file extensions, in the order they are tried.
constexpr TCurveType kCurveTypes[] = {
    {"acv", &NCurveACV::classNCurveACV},
    {"lut", &NCurveLUT::classNCurveLUT},
};

} // namespace

NCurve::NCurve() : _map(new NCurveACV) {}

NCurve::NCurve(std::istream& stream, const char* type)
{
    LoadFromStream(stream, type);
}

NCurve::NCurve(const NPath& path)
{
    if (NFile(path).Exists())
        LoadFromFile(path);
}

NCurve::NCurve(const NCurve& other) : NBaseObject(other)
{
    *this = other;
}

NCurve::~NCurve()
{
    delete _map;
}

NCurve& NCurve::operator=(const NCurve& other)
{
    if (&other == this)
        return *this;
    if (!other._map) {
        delete _map;
        _map = nullptr;
        return *this;
    }
    if (NCurveMap* copy = _replaceMap(other._map->GetRuntimeClass()))
        *copy = *other._map;
    return *this;
}

bool NCurve::operator==(const NCurve& other) const
{
    if (!_map || !other._map)
        return !_map && !other._map;
    return *_map == *other._map;
}

bool NCurve::operator!=(const NCurve& other) const
{
    return !(*this == other);
}

const NRuntimeClass* NCurve::_mapClassForType(std::string type)
{
    NString lower(type);
    lower.Lowercase();
    for (const TCurveType& entry : kCurveTypes)
        if (lower.Data() == entry.name)
            return entry.mapClass;
    return nullptr;
}

NCurveMap* NCurve::_replaceMap(const NRuntimeClass* mapClass)
{
    delete _map;
    _map = nullptr;
    NBaseObject* made = mapClass ? mapClass->CreateObject() : nullptr;
    _map = dynamic_cast<NCurveMap*>(made);
    if (!_map)
        delete made;
    return _map;
}

int NCurve::LoadFromStream(std::istream& stream, const char* type)
{
    try {
        const NRuntimeClass* mapClass = type ? _mapClassForType(type) : nullptr;
        if (!mapClass)
            return 0;
        NCurveMap* map = _replaceMap(mapClass);
        return map ? map->LoadFromStream(stream) : -1;
    } catch (...) {
        return -1;
    }
}

int NCurve::LoadFromFile(const NPath& path)
{
    try {
        const NRuntimeClass* mapClass = _mapClassForType(path.GetExtension().Data());
        if (!mapClass)
            return 0;
        NCurveMap* map = _replaceMap(mapClass);
        return map ? map->LoadFromFile(path.Data(NString::kEncodingUTF8)) : -1;
    } catch (...) {
        return -1;
    }
}

int NCurve::SaveToFile(const NPath& path)
{
    try {
        if (!_map)
            return -2;
        const NRuntimeClass* mapClass = _mapClassForType(path.GetExtension().Data());
        if (!mapClass)
            return 0;
        if (!_map->IsKindOf(mapClass))
            return -3;
        return _map->SaveToFile(path.Data(NString::kEncodingUTF8));
    } catch (...) {
        return -1;
    }
}

bool NCurve::GetPoints(TCurvePoints& points, int index) const
{
    return _map && _map->GetCurve(index, points) == 0;
}

bool NCurve::SetPoints(const TCurvePoints& points, int index)
{
    return _map && _map->SetCurve(index, points) == 0;
}

bool NCurve::PushBackCurve(const TCurvePoints& points)
{
    return _map && _map->PushBackCurve(points) == 0;
}

bool NCurve::RasterPoints8(int* table, int index) const
{
    return _map && _map->RasterPoints8(table, index);
}

bool NCurve::RasterPoints16(int* table, int index) const
{
    return _map && _map->RasterPoints16(table, index);
}

int NCurve::GetCurvesID(std::vector<std::string>& ids) const
{
    try {
        const int count = Count();
        for (int i = 0; i < count; ++i)
            ids.push_back(_map->GetCurveID(i));
        return 0;
    } catch (...) {
        return -1;
    }
}

int NCurve::GetCurveType() const
{
    if (_map && _map->IsKindOf(NCurveACV::GetThisClass()))
        return 0;
    if (_map && _map->IsKindOf(NCurveLUT::GetThisClass()))
        return 1;
    return -1;
}

int NCurve::Count() const
{
    return _map ? _map->Count() : 0;
}

NCurveMap* NCurve::map() const
{
    return _map;
}
