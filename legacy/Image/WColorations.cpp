/*
 * Loads colorations from a file or from memory, in XML or binary form, and then lets the caller's
 * callback adjust their profiles and gradient colours. Load picks the reader by file extension,
 * LoadFromStream by looking at the content; both empty the list before reading and hand a
 * successful result to UpdateColorationData. That method exchanges data with the callback through
 * one byte record with fixed offsets. The last loaded path is remembered, so loading the same file
 * twice in a row does nothing the second time. Failed loads leave the list empty.
 */
#include "WColorations.h"

#include "CColoration.h"
#include "CColorationEXT.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CDummyBuffer.h"
#include "CNewDataController.h"
#include "CProfileInfo.h"
#include "CStConvertColor.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "NString.h"
#include "NXML.h"
#include "UColorGradient.h"
#include "UXclColoration.h"
#include "UXcmColoration.h"
#include "qelCMM.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

constexpr size_t kNameLimit = WColorations::kTextSize; // names and paths hold 255 characters

// The three spaces handled here are RGB (0), CMYK (2) and Lab (3).
bool supported(int16_t space)
{
    return space == 0 || space == 2 || space == 3;
}

// A name of 256 characters or more does not fit the model's fields: empty.
std::string fitting(const std::string& text)
{
    return text.size() < kNameLimit ? text : std::string();
}

// Paths arrive as UTF-8, with or without a leading byte-order mark.
std::string utf8(const char* text)
{
    std::string bytes = text ? text : "";
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test
    // that does not search the rest of the text.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.erase(0, 3);
    return bytes;
}

// Strips first and then adds, so a path that already carries the mark does not end up with two.
std::string utf8WithMark(const char* text)
{
    return "\xEF\xBB\xBF" + utf8(text);
}

// A dot counts only behind the last slash: "sets/a.xcl" gives "XCL", while "sets.v2/a" gives an
// empty string, as does a name ending in a dot.
std::string upperExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    // The cast to unsigned char is needed because toupper is undefined for the negative values
    // that bytes of a UTF-8 name can have.
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

// A text field of the record, never read past its 256 bytes.
std::string recordText(const std::vector<uint8_t>& record, size_t offset)
{
    const char* start = reinterpret_cast<const char*>(record.data() + offset);
    return std::string(start, strnlen(start, WColorations::kTextSize - 1));
}

// The whole field is cleared first, so a shorter text leaves no tail of the previous one. Longer
// text is cut so that the last byte stays zero.
void writeText(std::vector<uint8_t>& record, size_t offset, const std::string& text)
{
    std::memset(record.data() + offset, 0, WColorations::kTextSize);
    std::memcpy(record.data() + offset, text.data(), std::min(text.size(), WColorations::kTextSize - 1));
}

// Copies bytes instead of storing through a cast pointer, because the offset need not be aligned
// for T. Callers name T explicitly, since it decides how many bytes are written.
template <class T> void writeValue(std::vector<uint8_t>& record, size_t offset, T value)
{
    std::memcpy(record.data() + offset, &value, sizeof value);
}

// The new colour byte the callback gave: truncated toward zero, negated,
// modulo 256. Values that are no finite number give 0.
uint8_t newColourByte(const std::vector<uint8_t>& record, size_t offset)
{
    float value = 0;
    std::memcpy(&value, record.data() + offset, sizeof value);
    if (!std::isfinite(value))
        return 0;
    // A value of -200.7 is cut to -200 and gives 200; -300 leaves -44 and gives 44; a positive 200
    // gives 56. Taking the remainder before the cast keeps very large floats inside the range of
    // long.
    const long whole = static_cast<long>(std::fmod(std::trunc(static_cast<double>(value)), 256.0));
    return static_cast<uint8_t>(static_cast<unsigned long>(-whole) & 0xFF);
}

std::string profileName(CColoration& coloration)
{
    // An overlong profile name comes back empty, so callers treat it like a missing one.
    return fitting(coloration.GetDataEXT()->GetProfileInfo()->ProfileName().Data());
}

std::string descriptorName(const TProfileDesc& descriptor)
{
    return fitting(descriptor.name.DataBOM(NString::kEncodingUTF8));
}

