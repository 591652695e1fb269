/*
 * Holds one colour gradient with its channel number, its attributes and an sRGB copy for display,
 * and moves them between XML and members. Loading keeps the element in the base class, reads the
 * known children into members and then removes them from the kept element; saving writes the base
 * element first and adds the children back from the members. The sRGB copy is derived from the
 * main gradient and is rebuilt on each save, or when a caller asks for it. Gradients for a target
 * profile or ink scheme come from a cache, which loading and rebuilding the sRGB copy both clear.
 * Profile lookups are passed on to the parent item.
 */
#include "NColorationItem.h"

#include "NColor.h"
#include "NProfile.h"
#include "UColorAttributes.h"
#include "UProfileRef.h"
#include "qelCMM.h"
#include "ULogFailure.h"

#include <memory>
#include <vector>

NIMPLEMENT_DYNAMIC(NColorationItem, NColorBaseXML)

namespace {

// Indexed by method code, so the order must match the kMethod constants. The empty first entry
// keeps index 0 from naming a method.
const char* const kMethodNames[] = {"",        "Disable",   "Add",     "Multiply",
                                    "Pigment", "Corrosion", "Texture", "Normal"};

// The children that the item reads into its members; the kept element loses
// them so that a save does not write them twice.
const std::vector<std::string> kMemberChildren = {"Gradient", "sRGBGradient", "ColorLibData",
                                                  "Texture",  "InkLevels",    "Curve"};

// Compares without regard to case, so "channelno" and "ChannelNo" reach the same branch in the
// attribute methods.
bool isKey(const std::string& name, const char* key)
{
    return NString(name, NString::kEncodingUTF8).CompareNoCase(key) == 0;
}

} // namespace

// --- Construction ------------------------------------------------------------------------------------

NColorationItem::NColorationItem(int engine, NColorBaseXML* parent)
    : _engine(engine), _gradient(this), _sRGB(this), _parent(parent)
{
    _init();
}

NColorationItem::NColorationItem(NXML& element, void* profile, TProfileResolverProc resolver, void* user,
                                 int engine, NColorBaseXML*)
    : _engine(engine), _gradient(this), _sRGB(this)
{
    _init();
    _load(element, profile, resolver, user, engine);
}

// The length bounds the text, so it need not end in a zero byte. With null text, or text that does
// not parse, the item keeps the state that _init gave it.
NColorationItem::NColorationItem(const char* text, unsigned length, void* profile,
                                 TProfileResolverProc resolver, void* user, int engine, NColorBaseXML*)
    : _engine(engine), _gradient(this), _sRGB(this)
{
    _init();
    NXML parsed;
    if (text && parsed.SetAsString(std::string(text, length)))
        _load(parsed, profile, resolver, user, engine);
}

NColorationItem::NColorationItem(const NColorationItem& other, NColorBaseXML*)
    : NColorBaseXML(), _gradient(this), _sRGB(this)
{
    _init();
    _copy(other);
}

NColorationItem::~NColorationItem()
{
    _dispose();
}

