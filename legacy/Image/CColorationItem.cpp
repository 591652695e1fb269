/*
 * Holds one channel's colour as a 256-entry gradient running from the full colour at index 0 to
 * the paper at index 255, and derives RGB, Lab, CMYK and sRGB forms from it on demand. Setters
 * change the gradient, space or opacity and only mark the derived forms dirty; the getters
 * recompute a form when it is dirty or was made for another profile. Opacity picks the part of the
 * gradient that is used. A colour-library record and a curve travel with the item, and their
 * memory goes through the item's controller, which must be set before they are released or copied.
 */
#include "CColorationItem.h"

#include "CArbitraryMap.h"
#include "CColoration.h"
#include "CStreamData.h"
#include "NPath.h"
#include "UColorGradient.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr short kRGB = 0, kCMYK = 2, kLab = 3, kXYZ = 6;
constexpr const char* kGenericSRGB = "Generic sRGB Profile";
constexpr int kProfileChars = 64;

// The paper of each space at full scale.
bool paperWhite(short space, uint8_t* colour)
{
    // The row number is the space number, so the rows must stay in this order. A space outside
    // 0..6 leaves the caller's bytes as they were.
    static const uint8_t whites[7][4] = {{255, 255, 255, 0}, {0, 0, 255, 0}, {255, 255, 255, 255},
                                         {255, 128, 128, 0}, {255, 0, 0, 0}, {0, 0, 255, 0},
                                         {0, 0, 0, 0}};
    if (space < 0 || space > kXYZ)
        return false;
    std::memcpy(colour, whites[space], 4);
    return true;
}

// The number of leading components that carry the colour of a space; 0 for
// a space these classes do not know.
int colourBytes(short space)
{
    // CMYK uses four bytes of an entry, the other known spaces three or one. The comparison of
    // items uses this count to ignore the bytes that carry no colour.
    switch (space) {
    case 2: return 4;
    case 4: return 1;
    case 0:
    case 1:
    case 3:
    case 5:
    case 6: return 3;
    default: return 0;
    }
}

void storeProfile(char* destination, const char* profile)
{
    CopyLimited(destination, profile, kProfileChars);
}

bool sameType(unsigned char type, const unsigned char* list, size_t n)
{
    return std::find(list, list + n, type) != list + n;
}

} // namespace

bool SameProfileName(const char* a, const char* b)
{
    // Null and an empty text both mean no profile and match each other, but neither matches a
    // named one. Two names must agree exactly, including case.
    const bool emptyA = !a || !*a, emptyB = !b || !*b;
    if (emptyA || emptyB)
        return emptyA && emptyB;
    return std::strcmp(a, b) == 0;
}

// --- construction ---------------------------------------------------------------------

CColorationItem::CColorationItem(CMemoryController* controller, int16_t channelNo, const unsigned char* name,
                                 CColoration* owner, const NPath* relativePath)
    : _ext(controller, channelNo, name, nullptr, relativePath, nullptr)
{
    InitColorationItem(controller, channelNo, name, owner);
}

CColorationItem::CColorationItem(CColorationItem& source, CColoration* owner) : _ext(source._ext, nullptr)
{
    // Init gives the new item its owner, its controller and empty blocks, all of which the
    // assignment relies on: it first releases what the item holds. The starting colour made by
    // Init is then overwritten.
    unsigned char name[33];
    source.GetChannelName(name);
    InitColorationItem(source._controller, source.GetChannelNo(), name, owner);
    *this = source;
}

CColorationItem::~CColorationItem()
{
    DisposeColorationItem();
}

CColorationItem& CColorationItem::operator=(CColorationItem& source)
{
    if (this != &source) {
        // The blocks must be released before copying, because copying replaces _controller with
        // the source's and they belong to the former one. Without the self test the item would
        // release its own curve and record before reading them.
        DisposeColorationItem();
        CopyColorationItem(source);
    }
    return *this;
}

bool CColorationItem::operator==(CColorationItem& other)
{
    return this == &other || CompColorationItem(other);
}

