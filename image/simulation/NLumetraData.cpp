/*
 * Reads, keeps and writes a simulation model as an XML element plus a list of owned panels.
 * Constructors first set default attributes through _init and then load or copy over them. _load
 * hands the element to the base class, turns its panel children into objects and takes them out of
 * the kept data; _save turns them back into XML. Size, resolution and rate stay attributes, and
 * their setters can adjust the panels' grids before the new value is stored.
 */
#include "NLumetraData.h"
#include "ULogFailure.h"

#include <cmath>

NLumetraData::NLumetraData(int sizeX, int sizeY, double resolution)
{
    // Qualified because virtual dispatch in a constructor stops at this class; a derived class's
    // _init is not run from here.
    NLumetraData::_init(sizeX, sizeY, resolution);
}

NLumetraData::NLumetraData(const NPath& path, int sizeX, int sizeY, double resolution,
                           TProfileResolverProc resolver, void* data)
{
    NLumetraData::_init(sizeX, sizeY, resolution);
    try {
        NXML loaded;
        // Without the expected root nothing is loaded, and the model keeps the defaults set above.
        if (loaded.LoadFromFile(path.Data(NString::kEncodingUTF8), true) && _hasRoot(loaded))
            NLumetraData::_load(loaded, resolver, data);
    } catch (const std::exception& e) {
        ULogFailure(std::string("simulation file not loaded ") + path.Data(NString::kEncodingUTF8), e);
    }
}

NLumetraData::NLumetraData(NXML& xml, int sizeX, int sizeY, double resolution, TProfileResolverProc resolver,
                           void* data)
{
    NLumetraData::_init(sizeX, sizeY, resolution);
    NLumetraData::_load(xml, resolver, data);
}

NLumetraData::NLumetraData(const char* bytes, unsigned length, int sizeX, int sizeY, double resolution,
                           TProfileResolverProc resolver, void* data)
{
    NLumetraData::_init(sizeX, sizeY, resolution);
    NXML parsed;
    // Text that does not parse leaves a model without panels that still answers with the given
    // size and resolution.
    if (_parse(bytes, length, parsed))
        NLumetraData::_load(parsed, resolver, data);
}

NLumetraData::NLumetraData(const NLumetraData& other) : NVirtualBaseXML()
{
    // The base is default-constructed, not copied, so the defaults are made first and everything
    // of the source arrives through _copy.
    NLumetraData::_init(0, 0, 72);
    NLumetraData::_copy(other);
}

NLumetraData::~NLumetraData()
{
    NLumetraData::_dispose();
}

NLumetraData& NLumetraData::operator=(const NLumetraData& other)
{
    // The test is essential: _copy deletes this model's panels before it clones the source's, so
    // copying onto itself would lose them all.
    if (this != &other)
        _copy(other);
    return *this;
}

std::string NLumetraData::MainKey() const
{
    return "LumetraModel";
}

void NLumetraData::SetData(NXML& xml)
{
    _load(xml, nullptr, nullptr);
}

void NLumetraData::SetData(NXML& xml, TProfileResolverProc resolver, void* data)
{
    _load(xml, resolver, data);
}

void NLumetraData::_init(int sizeX, int sizeY, double resolution)
{
    try {
        // _defaults is kept apart from the loaded data and holds its values as text attributes
        // under the main key.
        const std::string key = NLumetraData::MainKey();
        NString text;
        _defaults.Init();
        _defaults.Create(key);
        _defaults.SetAttributeForKey(key, "Rate", "1.0");
        text.InitWithDoubleFP(resolution);
        _defaults.SetAttributeForKey(key, "Resolution", text.Data());
        text.InitWithInt(sizeX);
        _defaults.SetAttributeForKey(key, "SizeX", text.Data());
        text.InitWithInt(sizeY);
        _defaults.SetAttributeForKey(key, "SizeY", text.Data());
    } catch (const std::exception& e) {
        ULogFailure("simulation defaults not made", e);
    }
}

void NLumetraData::_dispose()
{
    _clear();
}

void NLumetraData::_clear()
{
    // The list owns its panels, so pointers obtained from GetAt or the iterators dangle after
    // this.
    for (NLumetraPanel* panel : _panels)
        delete panel;
    _panels.clear();
}

void NLumetraData::_copy(const NVirtualBaseXML& other)
{
    // A source known only by its base type may still be a model; the cast finds out, so that its
    // panels are copied too. Any other source gets the base copy alone.
    if (const auto* model = dynamic_cast<const NLumetraData*>(&other))
        _copy(*model);
    else
        NVirtualBaseXML::_copy(other);
}

void NLumetraData::_copy(const NLumetraData& other)
{
    NVirtualBaseXML::_copy(other);
    _clear();
    // Each panel is cloned, because both models delete their own.
    for (const NLumetraPanel* panel : other._panels)
        _panels.push_back(new NLumetraPanel(*panel));
}

