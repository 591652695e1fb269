/*
 * Recolours an image with one coloration, found by source ID and index in an NRColorations
 * resource. _refactor does the lookup and keeps the coloration, its ink scheme, profile, filter,
 * space and depth in members, together with the coloration's own list of transformations. _link
 * relies on that state: it applies the own list to the colour bands first and then calls
 * qelColoration on the result. _release drops the state before a new lookup and on destruction.
 */
#include "NRipColorationExTransform.h"

#include "NErrorHandler.h"
#include "NRColorations.h"
#include "NRipJob.h"
#include "NRipLinkGuard.h"
#include "NRipObject.h"
#include "NRipTransformManager.h"
#include "NRipUtils.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"
#include "TCmmProfileRef.h"
#include "qelCMM.h"
#include "qelColor.h"

#include <vips/vips.h>

#include <cstring>
#include <strings.h>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);
constexpr int32_t kRequired = NRipValidator::kFlagCommon | NRipValidator::kFlagRequired;

const NRipValidationManager kTable[] = {
    {"Coloration", "coloID", kRequired, int32_t(0), int32_t(999999), kRange},
    {"Coloration", "index", kRequired, int32_t(0), int32_t(999), kRange},
    {"Coloration", "enable", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {},
};

// Bit in the job's flags that makes _refactor choose 8 bits instead of 16.
constexpr uint64_t kJobEightBitsFlag = 0x200000;
constexpr unsigned kAllStages = 0xFFFFFFFFu;

// Colour framework space codes.
constexpr int32_t kSpaceRgb = 1;
constexpr int32_t kSpaceGray = 2;
constexpr int32_t kSpaceLab = 3;
constexpr int32_t kSpaceCmyk = 4;
// Not taken from the image: _refactor sets it whenever the coloration names an ink scheme.
constexpr int32_t kSpaceInks = 9;

// Information items of a coloration.
constexpr int32_t kInfoSpace = 1;
constexpr int32_t kInfoProfileSize = 5;
constexpr int32_t kInfoProfileAddress = 6;
constexpr int32_t kInfoInkScheme = 12;

// Callers go straight on after their test, for example using a pointer just found null to be an
// error, so this must never return.
[[noreturn]] void fail(const std::string& message)
{
    throw NRipColorationExTransformException(message);
}

// Opens a message that the caller completes: index 3 and ID 12 with "color space error" give
// "Coloration index 3 from sourceID 12 returns color space error".
std::string prefix(int32_t index, const std::string& id)
{
    return NString::StringWithFormat("Coloration index %i from sourceID %s returns ", index, id.c_str());
}

// The coloration's attribute when it reads into a 32-byte buffer.
bool readAttribute(void* coloration, const char* key, char (&buffer)[32])
{
    // Passed by address, so the call learns from it how much room the buffer has.
    uint64_t size = sizeof(buffer);
    return qelColor_GetAttribute(coloration, key, buffer, &size) == 0;
}

// The colour framework's space of an image, from its interpretation; -1
// when it has none.
int32_t spaceOfImage(const QelVImage& image)
{
    switch (image.Type()) {
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
        return kSpaceLab;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return kSpaceRgb;
    case VIPS_INTERPRETATION_CMYK:
        return kSpaceCmyk;
    case VIPS_INTERPRETATION_B_W:
        return kSpaceGray;
    default:
        // Three or more bands of an unlisted interpretation count as RGB; one or two give -1,
        // which _adoptSourceProfile reports as an image space error.
        return image.Bands() > 2 ? kSpaceRgb : -1;
    }
}

} // namespace

NIMPLEMENT_DYNAMIC(NRipColorationExTransform, NRipTransform)

const char* const NRipColorationExTransform::kElementName = "Coloration";

NRipColorationExTransform::NRipColorationExTransform() : NRipTransform(kElementName, nullptr, kTable) {}

NRipColorationExTransform::NRipColorationExTransform(const std::string& name, NBaseObject* parent)
    : NRipTransform(name, parent, kTable)
{
}

NRipColorationExTransform::NRipColorationExTransform(const std::string& name, NBaseObject* parent,
                                                     const NRipValidationManager* table)
    : NRipTransform(name, parent, table)
{
}

NRipColorationExTransform::~NRipColorationExTransform()
{
    _release();
}

// The element data only: a copy resolves its own coloration when refactored.
void NRipColorationExTransform::Clone(NRipBaseObject& other)
{
    NRipTransform::Clone(other);
}