void CColorationItem::InitColorationItem(CMemoryController* controller, int16_t channelNo,
                                         const unsigned char* name, CColoration* owner)
{
    // The owner has to be set before the sRGB form is computed further down, since the profile
    // lookup may ask it for its colour space.
    _owner = owner;
    _controller = controller;
    _curve.Delete();
    _visible = 1;
    _maskMode = 0;
    _editLock = 0;
    _opacity = 255;
    unsigned char first[4] = {255, 255, 255, 0};
    if (channelNo == kCompositeChannel) {
        _channelMethod = 1;
    } else {
        // Each component falls in 0..254, so a new ordinary channel is never pure white. The
        // composite channel keeps the white set above.
        for (int i = 0; i < 3; ++i)
            first[i] = static_cast<unsigned char>(std::rand() % 255);
        _channelMethod = 3;
    }
    for (TViewCache& view : _views) {
        view.dirty = 1;
        view.profile[0] = 0;
        view.preserve = 0;
    }
    _srgbDirty = 1;
    _rgbFromLab = 0;
    SetChannelColor(first, kRGB, nullptr, 0);
    SetChannelName(name);
    SetChannelNo(channelNo);
    // Forced, and placed after the colour is set, because the sRGB form is computed from the
    // finished gradient.
    UpdateColorColorationSRGB(1);
    _libData = CLibDataBlock();
    _libDataIO = CLibDataBlock();
    _streamVersion = 0x10000;
}

void CColorationItem::DisposeColorationItem()
{
    DeleteCurve();
    DisposeColorLibData();
    DisposeColorLibDataIO();
}

void CColorationItem::CopyColorationItem(CColorationItem& source)
{
    CopyMarker(source);
    _controller = source._controller;
    _curve.CopyFrom(_controller, source._curve);
    _visible = source._visible;
    _maskMode = source._maskMode;
    _editLock = source._editLock;
    _opacity = source._opacity;
    _channelMethod = source._channelMethod;
    _gradient = source._gradient;
    _colorSpace = source._colorSpace;
    _srgb = source._srgb;
    _srgbDirty = source._srgbDirty;
    // The owner is not copied: an item assigned from another coloration keeps following its own.
    _ext = source._ext;
    // Only the profile and the preserve flag of each view are copied. The colours are left dirty
    // and get rebuilt when asked for, whereas the sRGB gradient above is copied together with its
    // dirty flag.
    for (int i = 0; i < 3; ++i) {
        _views[i].dirty = 1;
        std::memcpy(_views[i].profile, source._views[i].profile, sizeof _views[i].profile);
        _views[i].preserve = source._views[i].preserve;
    }
    _rgbFromLab = 0;
    unsigned char name[33];
    source._ext.GetChannelName(name);
    SetChannelName(name);
    SetChannelNo(source._ext.GetChannelNo());
    _libData.CopyFrom(_controller, source._libData);
    // The I/O block is a working buffer, so the copy starts without one; the library record itself
    // is duplicated.
    _libDataIO.Dispose(_controller);
    _streamVersion = source._streamVersion;
}