NColorationItem& NColorationItem::operator=(const NColorationItem& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

// The constructors run this before _load or _copy, so whatever those do not replace still has a
// defined value. A failure to make the white ramps is logged and not thrown, so construction still
// completes.
void NColorationItem::_init()
{
    UColorAttributes::SetDefaults(_defaults, MainKey(),
                                  {{"ChannelName", ""},
                                   {"ChannelNo", "0"},
                                   {"ID", "1"},
                                   {"Method", "Multiply"},
                                   {"Opacity", "255"},
                                   {"Transparency", "255"},
                                   {"Visible", "Y"}});
    try {
        const NColor white = NColor::White(NColor::kSpaceRGB, NColor::ComponentsBySpace(NColor::kSpaceRGB));
        // A white ramp of 8-bit RGB, as colours of the design are.
        _gradient.Reset(white, _engine, false);
        _gradient.SetDepth(8);
        _sRGB.Reset(white, _engine, false);
        _sRGB.SetDepth(8);
    } catch (const std::exception& e) {
        ULogFailure("coloration item white ramp not made", e);
    }
}

void NColorationItem::_dispose()
{
    qelCMM_CloseProfile(&_monitor);
}

// Shared by the copy constructor and the assignment operator. The parent link is not copied, so an
// item that is assigned to stays under its own parent.
void NColorationItem::_copy(const NColorationItem& other)
{
    NColorBaseXML::_copy(other);
    _gradient = other._gradient;
    _sRGB = other._sRGB;
    _libData = other._libData;
    _texture = other._texture;
    _inkLevels = other._inkLevels;
    _curve = other._curve;
    _userMark = other._userMark;
    // Goes through the setter so that this item retains the profile for itself; _dispose later
    // closes this item's handle and not the one held by the other item.
    SetMonitorProfile(other._monitor);
    _engine = other._engine;
    _cache._copy(other._cache);
    _channel = other._channel;
}

std::string NColorationItem::MainKey() const
{
    return "ColorationItem";
}

// --- Loading and saving --------------------------------------------------------------------------------

int32_t NColorationItem::SetData(NXML& element)
{
    return _load(element, nullptr, nullptr, nullptr, 0);
}

int32_t NColorationItem::SetData(NXML& element, void* profile, TProfileResolverProc resolver, void* user,
                                 int engine)
{
    return _load(element, profile, resolver, user, engine);
}

// Returns 0 on success, the code of the first child that fails to read, or -1 when something is
// thrown. A failing child ends the reading, so the children after it are not looked at. The engine
// passed in serves the gradient read only and is not stored in _engine.
int32_t NColorationItem::_load(NXML& element, void* profile, TProfileResolverProc resolver, void* user,
                               int engine)
{
    try {
        NColorBaseXML::_load(element);
        NString channel;
        // Asks the base class by name, because this class's own AttributeForKey would answer from
        // _channel, the very value being set here. An element without the attribute gives channel
        // 0.
        _channel = NColorBaseXML::AttributeForKey("ChannelNo", channel) ? channel.IntValue() : 0;

        const std::string key = MainKey();
        NXML child;
        // A child that is absent is no error: the read gives false and the member keeps its
        // present value.
        const auto read = [&](const char* name) {
            return _data.GetObjectForKey(key + "." + name, child, -1);
        };
        int32_t result = 0;
        if (read("Gradient"))
            result = _gradient.SetData(child, profile, resolver, user, engine);
        if (result == 0 && read("sRGBGradient")) {
            // The display copy is sRGB whatever the element says.
            const std::string root = child.GetMainKey();
            // These attributes are forced before the read, so the element's own space and profile
            // have no effect, and no resolver or profile has to be handed on.
            child.SetAttributeForKey(root, "Space", "RGB");
            child.SetAttributeForKey(root, "ProfileName", "sRGB IEC61966-2.1");
            child.SetAttributeForKey(root, "UseProfile", "Y");
            result = _sRGB.SetData(child, nullptr, nullptr, nullptr, 0);
        }
        if (result == 0 && read("ColorLibData"))
            result = _libData.SetData(child);
        if (result == 0 && read("Texture"))
            result = _texture.SetData(child);
        if (result == 0 && read("InkLevels"))
            result = _inkLevels.SetData(child);
        if (result == 0 && read("Curve"))
            result = _curve.SetData(child, resolver, user);
        if (result != 0)
            return result;
        // Done only once the children have been read without error; from here on the members hold
        // their data and _save writes them back.
        _data.RemoveObjectForKey(key, kMemberChildren);
        _cache.Clear();
        return 0;
    } catch (...) {
        return -1;
    }
}

NXML NColorationItem::Data()
{
    NXML output;
    _save(output);
    return output;
}

// Saving changes the item: it rebuilds the sRGB copy and clears the cache, which is why neither
// this method nor Data is const. When a child cannot be written the method returns, and the output
// keeps what was written before it.
void NColorationItem::_save(NXML& output)
{
    try {
        NColorBaseXML::_save(output);
        const std::string key = MainKey();
        // Written from _channel after the base element, so the member decides the saved value.
        output.SetAttributeForKey(key, "ChannelNo", NString::StringWithInt(_channel));

        NXML gradient = _gradient.Data();
        if (!output.SetObjectForKey(key + ".Gradient", gradient))
            return;
        UpdateGradientSRGB(nullptr);
        NXML sRGB = _sRGB.Data();
        if (!output.SetObjectForKey(key + ".sRGBGradient", sRGB))
            return;
        if (_monitor && !_saveMonitor(output))
            return;
        // The && chain serves as control flow: the first member that fails to save stops those
        // after it.
        _saveMember(output, key, "ColorLibData", _libData) && _saveMember(output, key, "Texture", _texture) &&
            _saveMember(output, key, "InkLevels", _inkLevels) && _saveMember(output, key, "Curve", _curve);
    } catch (const std::exception& e) {
        // The element keeps what was written so far.
        ULogFailure("coloration item element saved in part", e);
    }
}

// Writes the gradient as seen through the monitor profile, as 256 hex values joined by semicolons.
// It works on a copy, so the conversion leaves _gradient as it was.
bool NColorationItem::_saveMonitor(NXML& output)
{
    NGradient shown(_gradient, this);
    void* profiles[1] = {_monitor};
    const int intents[1] = {qelCMM_IntentRelative};
    shown.Convert(profiles, intents, 1, qelCMM_FlagBlackPoint, _engine, nullptr);
    shown.SetSteps(256);
    size_t size = 0;
    // The first call has no buffer and only asks for the size in bytes; the second fills a buffer
    // of that size.
    if (shown.BufferAddr(nullptr, size, 8) != 0 || size == 0)
        return false;
    std::vector<unsigned char> steps(size);
    if (shown.BufferAddr(steps.data(), size, 8) != 0)
        return false;
    // The bytes per step follow from the number of components. With three 8-bit components the
    // size is 768, so perStep is 3 and each value is "0x" followed by six hex digits.
    const size_t perStep = size / 256;
    std::string text;
    for (size_t step = 0; step < 256; ++step) {
        NString hex;
        hex.InitWithHex(steps.data() + step * perStep, perStep);
        if (step)
            text += ";";
        text += "0x" + hex.Data();
    }
    NXML monitor;
    monitor.Create("Monitor");
    monitor.SetValueForKey("Monitor", text);
    return output.SetObjectForKey(MainKey() + ".Monitor", monitor);
}

// --- Attributes ---------------------------------------------------------------------------------------

bool NColorationItem::AttributeForKey(const std::string& name, NString& value) const
{
    if (isKey(name, "ChannelNo")) {
        value = NString(NString::StringWithInt(_channel), NString::kEncodingUTF8);
        return true;
    }
    if (isKey(name, "ChannelIndex")) {
        // The index counts from 1 and uses 0 for no channel: channel 0 gives 1, channel 3 gives 4,
        // and a negative channel gives 0.
        value = NString(NString::StringWithInt(_channel < 0 ? 0 : _channel + 1), NString::kEncodingUTF8);
        return true;
    }
    return NColorBaseXML::AttributeForKey(name, value);
}

bool NColorationItem::SetAttributeForKey(const std::string& name, const NString& value)
{
    // Updates the member and then also the base attribute, since reads and saves take the number
    // from _channel.
    if (isKey(name, "ChannelNo"))
        _channel = value.IntValue();
    return NColorBaseXML::SetAttributeForKey(name, value);
}

// Matches without regard to case and returns the table index, so "multiply" gives 3. Empty or
// unknown text gives kMethodNone.
int NColorationItem::MethodFromString(const std::string& text)
{
    const NString method(text, NString::kEncodingUTF8);
    for (int code = kMethodDisable; code <= kMethodNormal; ++code)
        if (method.CompareNoCase(kMethodNames[code]) == 0)
            return code;
    return kMethodNone;
}

std::string NColorationItem::MethodToString(int method)
{
    // The range check guards the table access; a code outside it gives an empty string.
    return method >= kMethodDisable && method <= kMethodNormal ? kMethodNames[method] : "";
}

bool NColorationItem::IsDisabled() const
{
    NString method;
    return AttributeForKey("Method", method) && method.CompareNoCase("Disable") == 0;
}

// --- Profiles and checksum -----------------------------------------------------------------------------

void* NColorationItem::WorkingProfileBySpace(unsigned space)
{
    // The request climbs from parent to parent, and an item without a parent answers null.
    return _parent ? _parent->WorkingProfileBySpace(space) : nullptr;
}

void* NColorationItem::EmbeddedProfile(unsigned checksum)
{
    return _parent ? _parent->EmbeddedProfile(checksum) : nullptr;
}

// The order of the updates is part of the result, so moving a line changes the checksum of
// unchanged items. The sRGB copy, the library data and the monitor profile do not take part.
void NColorationItem::UpdateChecksum(NChecksum* checksum)
{
    if (!checksum)
        return;
    UColorAttributes::UpdateChecksum(
        *this, checksum, {"ChannelName", "ChannelNo", "ID", "Method", "Opacity", "Transparency", "Visible"});
    checksum->Update(NString::StringWithInt(_engine));
    _gradient.UpdateChecksum(checksum);
    _texture.UpdateChecksum(checksum);
    _inkLevels.UpdateChecksum(checksum);
    _curve.UpdateChecksum(checksum);
}

uint32_t NColorationItem::Checksum()
{
    NChecksum checksum;
    UpdateChecksum(&checksum);
    return checksum.Checksum();
}

void NColorationItem::SetMonitorProfile(void* profile)
{
    // Setting the same handle again must do nothing: closing it first could release the last
    // reference to the profile that is about to be retained.
    if (profile == _monitor)
        return;
    qelCMM_CloseProfile(&_monitor);
    if (profile)
        _monitor = qelCMM_RetainProfile(profile);
}

// --- Gradients -------------------------------------------------------------------------------------------

void NColorationItem::SetGradient(const NGradient& gradient, void**)
{
    _gradient = gradient;
}

NGradient NColorationItem::GradientWithOpacity() const
{
    int opacity = 255;
    AttributeForKey("Opacity", &opacity);
    // Dividing by 255.0 keeps the fraction: opacity 128 gives about 0.502, where integer division
    // would give 0.
    return NGradient(_gradient, opacity / 255.0, nullptr);
}

NSRGBGradient NColorationItem::GradientSRGB(bool update)
{
    return NSRGBGradient(*GradientSRGBAddr(update));
}

// Returns the address of the member itself, so it lives no longer than the item and its content
// changes with the next update. Without update the copy may lag behind _gradient, as SetGradient
// does not refresh it.
NSRGBGradient* NColorationItem::GradientSRGBAddr(bool update)
{
    if (update)
        UpdateGradientSRGB(nullptr);
    return &_sRGB;
}

void NColorationItem::UpdateGradientSRGB(void** transform)
{
    try {
        _sRGB = _gradient;
        UProfileRef source(_gradient.ProfileAddr(true));
        // A gradient without a profile of its own falls back to the parent's working profile for
        // its colour space.
        if (!source.get())
            source.reset(WorkingProfileBySpace(_gradient.Space()));
        UProfileRef target(qelCMM_LoadStandardProfile(2));
        int intent = qelCMM_IntentPerceptual;
        int flags = 0;
        // The source profile serves only to choose intent and flags, and is released right after;
        // Convert is given the target profile alone.
        qelCMM_DefaultColorSettings(source.get(), target.get(), &intent, &flags);
        source.reset(nullptr);
        void* profiles[1] = {target.get()};
        _sRGB.Convert(profiles, &intent, 1, static_cast<unsigned long>(flags), _engine, transform);
    } catch (const std::exception& e) {
        ULogFailure("sRGB gradient not updated", e);
    } catch (int32_t code) {
        // Plain integer codes may be thrown as well as standard exceptions, so both kinds are
        // caught and logged here and do not reach _save.
        ULogFailure("sRGB gradient not updated", code);
    }
    _cache.Clear();
    // The assignment from _gradient replaced the copy's former content, so its sRGB labels and
    // 8-bit depth are set anew after each rebuild.
    _sRGB.SetAttributeForKey("Space", "RGB");
    _sRGB.SetAttributeForKey("ProfileName", "sRGB IEC61966-2.1");
    _sRGB.SetAttributeForKey("Alias", "@sRGB");
    _sRGB.SetUseProfile(true);
    _sRGB.SetDepth(8);
}

NGradient* NColorationItem::GradientProfileAddr(NProfile* target, int engine, void** transform)
{
    int opacity = 255;
    AttributeForKey("Opacity", &opacity);
    // The opacity is part of the request to the cache, next to the target, so it is read afresh on
    // each call.
    return _cache.Gradient(&_gradient, opacity, target, engine, transform);
}

NGradient* NColorationItem::GradientInkSchemeAddr(NInkScheme* scheme)
{
    int opacity = 255;
    AttributeForKey("Opacity", &opacity);
    return _cache.Gradient(&_gradient, opacity, scheme);
}

NProfile NColorationItem::Profile() const
{
    return _gradient.Profile();
}

// --- Colour conversion ------------------------------------------------------------------------------------

int32_t NColorationItem::ConvertColoration(NProfile* target, bool assign, int engine, void** transform,
                                           bool force)
{
    try {
        if (!target)
            return NGradient::kErrFailed;
        // A gradient that uses its own profile is left alone by a plain conversion, and 0 is
        // returned as for success. Assigning or forcing gets past this check.
        if (!assign && _gradient.UseProfile() && !force)
            return 0;
        int32_t result = 0;
        // Assigning attaches the profile without converting, which only makes sense within one
        // colour space. When the spaces differ, say an RGB gradient and a CMYK target, the
        // gradient is converted even though assign was asked for.
        if (assign && _gradient.Space() == target->Space()) {
            _gradient.Assign(target->ProfileAddr(false));
        } else {
            NProfile* targets[1] = {target};
            result = _gradient.Convert(targets, 1, engine, transform);
        }
        _gradient.SetUseProfile(false);
        _libData.Clear();
        return result;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return NGradient::kErrFailed;
    }
}

int32_t NColorationItem::AssignProfile(NProfile* target, int engine, void** transform)
{
    return ConvertColoration(target, true, engine, transform, false);
}

// --- Comparison
// ---------------------------------------------------------------------------------------------

bool NColorationItem::_comp(const NColorationItem& other) const
{
    return CompareNoCaseAttributeForKey("ChannelName", other) && _channel == other._channel &&
           CompareBoolAttributeForKey("Visible", other) && CompareBoolAttributeForKey("LockEdit", other) &&
           CompareNoCaseAttributeForKey("Comments", other) && CompareAttributeForKey("Method", other) &&
           CompareAttributeForKey("Opacity", other) && CompareAttributeForKey("Transparency", other) &&
           _gradient == other._gradient && _libData == other._libData && _texture == other._texture &&
           _inkLevels == other._inkLevels && _curve == other._curve;
}

bool NColorationItem::operator==(const NColorationItem& other) const
{
    return _comp(other);
}

bool NColorationItem::operator!=(const NColorationItem& other) const
{
    return !_comp(other);
}
