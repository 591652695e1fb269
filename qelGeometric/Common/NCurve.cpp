#include "NCurve.h"

#include "NCurveACV.h"
#include "NCurveLUT.h"
#include "NFile.h"
#include "NLog.h"
#include "NXML.h"

#include "NString.h"
#include <sstream>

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

// The curve text's writer and reader separate points and levels so.
constexpr char kPointSeparator = ';';
constexpr char kLevelSeparator = ',';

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

NCurve::NCurve(const NPath& path, const std::string& type)
{
    if (NFile(path).Exists())
        LoadFromFile(path, type);
}

NCurve::NCurve(NXML& xml)
{
    LoadFromXML(xml);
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
        return LoadFromFile(path, path.GetExtension().Data());
    } catch (...) {
        return -1;
    }
}

int NCurve::LoadFromFile(const NPath& path, const std::string& type)
{
    try {
        const NRuntimeClass* mapClass = _mapClassForType(type);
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

int NCurve::_loadCurveFromXML(NDataContainer& element, int16_t* count, int16_t* inputs, int16_t* outputs)
{
    *count = 0;
    const std::string text = element.GetMainValue();
    std::istringstream pieces(text);
    for (std::string piece; std::getline(pieces, piece, kPointSeparator);) {
        const size_t comma = piece.find(kLevelSeparator);
        if (comma == std::string::npos)
            continue;
        if (*count >= NCurveACV::kMaxPoints)
            return -1;
        inputs[*count] = static_cast<int16_t>(NString::IntValue(piece.substr(0, comma)));
        outputs[*count] = static_cast<int16_t>(NString::IntValue(piece.substr(comma + 1)));
        ++*count;
    }
    return 0;
}

int NCurve::LoadFromXML(NXML& xml)
{
    try {
        NDataContainerArray children;
        const bool manyCurves = NString(xml.GetMainKey()).CompareNoCase("Curves") == 0 &&
                                xml.GetObjectsForKey(xml.GetMainKey(), children);
        std::vector<NDataContainer*> elements(children.begin(), children.end());
        if (!manyCurves)
            elements.assign(1, &xml);

        // The curves go through the binary form, so text and files make the
        // same map by the same reader.
        NCurveACV curves;
        int16_t inputs[NCurveACV::kMaxPoints];
        int16_t outputs[NCurveACV::kMaxPoints];
        int result = 0;
        for (NDataContainer* element : elements) {
            int16_t count = 0;
            result = element ? _loadCurveFromXML(*element, &count, inputs, outputs) : -1;
            if (result != 0)
                break;
            TCurvePoints points;
            for (int i = 0; i < count; ++i)
                points.emplace_back(outputs[i], inputs[i]);
            curves.PushBackCurve(points);
        }
        std::stringstream binary;
        if (result == 0)
            result = curves.SaveToStream(binary);
        if (result == 0)
            result = LoadFromStream(binary, "acv");
        if (result != 0)
            NLogMessage(__FILE__, __LINE__, __func__, "FATAL").messageSave("Curve parse error %d.", result);
        return result;
    } catch (...) {
        try {
            NLogMessage(__FILE__, __LINE__, __func__, "FATAL").messageSave("Curve parse unknow error.");
        } catch (...) {
            // The log is where this failure would be told; there is nowhere else.
        }
        return -1;
    }
}

int NCurve::SaveToXML(NXML& xml, int index)
{
    try {
        if (!_map)
            return -2;
        TCurvePoints points;
        if (_map->GetCurve(index, points) != 0)
            return -3;
        std::string rootName;
        if (!xml.GetDocumentName(rootName))
            xml.Create("Curve");
        std::string text;
        for (const TCurvePoint& point : points) {
            if (!text.empty())
                text += kPointSeparator;
            text += NString::StringWithInt(point.second);
            text += kLevelSeparator;
            text += NString::StringWithInt(point.first);
        }
        return xml.SetValueForKey("Curve", text) ? 0 : -1;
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