bool sameProfile(const std::string& name, const TProfileDesc& descriptor)
{
    return NString(name) == descriptor.name;
}

// The profile of a path: listed by full path, else by name, else read from
// the file and added to the list.
bool findOrAddProfile(const std::string& path, TProfileDesc& out)
{
    if (path.empty())
        return false;
    if (CStProfileList::GetProfileItemByFullPath(path.c_str(), out, nullptr, true, CStProfileList::kAllLists))
        return true;
    // The same text is tried as a profile name, so a callback may answer with a name instead of a
    // path.
    if (CStProfileList::GetProfileItemByName(path.c_str(), out, true, CStProfileList::kAllLists))
        return true;
    if (!CStProfileList::GetProfileFromFile(path.c_str(), out))
        return false;
    CStProfileList::AddProfileDescriptor(out, false);
    return true;
}

// Gives null for an unsupported space; the caller then keeps the colours it already has.
const uint8_t* colorsInSpace(CColorationItem& item, int16_t space, const std::string& profile)
{
    switch (space) {
    case 0: return item.GetColorColorationRGB(profile.c_str(), 0, -1, -1);
    case 2: return item.GetColorColorationCMYK(profile.c_str(), 0, -1, -1);
    case 3: return item.GetColorColorationLab(profile.c_str(), 0, -1, -1);
    default: return nullptr;
    }
}

std::string libraryName(CColorationItem& item)
{
    // Field names and text values both carry their length in the first byte, here 4 for "Name".
    static const unsigned char kName[] = {4, 'N', 'a', 'm', 'e'};
    unsigned length = 0;
    unsigned char type = 0;
    const char* field = item.GetColorLibFieldDataAddr(kName, &length, &type);
    if (!field || length == 0)
        return std::string();
    // The stored length byte is not relied on beyond the field's real size: a 5-byte field that
    // claims 9 characters yields 4.
    const unsigned count = std::min<unsigned>(static_cast<unsigned char>(field[0]), length - 1);
    return std::string(field + 1, count);
}

// Counterpart of libraryName. One length byte plus at most 255 characters fill the 256-byte field,
// which is written in full with zeros behind the text.
void rewriteLibraryName(CColorationItem& item, const std::string& name)
{
    static const unsigned char kName[] = {4, 'N', 'a', 'm', 'e'};
    constexpr unsigned char kTextType = 19;
    char field[256] = {};
    const size_t count = std::min<size_t>(name.size(), 255);
    field[0] = static_cast<char>(count);
    std::memcpy(field + 1, name.data(), count);
    item.SetColorLibFieldData(field, sizeof field, kName, kTextType);
}

// The direct transform is held open for a whole synchronisation run.
class TDirectTransform {
public:
    TDirectTransform() : _transform(qelCMM_CreateDirectColorTrans(nullptr)) {}
    ~TDirectTransform()
    {
        if (_transform)
            qelCMM_CloseTransform(&_transform, nullptr);
    }
    // Copies are ruled out because two owners would close the same transform twice.
    TDirectTransform(const TDirectTransform&) = delete;
    TDirectTransform& operator=(const TDirectTransform&) = delete;

private:
    qelCMM_Transform _transform;
};

} // namespace

WColorations::WColorations()
{
    InitColorations();
}

WColorations::~WColorations()
{
    DisposeColorations();
}

void WColorations::InitColorations()
{
    // These are static members, so the settings apply to all users of UColorGradient and not just
    // to this object.
    UColorGradient::sMode = 1;
    UColorGradient::sMethod = 4;
    UColorGradient::sGamma = 1.0;
    _lastPath.clear();
    // The controller must exist before the list, which receives a plain pointer to it.
    _memory = std::make_unique<CNewDataController>();
    _profiles = std::make_unique<CStProfileList>(true);
    _colorations = std::make_unique<CColorations>(_memory.get(), nullptr);
}

// Releases in the reverse order of creation, so the list goes away while the controller it points
// to still exists.
void WColorations::DisposeColorations()
{
    _colorations.reset();
    _profiles.reset();
    _memory.reset();
}