NRipColorationExTransform& NRipColorationExTransform::operator=(const NRipColorationExTransform& other)
{
    // Clone takes a non-const reference, hence the cast; assigning an object to itself does
    // nothing.
    if (&other != this)
        Clone(const_cast<NRipColorationExTransform&>(other));
    return *this;
}

int32_t NRipColorationExTransform::Link(const QelVImage& input, QelVImage& output)
{
    return _linkWith(input, output);
}

// Closes the profile and the ink scheme, which this object loaded itself, but only forgets the
// filter and the coloration, which were handed out by the resource. It also runs when nothing has
// been loaded yet, on the first refactor and when an unused object is destroyed. Space and depth
// return to -1 and 16.
void NRipColorationExTransform::_release()
{
    qelCMM_CloseProfile(&_profile);
    qelColor_DeleteInkScheme(&_inkScheme);
    _filter = nullptr;
    _coloration = nullptr;
    _space = -1;
    _depth = 16;
}

// Finds the working CMM of the object that owns this transform's manager. It returns -1 and leaves
// engine alone without refactored data or when the parents are of other kinds, which makes _link
// fail.
int32_t NRipColorationExTransform::_params(int32_t& engine)
{
    if (!_getById(kRefactored))
        return -1;
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    auto* owner = manager ? dynamic_cast<NRipObject*>(manager->GetParent()) : nullptr;
    if (!owner)
        return -1;
    engine = owner->WorkingCMM();
    return 0;
}

// Replaces the coloration's source profile with the one that belongs to the object's original
// image. The profile comes from the cache by the checksum stored in the image, or else from the
// owner's working profiles. It changes _coloration itself, so it has to run before _refactor asks
// that coloration for its space and profile.
void NRipColorationExTransform::_adoptSourceProfile(NRipBaseObject& owner, int32_t engine, int32_t index,
                                                    const std::string& id)
{
    // The unchecked casts hold because _refactor, the caller, has already tested both objects with
    // dynamic_cast.
    auto* manager = static_cast<NRipTransformManager*>(Parent());
    auto* object = static_cast<NRipObject*>(&owner);
    QelVImage image;
    if (!manager->GetSourceImagebyID(object->GetSourceId(), image) || !image.isValid())
        fail(prefix(index, id) + "original image error");
    const int32_t space = spaceOfImage(image);
    if (space < 0)
        fail(prefix(index, id) + "image space error");
    TCmmProfileRef profile;
    int checksum = 0;
    // Presence is tested first because vips_image_get_int records an error when the field is
    // missing.
    if (vips_image_get_typeof(image.image(), "qel-icc-checksum") &&
        vips_image_get_int(image.image(), "qel-icc-checksum", &checksum) == 0) {
        profile.reset(qelCMM_GetProfileFromCache(uint32_t(checksum)));
    } else if (space == kSpaceGray || space == kSpaceLab) {
        // Gray and Lab have no working profile to fall back on here, so the coloration keeps the
        // source profile it has.
        return;
    } else {
        // Only RGB and CMYK get this far. An owner without a working profile gets the named
        // default of its space.
        NPath path = space == kSpaceCmyk ? owner.WorkingCMYKProfile() : owner.WorkingRGBProfile();
        std::string name = path.Data(NString::kEncodingUTF8);
        if (name.empty())
            name = space == kSpaceCmyk ? "@EuroscaleCoated" : "@sRGB";
        profile.reset(qelCMM_LoadProfileFromFile(name.c_str()));
    }
    if (!profile)
        fail(prefix(index, id) + "original profile error");
    uint64_t size = 0;
    const void* address = nullptr;
    // This query and the next act as checks: a profile that cannot give its data fails here with
    // its own message, before it is set on the coloration.
    if (qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoDataSize, &size, sizeof(size)) != 0)
        fail(prefix(index, id) + "original profile buffer size error");
    if (qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoDataAddress, &address, sizeof(address)) != 0)
        fail(prefix(index, id) + "original profile buffer pointer error");
    if (qelColor_ColorationColorProfile(_coloration, profile.get(), engine) != 0)
        fail(prefix(index, id) + "set source profile error");
}

