#include "NColorCurve.h"

#include "NFile.h"
#include "NLog.h"
#include "NString.h"
#include "ULogFailure.h"

#include <cstdlib>
#include <memory>

NIMPLEMENT_DYNAMIC(NColorCurve, NColorBaseXML)

namespace {

constexpr int kRasterSize = 65536;

// Every failure to load a curve is reported as one of the curve loader's.
void logFatal(int line, const char* format, const std::string& path)
{
    try {
        NLogMessage(__FILE__, line, "_loadCurve", "FATAL").messageSave(format, path.c_str());
    } catch (...) {
        // The log is where this failure would be told; there is nowhere else.
    }
}

} // namespace

NColorCurve::NColorCurve()
{
    _init();
}

NColorCurve::NColorCurve(NXML& element) : NColorBaseXML(element)
{
    _init();
}

NColorCurve::NColorCurve(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
}

NColorCurve::NColorCurve(const NPath& file)
{
    _init();
    try {
        _curve.LoadFromFile(file);
        _data.Create(MainKey());
        SetAttributeForKey("Alias", file);
        SetAttributeForKey("index", "0");
        _loadCurve(nullptr, nullptr);
    } catch (const std::exception& e) {
        ULogFailure("colour curve file not loaded", e);
    }
}

NColorCurve::NColorCurve(const NColorCurve& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NColorCurve::~NColorCurve()
{
    _dispose();
}

NColorCurve& NColorCurve::operator=(const NColorCurve& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NColorCurve::operator==(const NColorCurve& other) const
{
    return _comp(other);
}

bool NColorCurve::operator!=(const NColorCurve& other) const
{
    return !_comp(other);
}

std::string NColorCurve::MainKey() const
{
    return "Curve";
}

void NColorCurve::UpdateChecksum(NChecksum*) {}

int32_t NColorCurve::SetData(NXML& element, TProfileResolverProc resolver, void* user)
{
    return _load(element, resolver, user);
}

bool NColorCurve::Exists() const
{
    return _curve.Count() != 0;
}

int NColorCurve::RasterPoints(int* table, int size, unsigned long flags) const
{
    if (!table || size < kRasterSize)
        return -1;
    try {
        int index = 0;
        AttributeForKey("index", &index);
        const bool filled = _curve.RasterPoints16(table, index);
        if (flags & kInvert)
            for (int i = 0; i < size; ++i)
                table[i] = 65535 - table[i];
        return filled ? 0 : -2;
    } catch (...) {
        return -108;
    }
}

void NColorCurve::_init()
{
    _defaults.Create(MainKey());
}

void NColorCurve::_dispose() {}

void NColorCurve::_copy(const NColorCurve& other)
{
    NColorBaseXML::_copy(other);
    _curve = other._curve;
}

bool NColorCurve::_comp(const NColorCurve& other) const
{
    return _curve == other._curve;
}

int32_t NColorCurve::_load(NXML& element, TProfileResolverProc resolver, void* user)
{
    // A curve that cannot be loaded from this element is none: nothing of an
    // earlier element may stay drawn.
    _curve = NCurve();
    try {
        NColorBaseXML::_load(element);
        if (!_loadCurve(resolver, user)) {
            NXML points;
            if (element.GetObjectForKey(MainKey(), points, -1))
                _parseValues(points);
        }
    } catch (const std::exception& e) {
        ULogFailure("colour curve element not loaded", e);
    }
    return 0;
}

bool NColorCurve::_parseValues(NXML& element)
{
    // Read into a curve of its own: an element without any point is no curve.
    NCurve parsed;
    if (parsed.LoadFromXML(element) != 0)
        return false;
    bool hasPoints = false;
    for (int i = 0; i < parsed.Count() && !hasPoints; ++i) {
        TCurvePoints points;
        hasPoints = parsed.GetPoints(points, i) && !points.empty();
    }
    if (!hasPoints)
        return false;
    _curve = parsed;
    return true;
}

bool NColorCurve::_loadCurveFile(const NPath& path)
{
    NCurve loaded;
    if (loaded.LoadFromFile(path) != 0) {
        logFatal(__LINE__, "Can't load curve file '%s'.", path.Data(NString::kEncodingUTF8));
        return false;
    }
    _curve = loaded;
    return true;
}

bool NColorCurve::_loadCurve(TProfileResolverProc resolver, void* user)
{
    try {
        NString alias;
        if (!AttributeForKey("Alias", alias) || alias.Empty())
            return false;
        const NPath path(alias);
        if (NFile(path).Exists())
            return _loadCurveFile(path);

        char* found = nullptr;
        int answer = 0;
        if (resolver) {
            const std::string marked = alias.DataBOM(NString::kEncodingUTF8);
            answer = resolver(marked.c_str(), marked.c_str(), &found, user);
        }
        // The callback's path is ours to release whatever it answered.
        const std::unique_ptr<char, decltype(&std::free)> owned(found, &std::free);
        if (answer <= 0 || !found) {
            logFatal(__LINE__, "Curve file '%s' not found.", alias.Data());
            return false;
        }
        return _loadCurveFile(NPath(std::string(found)));
    } catch (...) {
        return false;
    }
}