// The unnamed int is ignored. The second path and the resolver matter only for XCM files. Problems
// met while the callback runs are not reported: once the file has been read, the answer is 0.
int WColorations::Load(const char* path, const char* second, int, unsigned option, TCallback callback, void* data,
                       TProfileResolverProc resolver, void* resolverData)
{
    if (!path || !*path)
        return kUnreadable;
    // Paths name files exactly: two paths that differ in case are two files.
    if (!_lastPath.empty() && _lastPath == path)
        return 0;
    // Forgotten before reading starts, so that after a failed load the same path is tried again
    // instead of being taken as loaded.
    _lastPath.clear();
    _colorations->DisposeAllItems();
    const std::string extension = upperExtension(path);
    int result = kUnreadable;
    if (extension == "XCL") {
        result = UXclColoration::LoadColorations(*_colorations, utf8WithMark(path), option);
    } else if (extension == "XCM") {
        result = UXcmColoration::LoadColorations(_colorations.get(), utf8(path), utf8(second), option, resolver,
                                                 resolverData);
    }
    // A reader may have added some items before it failed; they are removed so that the caller
    // never sees half a file.
    if (result != 0) {
        _colorations->DisposeAllItems();
        return result;
    }
    _lastPath = path;
    UpdateColorationData(callback, data);
    return 0;
}

int WColorations::LoadFromStream(const char* bytes, uint32_t length, const char* second, int, unsigned option,
                                 TCallback callback, void* data, TProfileResolverProc resolver, void* resolverData)
{
    // The list will no longer match the last file, so a later Load of that path has to read it
    // again.
    _lastPath.clear();
    _colorations->DisposeAllItems();
    if (!bytes && length > 0)
        return -50;
    const std::string secondPath = utf8(second);
    // The XML text ends at the first zero byte or at the given length, so the buffer need not be
    // terminated. A null buffer of length 0 becomes an empty text.
    const char* end = bytes ? static_cast<const char*>(std::memchr(bytes, 0, length)) : nullptr;
    const std::string text(bytes ? bytes : "", bytes ? static_cast<size_t>((end ? end : bytes + length) - bytes) : 0);
    int result = 0;
    NXML document;
    bool parsed = false;
    // An exception while parsing only means that the bytes are not XML; the binary form is tried
    // next.
    try {
        std::istringstream input(text);
        parsed = !text.empty() && document.LoadFromStream(input);
    } catch (...) {
        parsed = false;
    }
    // XML is tried first. Otherwise the bytes must start with the four characters "XCL "; the
    // length is tested before the comparison, so a null or very short buffer is never read.
    if (parsed) {
        result = UXcmColoration::LoadColorations(_colorations.get(), document, secondPath, std::string(), option,
                                                 resolver, resolverData);
    } else if (length < 4 || std::memcmp(bytes, "XCL ", 4) != 0) {
        // Neither XML nor a binary colorations file: say so, rather than
        // answer success with nothing loaded.
        return UXclColoration::kWrongKind;
    } else {
        // The binary reader works on a copy of the full length, zero bytes included, and so the
        // caller's bytes stay unchanged.
        CDummyBuffer buffer;
        if (buffer.SetSize(length) != 0)
            return UXclColoration::kNoRoom;
        std::memcpy(buffer.GetPtr(), bytes, length);
        result = UXclColoration::LoadColorationsFromBuffer(*_colorations, buffer.GetPtr(), length, secondPath,
                                                            option);
    }
    if (result != 0) {
        _colorations->DisposeAllItems();
        return result;
    }
    UpdateColorationData(callback, data);
    return 0;
}

// The list keeps ownership. The pointer is good only until a later load empties the list.
CColoration* WColorations::GetColoration(int index)
{
    if (index < 0 || index >= _colorations->CountItems())
        return nullptr;
    return _colorations->ItemAt(index);
}

int WColorations::Count()
{
    return _colorations->CountItems();
}