bool CColorationItem::CompColorationItem(CColorationItem& other)
{
    if (!_curve.Equal(other._curve))
        return false;
    if (_visible != other._visible || _maskMode != other._maskMode || _editLock != other._editLock ||
        _opacity != other._opacity || _channelMethod != other._channelMethod || _colorSpace != other._colorSpace)
        return false;
    const int n = colourBytes(_colorSpace);
    for (int i = 0; i < 256; ++i) {
        // The stop marks must agree at all 256 positions, but colours are compared only where the
        // mark is 0xFF. For RGB that means three bytes, so a difference in the fourth is ignored.
        // In an unknown space the count is 0 and the items are unequal at the first such mark.
        if (_gradient.stops[i] != other._gradient.stops[i])
            return false;
        if (_gradient.stops[i] == 0xFF && (n == 0 || std::memcmp(_gradient.colors[i], other._gradient.colors[i], n)))
            return false;
    }
    if (!(_ext == other._ext))
        return false;
    if (_libData.Has() != other._libData.Has())
        return false;
    if (!_libData.Has())
        return true;
    // Equal field counts are required first, since the loop below looks up only this item's fields
    // and would not notice an extra one on the other side. Fields are found by name, so their
    // order may differ.
    if (CStreamData::CountFields(static_cast<long>(_libData.size), _libData.pointer) !=
        CStreamData::CountFields(static_cast<long>(other._libData.size), other._libData.pointer))
        return false;
    static const unsigned char kBytes[] = {2, 3, 4, 5, 8, 9, 12, 13};
    static const unsigned char kTexts[] = {19, 91};
    CStreamData reader(static_cast<long>(_libData.size));
    reader.SetMarkerAtStart();
    while (!reader.AtEnd()) {
        uint8_t type = 0;
        unsigned char name[256];
        unsigned length = 0;
        char* data = reader.ReadFieldFromStream(&type, name, &length, _libData.pointer);
        if (!data)
            break;
        // The lookup returns a converted type, so this side is converted too. An old type 7
        // holding 4 bytes becomes 9 and so matches a type 9 of 4 bytes.
        type = DataTypev1tov3(static_cast<long>(length), type);
        unsigned otherLength = 0;
        unsigned char otherType = 0;
        const char* theirs = other.GetColorLibFieldDataAddr(name, &otherLength, &otherType);
        if (!theirs || otherType != type)
            return false;
        if (sameType(type, kBytes, sizeof kBytes)) {
            if (otherLength < length || std::memcmp(data, theirs, length) != 0)
                return false;
        } else if (sameType(type, kTexts, sizeof kTexts)) {
            // Length-prefixed texts, each read only within its own field.
            const unsigned mine = length ? static_cast<unsigned char>(data[0]) + 1u : 0u;
            const unsigned their = otherLength ? static_cast<unsigned char>(theirs[0]) + 1u : 0u;
            // A length byte of 5 asks for 6 bytes; in a field of only 4 the texts count as
            // different. Two empty fields give 0 on both sides and are equal.
            if (mine != their || mine > length || their > otherLength || std::memcmp(data, theirs, mine) != 0)
                return false;
        }
    }
    return true;
}

// --- colour and gradient ---------------------------------------------------------------

void CColorationItem::GetChannelColorProfile(char* destination, long length) const
{
    // With use 0 the item follows its coloration, but only while both are in the same space: a
    // CMYK item in an RGB coloration falls back to its own profile. With use 1 its own profile is
    // taken in any case. Any other value leaves the destination untouched, which is why the
    // callers here clear their buffer first.
    const long use = _ext.GetUseColorProfile();
    if (use == 0 && _owner && _owner->GetColorSpace() == _colorSpace)
        _owner->GetColorProfileName(destination, length);
    else if (use == 0 || use == 1)
        _ext.GetChannelColorProfile(destination, length);
}

void CColorationItem::GetChannelColor(unsigned char* colour) const
{
    std::memcpy(colour, _gradient.colors[0], 4);
}

void CColorationItem::SetChannelColorProfile(int16_t space, const char* profile)
{
    _colorSpace = space;
    _ext.SetChannelColorProfile(profile);
}

void CColorationItem::_markDirty()
{
    // Nothing is recomputed here; the next request for a form does the work. A change to the
    // gradient or its space has to end with this call, or the getters go on returning the old
    // colours.
    for (TViewCache& view : _views)
        view.dirty = 1;
    _srgbDirty = 1;
    _rgbFromLab = 0;
}

bool CColorationItem::SetChannelColor(const unsigned char* colour, int16_t space, const char* profile,
                                      uint8_t setProfile)
{
    // The two ends must be in place before the gradient is filled between them. RGB 200, 0, 0
    // gives 200, 0, 0 at index 0 and 255, 255, 255 at index 255. The stop marks are reset as well,
    // so a gradient set earlier is lost.
    std::memmove(_gradient.colors[0], colour, 4);
    paperWhite(space, _gradient.colors[255]);
    UColorGradient::DefaultGradientType(_gradient.stops, 256);
    UColorGradient::UpdateGradient(&_gradient.colors[0][0], _gradient.stops, 256, space);
    _colorSpace = space;
    if (setProfile)
        _ext.SetChannelColorProfile(profile);
    _markDirty();
    return true;
}

bool CColorationItem::ChangeChannelColor(const unsigned char* colour, int16_t space, const char* profile,
                                         uint8_t setProfile)
{
    SetChannelColor(colour, space, profile, setProfile);
    // The library record describes the former colour, so it goes. SetChannelColor alone keeps it,
    // which suits a colour that still belongs to the record.
    DisposeColorLibData();
    return true;
}