// Copies the coloration's "Transformations" list into _own and refactors it, so that _link can
// apply it. A coloration without such a list is normal and returns 0; a list that cannot be
// parsed, set or refactored returns -1.
int32_t NRipColorationExTransform::_loadOwnTransformations(void* colorations, uint64_t flags,
                                                           NRipBasePtrArray* resolvers)
{
    // The first call has no buffer and only asks for the size; the second fetches the text.
    uint64_t size = 0;
    if (qelColor_GetColorationXMLObject(_coloration, colorations, "Transformations", nullptr, &size) != 0)
        return 0;
    // The extra zero byte guarantees a terminator, so the strlen below stays inside the buffer and
    // cuts off any unused tail.
    std::string text(size + 1, '\0');
    uint64_t capacity = size + 1;
    if (qelColor_GetColorationXMLObject(_coloration, colorations, "Transformations", text.data(),
                                        &capacity) != 0)
        return 0;
    text.resize(std::strlen(text.c_str()));
    NXML list;
    if (!list.SetAsString(text))
        return -1;
    // The manager reads "<owner>.Transformations": the list goes under a
    // root of the own transformable's name.
    NXML document;
    document.Create(_own.MainKey());
    NDataContainerArray children;
    children.push_back(new NXML(list));
    document.InsertObjectsIntoKey(_own.MainKey(), children);
    _own.ResetTransformationManager(kLoaded);
    if (_own.GetTransformationManager(kLoaded)->SetData(&document) != 0)
        return -1;
    // Dropped so that the next call does not return a manager left from an earlier refactor.
    _own.ResetTransformationManager(kRefactored);
    NRipTransformManager* refactored = _own.GetTransformationManager(kRefactored);
    if (!refactored)
        return -1;
    // The list gets the same flags and resolvers as this element, and the first failure ends it.
    for (NRipTransform* t : *refactored->GetTransformationsPtr())
        if (t->Refactor(flags, resolvers) != 0)
            return -1;
    return 0;
}

int32_t NRipColorationExTransform::_refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    if (NRipTransform::_refactor(flags, resolvers) != 0)
        return -1;
    // A disabled element looks nothing up, so a coloID that no source has does not make it fail.
    if (!IsEnabled())
        return 0;
    // Read as text although the table checks it as a number, because the manager searches by text
    // and the messages quote it.
    NString idText;
    AttributeForKey("coloID", idText, kRefactored);
    const std::string id = idText.Data(NString::kEncodingUTF8);
    int32_t index = 0;
    AttributeForKey("index", &index, kRefactored);

    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    if (!manager)
        return -1;
    auto* owner = dynamic_cast<NRipObject*>(manager->GetParent());
    if (!owner)
        return -1;
    const int32_t engine = owner->WorkingCMM();
    auto* job = static_cast<NRipJob*>(owner->ParentKindOf(NRipJob::GetThisClass()));
    // Without a job above the object the depth is 16.
    const int32_t depth = job && (job->Flags() & kJobEightBitsFlag) ? 8 : 16;

    NBaseObject* source = manager->GetSourceObjectByID(idText);
    if (!source)
        fail(NString::StringWithFormat("Invalid ID %s", id.c_str()));
    auto* resource = dynamic_cast<NRColorations*>(source);
    if (!resource)
        return -1;

    // Frees what an earlier refactor loaded before the members are overwritten, which would lose
    // the handles. The source has been found by now, so a wrong ID fails without touching the
    // earlier state.
    _release();
    _own.ResetTransformationManager(kLoaded);
    // Must follow _release, which puts the depth back to 16.
    _depth = depth;
    if (resource->LoadColorations() != 0)
        return -1;
    _coloration = resource->GetColoration(index);
    if (!_coloration)
        fail(NString::StringWithFormat("Coloration index %i not found from sourceID %s", index, id.c_str()));

    // The original image's profile is adopted only when both attributes are "Y", in either case. A
    // missing "UseSourceProfile" counts as "N".
    char copySource[32] = "";
    if (readAttribute(_coloration, "CopySource", copySource)) {
        char useSource[32] = "N";
        readAttribute(_coloration, "UseSourceProfile", useSource);
        if (strcasecmp(copySource, "Y") == 0 && strcasecmp(useSource, "Y") == 0)
            _adoptSourceProfile(*owner, engine, index, id);
    }

    // Asked only now, so that the answers describe the coloration with any adopted profile in
    // place.
    int32_t space = -1;
    if (qelColor_GetColorationInformation(_coloration, kInfoSpace, &space, sizeof(space)) != 0)
        fail(prefix(index, id) + "color space error");
    char inkName[512] = "";
    if (qelColor_GetColorationInformation(_coloration, kInfoInkScheme, inkName, sizeof(inkName)) != 0)
        fail(prefix(index, id) + "ink scheme error");
    // A name that fills all 512 bytes could arrive without a terminator.
    inkName[sizeof(inkName) - 1] = '\0';
    uint64_t profileSize = 0;
    if (qelColor_GetColorationInformation(_coloration, kInfoProfileSize, &profileSize, sizeof(profileSize)) !=
        0)
        fail(prefix(index, id) + "profile buffer size error");
    const void* profileAddress = nullptr;
    if (qelColor_GetColorationInformation(_coloration, kInfoProfileAddress, &profileAddress,
                                          sizeof(profileAddress)) != 0)
        fail(prefix(index, id) + "profile buffer pointer error");
    _space = space;

    // An ink scheme overrides the space just read: a coloration that reports 4 (CMYK) but names a
    // scheme is run with 9.
    if (inkName[0] != '\0') {
        _space = kSpaceInks;
        _inkScheme = qelColor_GetInkSchemeByName(inkName);
        if (!_inkScheme)
            fail(NString::StringWithFormat(
                "Coloration index %d from sourceID %s returns ink scheme '%s' load error", index, id.c_str(),
                inkName));
    }
    // With no profile data _profile stays null from _release, and _link then passes a null address
    // and size 0.
    if (profileAddress)
        _profile = qelCMM_LoadProfileFromBuffer(profileAddress, size_t(profileSize));

    // Built last because it depends on the ink scheme, space and depth settled above. _link passes
    // the same members along with the filter, so they must not change until the next refactor.
    _filter =
        resource->GetColorFilter(index, _inkScheme, unsigned(_space), uint16_t(_depth), engine, kAllStages);
    if (!_filter)
        fail(NString::StringWithFormat("Coloration index %d from sourceID %s returns prepare filter error",
                                       index, id.c_str()));
    return _loadOwnTransformations(resource->GetColorations(), flags, resolvers);
}