// Goes through the colorations in two stages: first the profile of the coloration as a whole,
// then, only with a callback, each gradient stop of its items. Without a callback the colorations
// are still given a working profile where they have none and converted where their listed profile
// differs.
void WColorations::UpdateColorationData(TCallback callback, void* data)
{
    // Indexed by colour space; entry 1 stays empty because that space is not supported.
    NString working[4];
    CStPrefColorSettings::GetRGBWorkingProfile(working[0]);
    CStPrefColorSettings::GetCMYKWorkingProfile(working[2]);
    CStPrefColorSettings::GetLabWorkingProfile(working[3]);
    TDirectTransform direct;
    std::vector<uint8_t> record(kRecordSize, 0);
    // Carried over from one coloration to the next. While it is not 0, the coloration message and
    // the profile conversion are skipped; a stop that goes through sets it back to 0.
    int status = 0;
    for (int c = 0; c < _colorations->CountItems(); ++c) {
        CColoration* coloration = _colorations->ItemAt(c);
        if (!coloration)
            continue;
        CColorationEXT* ext = coloration->GetDataEXT();
        const int16_t space = ext->GetColorSpace();
        std::string name = profileName(*coloration);
        // A coloration without a usable profile name takes the working profile of its own space,
        // so the lookup below has a name to search for.
        if (name.empty() && supported(space)) {
            name = fitting(working[space].Data());
            ext->SetColorSpace(space, name.c_str(), 0, -1, -1);
        }
        TProfileDesc descriptor;
        std::string profilePath;
        if (!name.empty() && CStProfileList::GetProfileItemByName(name.c_str(), descriptor, true,
                                                                  CStProfileList::kAllLists))
            profilePath = fitting(descriptor.path.DataBOM(NString::kEncodingUTF8));
        if (callback) {
            const int16_t own = coloration->GetColorSpace();
            if (own > 3 || own == 1) {
                status = kUnsupportedSpace;
            } else if (status == 0) {
                // Only the callback's own answer may stand in the field, never
                // one left from an earlier coloration.
                writeText(record, kReplacementPathOffset, std::string());
                status = callback(kMessageColoration, record.data(), data);
                // An empty field means that the callback has no wish of its own, and the path
                // found above stays.
                const std::string replacement = recordText(record, kReplacementPathOffset);
                if (!replacement.empty())
                    profilePath = replacement;
            }
        }
        bool haveProfile = false;
        if (status == 0) {
            // Starts from an empty descriptor, so that a failed lookup does not leave the one
            // found by name in use.
            descriptor = TProfileDesc();
            haveProfile = findOrAddProfile(profilePath, descriptor);
            if (haveProfile) {
                if (!supported(descriptor.colorSpace)) {
                    status = kUnsupportedSpace;
                } else if (descriptor.colorSpace != space || !sameProfile(profileName(*coloration), descriptor)) {
                    coloration->ConvertColorSpace(descriptor.colorSpace, descriptorName(descriptor).c_str(), 0,
                                                  -1, -1);
                }
            }
        }
        if (!callback)
            continue;
        for (int i = 0; i < coloration->CountItems(); ++i) {
            CColorationItem* item = coloration->ItemAt(i);
            if (!item)
                continue;
            // Read again here because the conversion above may have changed the profile.
            const std::string colorationProfile = profileName(*coloration);
            // Works on a copy; the item sees no change until SetChannelGradient below.
            CColorationItem::TGradient gradient = *item->GetChannelGradient();
            if (const uint8_t* colors = colorsInSpace(*item, space, colorationProfile))
                std::memcpy(gradient.colors, colors, sizeof gradient.colors);
            const std::string library = libraryName(*item);
            bool changed = false;
            for (int j = 0; j < 255; ++j) {
                // An entry is a colour stop when its mark is 255. The entries between stops are
                // not offered to the callback.
                if (gradient.stops[j] != 255)
                    continue;
                if (!supported(space)) {
                    status = kUnsupportedSpace;
                    continue;
                }
                // Clears the fields in front of the profile path, so nothing from the previous
                // stop or its answer is left there. The path field is rewritten completely further
                // down.
                std::memset(record.data(), 0, kProfilePathOffset);
                writeText(record, kNameOffset, library);
                // Colour kind told to the callback: 3 for RGB, 4 for CMYK, 5 for Lab.
                writeValue<int32_t>(record, kKindOffset, space == 0 ? 3 : space == 2 ? 4 : 5);
                // All four bytes are sent as fractions, 51 as 0.2, whatever the space. The answer
                // comes back on a different scale, see newColourByte.
                for (int k = 0; k < 4; ++k)
                    writeValue<float>(record, kComponentsOffset + 4 * k, gradient.colors[j][k] / 255.0f);
                // The position runs against the index: entry 0 is sent as 1.0 and entry 51 as 0.8.
                writeValue<float>(record, kPositionOffset, 1.0f - j / 255.0f);
                writeText(record, kProfilePathOffset, profilePath);
                const int answer = callback(kMessageStop, record.data(), data);
                // A refusal concerns this stop alone: its colour stays as it was and the next stop
                // is still offered.
                if (answer != 0) {
                    status = answer;
                    continue;
                }
                // The callback answers with negated byte values: -128.0 gives 128.
                uint8_t colour[4];
                for (int k = 0; k < 4; ++k)
                    colour[k] = newColourByte(record, kNewColourOffset + 4 * k);
                const std::string newPath = recordText(record, kProfilePathOffset);
                // Unlike the path of a whole coloration, this one must already be listed; it is
                // not read from disk. The profile found stays current for the coloration's
                // following stops and items if their path comes back empty.
                if (!newPath.empty()) {
                    TProfileDesc found;
                    if (!CStProfileList::GetProfileItemByFullPath(newPath.c_str(), found, nullptr, true,
                                                                  CStProfileList::kAllLists)) {
                        status = kUnknownProfile;
                        continue;
                    }
                    descriptor = found;
                    haveProfile = true;
                }
                rewriteLibraryName(*item, library);
                const std::string source = haveProfile ? descriptorName(descriptor) : std::string();
                // The answered colour belongs to the profile found above, so it is converted in
                // place to the coloration's profile, unless the two are the same.
                if (!(haveProfile && sameProfile(colorationProfile, descriptor)))
                    CStConvertColor::ConvertColor(colour, space, space, source.c_str(), colorationProfile.c_str(),
                                                  -1, -1, nullptr, -1, -1, false, -1, nullptr);
                std::memcpy(gradient.colors[j], colour, 4);
                changed = true;
                status = 0;
            }
            // Done once per item, after all its stops, because the gradient is updated from the
            // complete set of stop colours. Items without an accepted stop are not written at all.
            if (changed) {
                UColorGradient::UpdateGradient(&gradient.colors[0][0], gradient.stops, 256, space);
                item->SetChannelGradient(&gradient, space, colorationProfile.c_str(), 0);
            }
        }
    }
}