bool CColorationItem::SetChannelGradient(const TGradient* gradient, int16_t space, const char* profile,
                                         uint8_t setProfile)
{
    // The item's own gradient may be passed in, to give it a new space or profile; then there is
    // nothing to copy.
    if (gradient != &_gradient)
        std::memmove(&_gradient, gradient, sizeof _gradient);
    _colorSpace = space;
    if (setProfile)
        _ext.SetChannelColorProfile(profile);
    _markDirty();
    return true;
}

bool CColorationItem::ChangeChannelGradient(const TGradient* gradient, int16_t space, const char* profile,
                                            uint8_t setProfile)
{
    SetChannelGradient(gradient, space, profile, setProfile);
    DisposeColorLibData();
    return true;
}

void CColorationItem::GetChannelColorOpacityPart(unsigned char* colour) const
{
    // Opacity 255 reads index 0, the full colour; 100 reads index 155; 0 reads index 255, the
    // paper. Values out of range are held to the ends, so 300 reads index 0.
    const int index = std::clamp<int>(255 - _opacity, 0, 255);
    std::memcpy(colour, _gradient.colors[index], 4);
}

void CColorationItem::SetOpacity(int16_t opacity)
{
    // The value is stored as given and limited only where it is used. Every view holds an opacity
    // part beside its colours, so all three have to be rebuilt.
    _opacity = opacity;
    for (TViewCache& view : _views)
        view.dirty = 1;
    _srgbDirty = 1;
}

int16_t CColorationItem::GetChannelMethod() const
{
    // The stored method is left alone, so it applies again as soon as the mask mode changes or the
    // bit is cleared.
    if ((_maskMode == 2 && TestBit(kDisabledInMask2)) || (_maskMode == 1 && TestBit(kDisabledInMask1)))
        return 1;
    return _channelMethod;
}

// --- colour views ----------------------------------------------------------------

void CColorationItem::_stretchOpacity()
{
    // An opacity outside 0..255 is held to it, so the stretch starts inside
    // the gradient.
    const int start = 255 - std::clamp<int>(_opacity, 0, 255);
    UColorGradient::StretchGradient(&_gradient.colors[0][0], _gradient.stops, start, &_opacityGradient.colors[0][0],
                                    _opacityGradient.stops, 256, _colorSpace);
}

void CColorationItem::_updateOpacityView(TViewCache& cache, int16_t target, const char* own, const char* profile,
                                         uint8_t preserve, int16_t intent, char blackPoint)
{
    // At full opacity the part is the whole gradient, so the converted colours are reused. The
    // caller must therefore have filled cache.colors before this call.
    if (_opacity == 255) {
        std::memcpy(cache.opacity, cache.colors, sizeof cache.opacity);
        return;
    }
    // The stretch is made in the item's own space and its result converted, so the stretched
    // entries are not derived from colours already converted.
    _stretchOpacity();
    std::memcpy(cache.opacity, _opacityGradient.colors, sizeof cache.opacity);
    if (_colorSpace != target || (!preserve && !SameProfileName(own, profile)))
        UColorGradient::ConvertGradient(cache.opacity, _opacityGradient.stops, 256, _colorSpace, target, own,
                                        profile, intent, blackPoint);
}

void CColorationItem::_updateView(TView view, uint8_t force, const char* profile, uint8_t preserve,
                                  int16_t intent, char blackPoint)
{
    static const int16_t kSpaces[3] = {kRGB, kLab, kCMYK};
    TViewCache& cache = _views[view];
    const int16_t target = kSpaces[view];
    // A cached view is kept only if it is clean and was made for the same profile and preserve
    // flag. An RGB view that was filled by way of Lab does not count for a direct request.
    if (!force && !cache.dirty && !(view == kViewRGB && _rgbFromLab) && SameProfileName(cache.profile, profile) &&
        cache.preserve == preserve)
        return;
    char own[65] = {};
    GetChannelColorProfile(own, kProfileChars);
    std::memcpy(cache.colors, _gradient.colors, sizeof cache.colors);
    // Another space is converted in any case. Within the same space preserve keeps the numbers as
    // they are: an RGB item with profile A shown in profile B is converted only when preserve is
    // 0.
    if (_colorSpace != target || (!preserve && !SameProfileName(own, profile)))
        UColorGradient::ConvertGradient(cache.colors, _gradient.stops, 256, _colorSpace, target, own, profile,
                                        intent, blackPoint);
    _updateOpacityView(cache, target, own, profile, preserve, intent, blackPoint);
    // The request is remembered so that the next call can be compared with it, and so that
    // UpdateColorColoration can repeat it.
    storeProfile(cache.profile, profile);
    cache.preserve = preserve;
    cache.dirty = 0;
    if (view == kViewRGB)
        _rgbFromLab = 0;
}