void NLumetraData::_load(NXML& xml, TProfileResolverProc resolver, void* data)
{
    try {
        NVirtualBaseXML::_load(xml);
        if (!_hasRoot(_data))
            return;
        const std::string key = MainKey();
        // Read after the base load, so that the resolution of the element just loaded can reach
        // the panels.
        const double resolution = GetResolution();
        NDataContainerArray children;
        _data.GetObjectsForKey(key, children);
        for (NDataContainer* child : children) {
            auto* element = dynamic_cast<NXML*>(child);
            std::string name;
            // Children that are not XML elements, have no name or bear another name are passed
            // over and stay in _data.
            if (!element || !element->GetDocumentName(name) || name != "Panel")
                continue;
            _panels.push_back(new NLumetraPanel(*element, resolution, resolver, data));
        }
        // The panels now live in _panels. Left in _data as well, they would be written twice by
        // the next save.
        _data.RemoveObjectForKey(key, std::vector<std::string>{"Panel"});
    } catch (const std::exception& e) {
        ULogFailure("simulation panels read in part", e);
    }
}

void NLumetraData::_save(NXML& out)
{
    // The base writes attributes and remaining children first; the panels are then inserted into
    // that element.
    NVirtualBaseXML::_save(out);
    try {
        NDataContainerArray panels;
        for (NLumetraPanel* panel : _panels)
            panels.push_back(new NXML(panel->Data()));
        if (!panels.empty())
            out.InsertObjectsIntoKey(MainKey(), panels);
    } catch (const std::exception& e) {
        ULogFailure("simulation panels saved in part", e);
    }
}

void NLumetraData::PushBack(NLumetraPanel* panel)
{
    if (panel)
        _panels.push_back(new NLumetraPanel(*panel));
}

NLumetraPanel* NLumetraData::GetAt(unsigned index) const
{
    // The model still owns the panel, so the caller must not delete it; changes through the
    // pointer act on the model.
    return index < _panels.size() ? _panels[index] : nullptr;
}

NLumetraPanel NLumetraData::operator[](unsigned index) const
{
    // Changes to this copy do not reach the model.
    return index < _panels.size() ? NLumetraPanel(*_panels[index]) : NLumetraPanel();
}

double NLumetraData::GetResolution()
{
    double resolution = 72;
    AttributeForKey("Resolution", &resolution);
    return resolution;
}

void NLumetraData::SetResolution(double resolution, bool rescale)
{
    if (rescale) {
        // The old resolution is needed here, so the attribute is set only afterwards. Going from
        // 72 to 144 gives factor 2, and a point at 100 moves to 200.
        const double factor = resolution / GetResolution();
        // An old resolution of 0 gives no finite factor; the grids then stay as they are, while
        // the new value is still stored.
        if (std::isfinite(factor))
            for (NLumetraPanel* panel : _panels)
                panel->ModelGridAddr()->Grid()->Scale(factor);
    }
    SetAttributeForKey("Resolution", resolution);
}

int NLumetraData::GetOriginalSizeX()
{
    int size = 0;
    AttributeForKey("SizeX", &size);
    return size;
}

int NLumetraData::GetOriginalSizeY()
{
    int size = 0;
    AttributeForKey("SizeY", &size);
    return size;
}

void NLumetraData::SetOriginalSize(int sizeX, int sizeY, bool rescale)
{
    if (rescale) {
        // The cast avoids integer division, and each axis has its own factor: 500 x 400 to 1000 x
        // 400 gives 2 and 1. Unless both are finite, neither axis is scaled.
        const double fx = double(sizeX) / GetOriginalSizeX(), fy = double(sizeY) / GetOriginalSizeY();
        if (std::isfinite(fx) && std::isfinite(fy))
            for (NLumetraPanel* panel : _panels)
                panel->ModelGridAddr()->Grid()->Scale(fx, fy);
    }
    SetAttributeForKey("SizeX", sizeX);
    SetAttributeForKey("SizeY", sizeY);
}

double NLumetraData::GetOriginalRate()
{
    double rate = 1;
    AttributeForKey("Rate", &rate);
    return rate;
}

void NLumetraData::SetOriginalRate(double rate, bool apply)
{
    if (apply) {
        const double resolution = GetResolution();
        for (NLumetraPanel* panel : _panels)
            panel->ApplyImageRealScale(resolution, rate);
    }
    SetAttributeForKey("Rate", rate);
}

double NLumetraData::GetMaxOriginalRate()
{
    if (_panels.empty())
        return 1;
    const double resolution = GetResolution();
    double smallest = 0;
    for (NLumetraPanel* panel : _panels) {
        const double scale = panel->GetMaxImageRealScale(resolution);
        // 0 means no scale taken yet. Since one rate is applied to all panels, the tightest one
        // decides: 3, 1.5 and 2 give 1.5.
        if (smallest == 0 || scale < smallest)
            smallest = scale;
    }
    return smallest;
}

void NLumetraData::ApplyOffset(int dx, int dy)
{
    // Texture grids are not moved, so the panels shift over the image and keep their place in the
    // texture.
    for (NLumetraPanel* panel : _panels)
        panel->ModelGridAddr()->Grid()->Offset(static_cast<float>(dx), static_cast<float>(dy));
}