QelVImage NRipColorationExTransform::_link(const QelVImage& input)
{
    _preLink(input);
    // A failure already reported, or one without a message (never
    // refactored, the own list failed), drops the marker: the empty result
    // fails Link.
    const QelVImage result = riplink::Guarded(riplink::kDropMarker, [&] {
        QelVImage working(input);
        if (NRipTransformManager* own = _own.GetTransformationManager(kRefactored)) {
            // The own list is meant for the colour bands alone. A CMYK image of six bands is split
            // into 4 and 2; the last two wait in setAside and are joined again behind the list's
            // result. If no colour bands are counted, the image goes through whole.
            const int32_t colourBands = NRipUtils::_getBandsBySpace(working);
            const int32_t extra = working.Bands() - colourBands;
            QelVImage setAside;
            if (extra > 0 && colourBands > 0) {
                setAside = working.extract_bands(colourBands, extra);
                working = working.extract_bands(0, colourBands);
            }
            QelVImage listed;
            if (own->Apply(working, listed, nullptr) != 0)
                throw -1;
            working = listed;
            if (setAside.isValid()) {
                // Bytes per sample times 8, so unsigned short gives 16. vips joins bands of
                // unequal formats by casting without rescaling, which would leave an 8-bit 255 as
                // 255 out of 65535; the bands set aside are therefore converted to the depth of
                // the list's result first.
                const int bits = int(vips_format_sizeof(VipsBandFormat(working.BandFmt())) * 8);
                if (int(vips_format_sizeof(VipsBandFormat(setAside.BandFmt())) * 8) != bits)
                    setAside = setAside.qelBpc(bits);
                working = working.bandjoin(setAside);
            }
        }
        // The CMM is read from the owner again at link time, as _refactor does not keep it in a
        // member.
        int32_t engine = 0;
        if (_params(engine) != 0)
            throw -1;
        uint64_t size = 0;
        const void* address = nullptr;
        // The engine call takes the profile as raw memory, which belongs to _profile; the profile
        // must therefore stay open while that memory is in use.
        if (_profile) {
            auto* profile = static_cast<qelCMM_Profile>(_profile);
            if (qelCMM_GetProfileInformation(profile, qelCMM_InfoDataSize, &size, sizeof(size)) != 0 ||
                qelCMM_GetProfileInformation(profile, qelCMM_InfoDataAddress, &address, sizeof(address)) != 0)
                throw -1;
        }
        QelVImage result = working.qelColoration(_filter, _coloration, _inkScheme, const_cast<void*>(address),
                                                 int(size), _space, _depth, engine);
        // Only uncoded 8-bit Lab is repacked as LabQ; Lab in other formats, or already coded, is
        // returned unchanged.
        if (result.Type() == VIPS_INTERPRETATION_LAB && result.image()->Coding == VIPS_CODING_NONE &&
            result.BandFmt() == vips::VImage::FMTUCHAR)
            result = result.qelLabPS2LabQ();
        return result;
    });
    _postLink(result);
    return result;
}