void CColorationItem::UpdateColorColorationRGB(uint8_t force, const char* profile, uint8_t preserve,
                                               int16_t intent, char blackPoint)
{
    _updateView(kViewRGB, force, profile, preserve, intent, blackPoint);
}

void CColorationItem::UpdateColorColorationLab(uint8_t force, const char* profile, uint8_t preserve,
                                               int16_t intent, char blackPoint)
{
    _updateView(kViewLab, force, profile, preserve, intent, blackPoint);
}

void CColorationItem::UpdateColorColorationCMYK(uint8_t force, const char* profile, uint8_t preserve,
                                                int16_t intent, char blackPoint)
{
    _updateView(kViewCMYK, force, profile, preserve, intent, blackPoint);
}

void CColorationItem::UpdateColorColorationRGBFromLab(uint8_t force, const char* profile, uint8_t preserve,
                                                      int16_t intent, char blackPoint)
{
    TViewCache& rgb = _views[kViewRGB];
    // Both routes to RGB share one cache, and _rgbFromLab tells which of them filled it. Switching
    // between them therefore recomputes the view each time.
    if (!force && !rgb.dirty && _rgbFromLab && SameProfileName(rgb.profile, profile) && rgb.preserve == preserve)
        return;
    // This refills the Lab view for an empty profile, so a later Lab request naming a profile has
    // to compute it again.
    UpdateColorColorationLab(force, "", preserve, -1, -1);
    std::memcpy(rgb.colors, _views[kViewLab].colors, sizeof rgb.colors);
    UColorGradient::ConvertGradient(rgb.colors, _gradient.stops, 256, kLab, kRGB, "", profile, intent, blackPoint);
    char own[65] = {};
    GetChannelColorProfile(own, kProfileChars);
    _updateOpacityView(rgb, kRGB, own, profile, preserve, intent, blackPoint);
    storeProfile(rgb.profile, profile);
    rgb.preserve = preserve;
    rgb.dirty = 0;
    _rgbFromLab = 1;
}

void CColorationItem::UpdateColorColoration(uint8_t force)
{
    char profile[65];
    for (TView view : {kViewRGB, kViewLab, kViewCMYK}) {
        // The name is copied out first because _updateView stores its profile argument in this
        // same cache; passing the cached buffer itself would copy it onto itself.
        std::memcpy(profile, _views[view].profile, sizeof profile);
        _updateView(view, force, profile, _views[view].preserve, -1, -1);
    }
}

const uint8_t* CColorationItem::GetColorColorationRGB(const char* profile, uint8_t preserve, int16_t intent,
                                                      char blackPoint)
{
    UpdateColorColorationRGB(0, profile, preserve, intent, blackPoint);
    // The result points into the item's cache, so the next update of this view changes what the
    // caller sees. A caller that needs the values for longer must copy them.
    return _views[kViewRGB].colors;
}

const uint8_t* CColorationItem::GetColorColorationLab(const char* profile, uint8_t preserve, int16_t intent,
                                                      char blackPoint)
{
    UpdateColorColorationLab(0, profile, preserve, intent, blackPoint);
    return _views[kViewLab].colors;
}

const uint8_t* CColorationItem::GetColorColorationCMYK(const char* profile, uint8_t preserve, int16_t intent,
                                                       char blackPoint)
{
    UpdateColorColorationCMYK(0, profile, preserve, intent, blackPoint);
    return _views[kViewCMYK].colors;
}

