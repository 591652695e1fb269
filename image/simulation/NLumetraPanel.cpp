/*
 * Keeps one panel as two parts: attributes and unrecognised children stay in the XML documents of
 * the base class, while four known children live in typed members. The constructors fill the
 * defaults document first, then load or copy on top of it. Loading hands the children to the
 * members and takes them out of the data; saving lets the base class write the data and missing
 * defaults, then puts the members back in. Attribute getters read the documents at call time, so
 * they hold no cached values.
 */
#include "NLumetraPanel.h"
#include "ULogFailure.h"

#include <vector>

namespace {

// The order must match the members array in _save, which pairs names with elements by index.
constexpr const char* kChildren[] = {"Texture", "Color", "ModelGrid", "TextureGrid"};

} // namespace

NLumetraPanel::NLumetraPanel()
{
    NLumetraPanel::_init();
}

NLumetraPanel::NLumetraPanel(NXML& xml, double resolution, TProfileResolverProc resolver, void* data)
{
    NLumetraPanel::_init();
    NLumetraPanel::_load(xml, resolution, resolver, data);
}

NLumetraPanel::NLumetraPanel(const char* bytes, unsigned length, double resolution,
                             TProfileResolverProc resolver, void* data)
{
    NLumetraPanel::_init();
    NXML parsed;
    // Bytes that do not parse leave the panel with its defaults and freshly constructed members.
    if (_parse(bytes, length, parsed))
        NLumetraPanel::_load(parsed, resolution, resolver, data);
}

NLumetraPanel::NLumetraPanel(const NLumetraPanel& other) : NVirtualBaseXML()
{
    NLumetraPanel::_init();
    NLumetraPanel::_copy(other);
}

NLumetraPanel::~NLumetraPanel()
{
    NLumetraPanel::_dispose();
}

NLumetraPanel& NLumetraPanel::operator=(const NLumetraPanel& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

std::string NLumetraPanel::MainKey() const
{
    return "Panel";
}

void NLumetraPanel::SetData(NXML& xml, double resolution)
{
    _load(xml, resolution, nullptr, nullptr);
}

void NLumetraPanel::SetData(NXML& xml, double resolution, TProfileResolverProc resolver, void* data)
{
    _load(xml, resolution, resolver, data);
}

void NLumetraPanel::_init()
{
    try {
        const std::string key = NLumetraPanel::MainKey();
        _defaults.Init();
        _defaults.Create(key);
        const char* defaults[][2] = {{"Name", ""},     {"Brightness", "0"},    {"Contrast", "0"},
                                     {"Light", "255"}, {"FillMode", "image"},  {"MaskIndex", "-1"},
                                     {"MaskName", ""}, {"ShadowsIndex", "-2"}, {"ShadowsName", ""},
                                     {"GroupID", "0"}};
        for (const auto& attribute : defaults)
            _defaults.SetAttributeForKey(key, attribute[0], attribute[1]);
    } catch (const std::exception& e) {
        ULogFailure("simulation panel defaults not made", e);
    }
}

void NLumetraPanel::_dispose() {}

// The base class operator= arrives here through virtual dispatch. The run-time type decides:
// another panel also brings its four members, a different element only its two documents.
void NLumetraPanel::_copy(const NVirtualBaseXML& other)
{
    if (const auto* panel = dynamic_cast<const NLumetraPanel*>(&other))
        _copy(*panel);
    else
        NVirtualBaseXML::_copy(other);
}

void NLumetraPanel::_copy(const NLumetraPanel& other)
{
    NVirtualBaseXML::_copy(other);
    _texture = other._texture;
    _color = other._color;
    _modelGrid = other._modelGrid;
    _textureGrid = other._textureGrid;
}

void NLumetraPanel::_load(NXML& xml, double resolution, TProfileResolverProc, void*)
{
    try {
        NVirtualBaseXML::_load(xml);
        // A document without a root ends the load here, with the data emptied and the four members
        // unchanged.
        if (!_hasRoot(_data))
            return;
        const std::string key = MainKey();
        NXML child;
        // A child that is absent leaves its member as it was; the same holds for the three below.
        if (_data.GetObjectForKey(key + ".Texture", child, -1))
            _texture.SetData(child);
        if (_data.GetObjectForKey(key + ".Color", child, -1))
            _color.SetData(child);
        if (_data.GetObjectForKey(key + ".ModelGrid", child, -1))
            _modelGrid.SetData(child, resolution);
        if (_data.GetObjectForKey(key + ".TextureGrid", child, -1))
            _textureGrid.SetData(child, resolution);
        // The members now hold this content. Left in the data, it would be a second version that
        // goes stale once a member is edited, for example through TextureAddr().
        _data.RemoveObjectForKey(key, std::vector<std::string>(std::begin(kChildren), std::end(kChildren)));
    } catch (const std::exception& e) {
        ULogFailure("simulation panel read in part", e);
    }
}

void NLumetraPanel::_save(NXML& out)
{
    // This must come first, because it replaces the whole of out and would discard members written
    // earlier.
    NVirtualBaseXML::_save(out);
    try {
        const std::string key = MainKey();
        NVirtualBaseXML* members[] = {&_texture, &_color, &_modelGrid, &_textureGrid};
        for (int i = 0; i < 4; ++i) {
            NXML element = members[i]->Data();
            if (!out.SetObjectForKey(key + "." + kChildren[i], element))
                return;
        }
    } catch (const std::exception& e) {
        ULogFailure("simulation panel saved in part", e);
    }
}

int NLumetraPanel::_intAttribute(const char* name, int fallback)
{
    // AttributeForKey leaves the value alone when neither document has the attribute, so the
    // fallback counts only if the defaults are missing it too.
    int value = fallback;
    AttributeForKey(name, &value);
    return value;
}

NString NLumetraPanel::Name()
{
    NString name;
    AttributeForKey("Name", name);
    return name;
}

int NLumetraPanel::Brightness()
{
    return _intAttribute("Brightness", 0);
}

int NLumetraPanel::Contrast()
{
    return _intAttribute("Contrast", 0);
}

int NLumetraPanel::Light()
{
    return _intAttribute("Light", 255);
}

int NLumetraPanel::GroupID()
{
    return _intAttribute("GroupID", 0);
}

int NLumetraPanel::MaskNo()
{
    return _intAttribute("MaskIndex", -1);
}

int NLumetraPanel::ShadowsNo()
{
    return _intAttribute("ShadowsIndex", -2);
}

int NLumetraPanel::Level()
{
    // Integer division drops the half: brightness 25 gives level 62, and SetLevel(62) stores 24.
    // Nothing is clamped here or in SetLevel.
    return (Brightness() + 100) / 2;
}

void NLumetraPanel::SetLevel(int level)
{
    SetAttributeForKey("Brightness", level * 2 - 100);
}

double NLumetraPanel::TextureAngle()
{
    double angle = 0;
    _texture.AttributeForKey("Angle", &angle);
    return angle;
}

double NLumetraPanel::TextureRes()
{
    // The preset survives only when the texture finds the attribute in neither its data nor its
    // defaults.
    double resolution = 72;
    _texture.AttributeForKey("Resolution", &resolution);
    return resolution;
}