extern "C" {

// The caller owns the result and releases it with qel_EndColorations. The other functions use the
// pointer without a null test.
WColorations* qel_InitColorations()
{
    return new WColorations();
}

int qel_LoadColorations(WColorations* colorations, const char* path, const char* second, int ignored,
                        unsigned option, WColorations::TCallback callback, void* data,
                        WColorations::TProfileResolverProc resolver, void* resolverData)
{
    return colorations->Load(path, second, ignored, option, callback, data, resolver, resolverData);
}

int qel_LoadColorationsFromStream(WColorations* colorations, const char* bytes, uint32_t length,
                                  const char* second, int ignored, unsigned option,
                                  WColorations::TCallback callback, void* data,
                                  WColorations::TProfileResolverProc resolver, void* resolverData)
{
    return colorations->LoadFromStream(bytes, length, second, ignored, option, callback, data, resolver,
                                       resolverData);
}

CColoration* qel_GetColorations(WColorations* colorations, int index)
{
    return colorations->GetColoration(index);
}

int qel_ColorationsCount(WColorations* colorations)
{
    return colorations->Count();
}

// Deleting null has no effect, so a null pointer is accepted here. Colorations obtained through
// qel_GetColorations must not be used afterwards, as their list is released too.
int qel_EndColorations(WColorations* colorations)
{
    delete colorations;
    return 0;
}

} // extern "C"