void CColorationItem::GetChannelColorRGB(unsigned char* out, const char* profile, uint8_t preserve,
                                         int16_t intent, char blackPoint)
{
    // The first four bytes are entry 0, the full channel colour whatever the opacity.
    std::memcpy(out, GetColorColorationRGB(profile, preserve, intent, blackPoint), 4);
}

void CColorationItem::GetChannelColorLab(unsigned char* out, const char* profile, uint8_t preserve,
                                         int16_t intent, char blackPoint)
{
    std::memcpy(out, GetColorColorationLab(profile, preserve, intent, blackPoint), 4);
}

void CColorationItem::GetChannelColorCMYK(unsigned char* out, const char* profile, uint8_t preserve,
                                          int16_t intent, char blackPoint)
{
    std::memcpy(out, GetColorColorationCMYK(profile, preserve, intent, blackPoint), 4);
}

const uint8_t* CColorationItem::GetColorColorationRGBOpacityPart(const char* profile, uint8_t preserve,
                                                                 int16_t intent, char blackPoint)
{
    // Updating a view fills its opacity part too, so no separate step is needed before returning
    // it.
    UpdateColorColorationRGB(0, profile, preserve, intent, blackPoint);
    return _views[kViewRGB].opacity;
}

const uint8_t* CColorationItem::GetColorColorationLabOpacityPart(const char* profile, uint8_t preserve,
                                                                 int16_t intent, char blackPoint)
{
    UpdateColorColorationLab(0, profile, preserve, intent, blackPoint);
    return _views[kViewLab].opacity;
}

const uint8_t* CColorationItem::GetColorColorationCMYKOpacityPart(const char* profile, uint8_t preserve,
                                                                  int16_t intent, char blackPoint)
{
    UpdateColorColorationCMYK(0, profile, preserve, intent, blackPoint);
    return _views[kViewCMYK].opacity;
}

const uint8_t* CColorationItem::GetColorColorationRGBFromLabOpacityPart(const char* profile, uint8_t preserve,
                                                                        int16_t intent, char blackPoint)
{
    // The part shares its buffer with the direct RGB one, so a pointer obtained from that getter
    // now shows the values made by way of Lab.
    UpdateColorColorationRGBFromLab(0, profile, preserve, intent, blackPoint);
    return _views[kViewRGB].opacity;
}

const CColorationItem::TOpacityGradient* CColorationItem::GetColorColorationOpacityPart()
{
    if (_opacity == 255)
        std::memcpy(_opacityGradient.colors, _gradient.colors, sizeof _opacityGradient.colors);
    else
        _stretchOpacity();
    // This buffer is shared with the view updates, which stretch into it when the opacity is below
    // 255. Use the result before asking for another view.
    return &_opacityGradient;
}

const CColorationItem::TOpacityGradient* CColorationItem::GetChannelGradientOpacityPart()
{
    _stretchOpacity();
    return &_opacityGradient;
}

void CColorationItem::UpdateColorColorationSRGB(uint8_t force)
{
    if (!force && !_srgbDirty)
        return;
    _srgb = _gradient;
    char own[65] = {};
    GetChannelColorProfile(own, kProfileChars);
    // Only RGB already in the generic sRGB profile can be taken over unchanged. An RGB item
    // without a profile name is converted as well, since an empty name differs from the generic
    // one.
    if (!(_colorSpace == kRGB && std::strcmp(own, kGenericSRGB) == 0))
        UColorGradient::ConvertGradient(&_srgb.colors[0][0], _srgb.stops, 256, _colorSpace, kRGB, own,
                                        kGenericSRGB, -1, -1);
    _srgbDirty = 0;
}

const CColorationItem::TGradient* CColorationItem::GetChannelGradientSRGB(uint8_t update)
{
    // A nonzero value also acts as force, so the gradient is recomputed even when clean, replacing
    // one stored by SetColorColorationSRGB. With 0 the caller gets what is there, or null when it
    // is out of date.
    if (update)
        UpdateColorColorationSRGB(update);
    return _srgbDirty ? nullptr : &_srgb;
}

void CColorationItem::SetColorColorationSRGB(const TGradient* gradient)
{
    std::memmove(&_srgb, gradient, sizeof _srgb);
    // The given gradient counts as current and is returned as it stands until a change to the item
    // marks it dirty.
    _srgbDirty = 0;
}

void CColorationItem::ConvertColorSpace(int16_t space, const char* profile, uint8_t setProfile, int16_t intent,
                                        char blackPoint)
{
    char own[65] = {};
    GetChannelColorProfile(own, kProfileChars);
    // Nothing is done when space and profile already match, which spares the colours a needless
    // conversion and the views a rebuild.
    if (space == _colorSpace && SameProfileName(own, profile))
        return;
    TGradient converted = _gradient;
    UColorGradient::ConvertGradient(&converted.colors[0][0], converted.stops, 256, _colorSpace, space, own, profile,
                                    intent, blackPoint);
    // The Set form is used rather than the Change form, so the library record survives the
    // conversion.
    SetChannelGradient(&converted, space, profile, setProfile);
}

// --- colour-library record ----------------------------------------------------------------

unsigned char CColorationItem::DataTypev1tov3(long length, unsigned char type)
{
    // The length settles which meaning an old number has: type 9 stays 9 with 4 bytes and
    // otherwise becomes 13. Convert a raw type once only, because a second pass can change it
    // again: 9 with 10 bytes gives 13, and 13 with 10 bytes gives 17.
    switch (type) {
    case 6: return length == 3 ? 6 : 8;
    case 7: return length == 3 ? 7 : 9;
    case 9: return length == 4 ? 9 : 13;
    case 10: return length == 8 ? 10 : 19;
    case 12: return 16;
    case 13: return length == 8 ? 13 : 17;
    case 14: return length == 10 ? 14 : 18;
    case 15: return 18;
    case 21: return 23;
    case 27: return length == 8 ? 10 : 27;
    case 28: return length == 8 ? 11 : 28;
    default: return type;
    }
}

char* CColorationItem::GetColorLibFieldDataAddr(const unsigned char* name, unsigned* length, unsigned char* type)
{
    if (!_libData.Has() || !name)
        return nullptr;
    CStreamData reader(static_cast<long>(_libData.size));
    reader.SetMarkerAtStart();
    while (!reader.AtEnd()) {
        uint8_t fieldType = 0;
        unsigned char fieldName[256];
        unsigned dataLength = 0;
        char* data = reader.ReadFieldFromStream(&fieldType, fieldName, &dataLength, _libData.pointer);
        if (!data)
            return nullptr;
        // Names are length-prefixed and must agree in length and in every byte, case included. The
        // first match wins, and the two outputs are written only then.
        if (fieldName[0] == name[0] && std::memcmp(fieldName + 1, name + 1, name[0]) == 0) {
            if (length)
                *length = dataLength;
            if (type)
                *type = DataTypev1tov3(static_cast<long>(dataLength), fieldType);
            return data;
        }
    }
    return nullptr;
}

void CColorationItem::DisposeColorLibData()
{
    _libData.Dispose(_controller);
}

int16_t CColorationItem::ResizeColorLibData(long size)
{
    return _libData.Resize(_controller, size);
}

int16_t CColorationItem::ResizeColorLibDataIO(long size)
{
    // This buffer is separate from the library record: resizing it leaves the record alone, and it
    // takes no part in comparing items.
    return _libDataIO.Resize(_controller, size);
}

void CColorationItem::DisposeColorLibDataIO()
{
    _libDataIO.Dispose(_controller);
}

// --- curves ----------------------------------------------------------------------------

int16_t CColorationItem::GetCurve(NPath*) const
{
    // The answer is a code, not a truth value: 0 means that a curve is present, 1 that there is
    // none.
    return HaveCurve() ? 0 : 1;
}

void CColorationItem::GetCurveFileName(unsigned char* destination) const
{
    _curve.GetFileName(destination);
}

int16_t CColorationItem::DeleteCurve()
{
    // InitColorationItem calls the same delete on a new item, so having no curve is an ordinary
    // case here and the answer is 0 either way.
    _curve.Delete();
    return 0;
}

int16_t CColorationItem::ReadCurve(const NPath& file)
{
    // The curve reader gets the item's controller, and its code is passed on unchanged.
    return _curve.Read(_controller, file);
}
