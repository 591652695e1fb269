/*
 * Dresses the panels of a garment image with textures and colours. Refactoring stores the source
 * image's size and resolution in the refactored data and reads the element's children into
 * _textures, one record a panel. Linking copies those records, loads and converts each texture or
 * colour into the input's colour space, and hands everything to the image's qelLumetra call.
 * Loaded textures stay in _cache, keyed by textureID, and the working records point into it. A
 * link therefore needs a finished refactor before it, and the cache must stay untouched until the
 * engine call returns.
 */
#include "NRipLumetraTransform.h"

#include "NErrorHandler.h"
#include "NRipJob.h"
#include "NRipLinkGuard.h"
#include "NRipObject.h"
#include "NRipTicketFile.h"
#include "NRipTransformManager.h"
#include "NRipUtils.h"
#include "QelRipEngineExceptions.h"
#include "TCmmProfileRef.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {

// Must stand above kTable: objects of one source file are initialised in the order they are
// defined, and the table's rows are built from these two.
const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);

const char* const kPreviewWords[] = {"normal", "lowquality", "squares", nullptr};
const char* const kBackgroundWords[] = {"image", "white", "transparent", nullptr};
const char* const kModeWords[] = {"disabled", "image", "color", nullptr};
const char* const kDirectionWords[] = {"horizontal", "vertical", "H", "V", "0", "1", nullptr};
const char* const kSpaceWords[] = {"RGB",   "CMYK",  "LAB",   "GRAY",  "MULTICHANNEL", "NCHA5",
                                   "NCHA6", "NCHA7", "NCHA8", "LAB32", nullptr};
constexpr int32_t kCommon = NRipValidator::kFlagCommon;
constexpr int32_t kMaxInt = 2147483647;

// The three kinds of child share one set of attribute checks, so a row added here applies to
// Panel, Group and Collection alike.
#define QEL_LUMETRA_PANEL_CHECKS(KEY)                                                                        \
    {KEY, "Id", kCommon, int32_t(0), kMaxInt, kRange}, {KEY, "mode", kCommon, kModeWords, kInvalid},         \
        {KEY, "textureID", kCommon, int32_t(0), kMaxInt, kRange},                                            \
        {KEY, "rotation", kCommon, 0.0, 360.0, kRange},                                                      \
        {KEY, "offsetX", kCommon, -DBL_MAX, DBL_MAX, kRange},                                                \
        {KEY, "offsetY", kCommon, -DBL_MAX, DBL_MAX, kRange}, {KEY, "scale", kCommon, 0.0, DBL_MAX, kRange}, \
    {                                                                                                        \
        KEY, "repeat", kCommon, 0.0, DBL_MAX, kRange                                                         \
    }

// The constructors pass the table as a bare pointer without a length, so the empty row must stay
// last.
const NRipValidationManager kTable[] = {
    {"Lumetra", "previewMode", kCommon, kPreviewWords, kInvalid},
    {"Lumetra", "background", kCommon, kBackgroundWords, kInvalid},
    {"Lumetra", "shadows", kCommon, NRipTransform::kSwitchWords, kInvalid},
    QEL_LUMETRA_PANEL_CHECKS("Lumetra.Panel"),
    QEL_LUMETRA_PANEL_CHECKS("Lumetra.Group"),
    QEL_LUMETRA_PANEL_CHECKS("Lumetra.Collection"),
    {"Lumetra.Panel.RapportInfo", "direction", kCommon, kDirectionWords, kInvalid},
    {"Lumetra.Panel.RapportInfo", "fraction_high", kCommon, 0.0, DBL_MAX, kRange},
    {"Lumetra.Panel.RapportInfo", "fraction_low", kCommon, 0.0, DBL_MAX, kRange},
    {"Lumetra.Panel.Color", "Space", kCommon, kSpaceWords, kInvalid},
    {"Lumetra.Panel.Color", "Filename",
     kCommon | NRipValidator::kFlagNotEmpty | NRipValidator::kFlagFileExists, NFile(), kInvalid},
    {"Lumetra.Panel.Color", "ProfileID", kCommon, int32_t(0), kMaxInt, kRange},
    {},
};

#undef QEL_LUMETRA_PANEL_CHECKS

std::string lowered(NString text)
{
    std::string s = text.Data(NString::kEncodingUTF8);
    // The cast to unsigned char matters: std::tolower is undefined for the negative values that
    // bytes of non-ASCII UTF-8 text have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t roundHalfAway(double v)
{
    return int32_t(std::lround(v));
}

// The object that owns the transform's manager, or null.
NRipObject* ownerOf(NRipTransform& transform, NRipTransformManager** manager)
{
    *manager = dynamic_cast<NRipTransformManager*>(transform.Parent());
    // The manager is already stored at this point, so a caller can get a manager together with a
    // null result. A non-null result means that both are there, which _prepare relies on when it
    // uses the manager untested.
    NRipBaseObject* owner = *manager ? (*manager)->GetParent() : nullptr;
    return owner && owner->IsKindOf(NRipObject::GetThisClass()) ? static_cast<NRipObject*>(owner) : nullptr;
}

// The engine's colour-space code of an interpretation for profile
// conversion, or -1.
int32_t conversionSpace(int interpretation)
{
    // These codes go to qelProfilesCMM and differ from those in colourTarget: CMYK is 4 here and 2
    // there. The two tables can't be swapped.
    switch (interpretation) {
    case VIPS_INTERPRETATION_B_W:
        return 1;
    case VIPS_INTERPRETATION_LAB:
        return 2;
    case VIPS_INTERPRETATION_CMYK:
        return 4;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
        return 0;
    default:
        return -1;
    }
}

// space becomes the record's space after the conversion, standardProfile is loaded when the input
// brings no profile of its own, and format describes the converted bytes to the colour engine.
struct TColourTarget {
    int32_t space, standardProfile, format;
};

// target is written only when the answer is true; any interpretation not listed is refused.
bool colourTarget(int interpretation, TColourTarget& target)
{
    switch (interpretation) {
    case VIPS_INTERPRETATION_B_W:
        target = {4, 3, 2};
        return true;
    case VIPS_INTERPRETATION_LAB:
        target = {3, 0, 26};
        return true;
    case VIPS_INTERPRETATION_CMYK:
        target = {2, 7, 11};
        return true;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
        target = {0, 2, 8};
        return true;
    default:
        return false;
    }
}

// The colour of a record converted into the input's space.
void prepareColour(TRipLumetraTexture& record, int interpretation, const TCmmProfileRef& outputProfile,
                   const NBaseObject& asker)
{
    TColourTarget target{};
    // The two tables below have six entries, for spaces 0 to 5. ReadChild can also yield 6 for
    // "XYZ", which is refused here before it could index past their ends.
    if (record.space < 0 || record.space > 5 || !colourTarget(interpretation, target))
        throw -1;
    // The record holds the path whole or not at all: a cut path would name
    // another file.
    if (record.profile.size() >= TRipLumetraTexture::kProfileRoom)
        throw -1;
    static const int32_t kInputFormat[] = {8, 31, 11, 26, 2, 34};
    // Spaces 1 and 5 have no standard profile, marked by -1.
    static const int32_t kStandard[] = {2, -1, 7, 0, 3, -1};
    TCmmProfileRef input;
    // The colour's profile through the descriptor its file is opened with.
    if (!record.profile.empty()) {
        if (const NRipTicketFile::TFile file =
                NRipTicketFile::Open(&asker, NPath(record.profile, NString::kEncodingUTF8),
                                     NString(record.profile, NString::kEncodingUTF8), true))
            input.reset(NRipTicketFile::LoadProfile(*file));
    } else if (kStandard[record.space] >= 0)
        input.reset(qelCMM_LoadStandardProfile(kStandard[record.space]));
    // A missing input profile is an error when a file was named or a standard one exists. Only
    // spaces 1 and 5 without a named file go on with a null input profile.
    if (!input && (!record.profile.empty() || kStandard[record.space] >= 0))
        throw -1;
    TCmmProfileRef standardOutput;
    if (!outputProfile)
        standardOutput.reset(qelCMM_LoadStandardProfile(target.standardProfile));
    const qelCMM_Profile output = outputProfile ? outputProfile.get() : standardOutput.get();
    qelCMM_Transform transform = qelCMM_CreateProfileColorTrans(input.get(), output, 2, 1);
    if (!transform)
        throw -1;
    // Starts at zero, so that bytes the target format does not fill are 0 in the record.
    uint8_t converted[4] = {0, 0, 0, 0};
    const int result = qelCMM_ConvertColors(transform, record.color, kInputFormat[record.space], converted,
                                            target.format, 1, nullptr);
    // Closed before the result is tested, so that a failed conversion releases the transform too.
    qelCMM_CloseTransform(&transform, nullptr);
    if (result != 0)
        throw -1;
    // The record changes only after the conversion succeeded, and colour and space change together
    // because the bytes have no meaning without their space.
    std::copy(std::begin(converted), std::end(converted), record.color);
    record.space = target.space;
}

} // namespace

NIMPLEMENT_DYNAMIC(NRipLumetraTransform, NRipTransform)
const char* const NRipLumetraTransform::kElementName = "Lumetra";
NRipLumetraTransform::NRipLumetraTransform() : NRipTransform("Lumetra", nullptr, kTable) {}
NRipLumetraTransform::NRipLumetraTransform(const std::string& name, NBaseObject* parent)
    : NRipTransform(name, parent, kTable)
{
}
NRipLumetraTransform::NRipLumetraTransform(const std::string& name, NBaseObject* parent,
                                           const NRipValidationManager* table)
    : NRipTransform(name, parent, table)
{
}
NRipLumetraTransform::~NRipLumetraTransform() = default;

void NRipLumetraTransform::Clone(NRipBaseObject& other)
{
    NRipTransform::Clone(other);
    auto* source = dynamic_cast<NRipLumetraTransform*>(&other);
    // Without the test for itself, a self-clone would clear the very cache it is about to copy.
    if (!source || source == this)
        return;
    // These records can be copied as they are: their image pointers are null, since only the
    // working copies made in _prepare point into a cache.
    _textures = source->_textures;
    _cache.clear();
    for (const auto& entry : source->_cache) {
        // Each entry gets its own object, so that neither transform depends on the lifetime of the
        // other's cache.
        auto copy = std::make_unique<NVTextureCache>();
        copy->textureID = entry->textureID;
        copy->image = entry->image;
        copy->scale = entry->scale;
        _cache.push_back(std::move(copy));
    }
    _children.Clone(source->_children);
}

int32_t NRipLumetraTransform::Link(const QelVImage& input, QelVImage& output)
{
    return _linkWith(input, output);
}

NRipLumetraTransform& NRipLumetraTransform::operator=(const NRipLumetraTransform& other)
{
    // Clone takes a non-const reference, hence the cast.
    if (&other != this)
        Clone(const_cast<NRipLumetraTransform&>(other));
    return *this;
}

// Answers 0 once _textures is rebuilt, otherwise -1. The base step runs first, and the refactored
// data fetched after it is both read and written here.
int32_t NRipLumetraTransform::_refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    if (NRipTransform::_refactor(flags, resolvers) != 0)
        return -1;
    NDataContainer* data = _getById(kRefactored);
    if (!data)
        return -1;
    try {
        NRipTransformManager* manager = nullptr;
        NRipObject* object = ownerOf(*this, &manager);
        QelVImage source;
        double resolution = 0;
        int32_t sizeX = 0, sizeY = 0;
        auto* job = object ? static_cast<NRipJob*>(object->ParentKindOf(NRipJob::GetThisClass())) : nullptr;
        // A non-zero answer from GetSourceImagebyID means the image was found. Without an object,
        // a job or an image the three stored values stay 0 and refactoring goes on, as long as no
        // Group or Collection needs the panel table.
        if (job && job->GetSourceImagebyID(object->GetSourceId(), source) != 0 && source.isValid()) {
            // libvips keeps resolution in pixels per millimetre, so 11.811 becomes about 300
            // pixels per inch.
            resolution = source.Xres() * 25.4;
            sizeX = source.Xsize();
            sizeY = source.Ysize();
        }
        SetAttributeForKey("originalResolution", resolution, kRefactored);
        SetAttributeForKey("originalSizeX", NString(std::to_string(sizeX), NString::kEncodingUTF8),
                           kRefactored);
        SetAttributeForKey("originalSizeY", NString(std::to_string(sizeY), NString::kEncodingUTF8),
                           kRefactored);

        // Children and records are rebuilt from nothing, so a repeated refactor does not add the
        // same panels twice.
        _children.Clear();
        data->GetObjectsForKey(data->GetMainKey(), _children);
        _textures.clear();
        // Counted in a pass of its own, because Expand needs the total already for the first
        // Collection child.
        int32_t collections = 0;
        for (NDataContainer* child : _children)
            if (strcasecmp(child->GetMainKey().c_str(), "Collection") == 0)
                ++collections;
        const NRipLumetraRecords::ProfileResolver resolve = [manager](const std::string& id) {
            NPath path;
            // No manager or an unknown ID gives nullopt, on which ReadChild leaves the profile as
            // it was.
            if (!manager || !manager->GetSourceURLbyID(NString(id, NString::kEncodingUTF8), path))
                return std::optional<std::string>();
            return std::optional<std::string>(path.Data(NString::kEncodingUTF8));
        };
        std::optional<std::vector<int32_t>> groups;
        // The table is read at the first Group or Collection and kept for the following ones. An
        // element with only Panel children never asks for it, so its source image need not carry
        // one.
        const auto panelGroups = [&]() -> const std::vector<int32_t>& {
            if (!groups) {
                unsigned long size = 0;
                void* blob = nullptr;
                if (!source.isValid() || NRipUtils::_getRsrcLumetraInfo(source, &size, &blob) != 0 || !blob)
                    throw -1;
                // Takes ownership at once, so that the blob is freed with free even if parsing
                // throws.
                std::unique_ptr<void, decltype(&std::free)> owned(blob, &std::free);
                groups = NRipLumetraRecords::ParsePanelTable(owned.get(), size);
                if (!groups)
                    throw -1;
            }
            return *groups;
        };
        for (NDataContainer* child : _children) {
            const std::string name = child->GetMainKey();
            const bool panel = strcasecmp(name.c_str(), "Panel") == 0;
            const bool group = strcasecmp(name.c_str(), "Group") == 0;
            const bool collection = strcasecmp(name.c_str(), "Collection") == 0;
            if (!panel && !group && !collection)
                continue;
            const TRipLumetraTexture record = NRipLumetraRecords::ReadChild(*child, resolve);
            // A Panel names its panel directly and keeps its own Id; the other two kinds are
            // spread over the panels they dress.
            if (panel) {
                _textures.push_back(record);
                continue;
            }
            for (TRipLumetraTexture& one :
                 NRipLumetraRecords::Expand(record, panelGroups(), group ? -1 : collections))
                _textures.push_back(std::move(one));
        }
        // A colour's profile file is read against the ticket's folder and
        // judged as every file the ticket names is.
        for (TRipLumetraTexture& texture : _textures)
            if (!texture.profile.empty())
                texture.profile = NRipTicketFile::ResolveAllowed(
                                      this, NString(texture.profile, NString::kEncodingUTF8), false)
                                      .Data(NString::kEncodingUTF8);
        return 0;
    } catch (...) {
        // A bare -1 thrown above ends here without a report, and the caller learns of it only from
        // the -1 returned below.
        riplink::ReportCaught<NRipLumetraTransformException>("The textures could not be read");
    }
    return -1;
}

// Builds all arguments of the engine call or throws. The records it returns hold pointers into
// _cache, so the result is usable only while this transform and its cache entries live.
TRipLumetraCall NRipLumetraTransform::_prepare(const QelVImage& input)
{
    if (!_getById(kRefactored))
        throw -1;
    TRipLumetraCall call;
    NString previewMode("normal", NString::kEncodingUTF8), background("image", NString::kEncodingUTF8),
        shadows("yes", NString::kEncodingUTF8);
    AttributeForKey("previewMode", previewMode, kRefactored);
    AttributeForKey("background", background, kRefactored);
    AttributeForKey("shadows", shadows, kRefactored);
    // These three are the values _refactor wrote from the source image.
    AttributeForKey("originalResolution", &call.originalResolution, kRefactored);
    AttributeForKey("originalSizeX", &call.originalSizeX, kRefactored);
    AttributeForKey("originalSizeY", &call.originalSizeY, kRefactored);
    // A working copy: the steps below convert colours and scale offsets in place, and doing that
    // in _textures would apply them again at the next link.
    call.textures = _textures;

    NRipTransformManager* manager = nullptr;
    NRipObject* object = ownerOf(*this, &manager);
    if (!object)
        throw -1;
    const QelVTransform global = object->GetGlobalMatrix();
    const QelVTransform local = object->GetLocalMatrix();
    QelVImage source;
    const NString sourceId = object->GetSourceId();
    if (manager->GetSourceImagebyID(sourceId, source) == 0 || !source.isValid())
        throw NRipLumetraTransformException(NString::StringWithFormat(
            "Can't find the original sourceID %s", sourceId.Data(NString::kEncodingUTF8).c_str()));

    // Only the horizontal factor is used. A global scale of 2 and a local scale of 0.5 multiply to
    // 1.
    double sx = 1, sy = 1;
    if (!global.qelIsIdentity()) {
        global.qelIsScaled(&sx, &sy);
        call.scale = sx;
    }
    if (!local.qelIsIdentity()) {
        local.qelIsScaled(&sx, &sy);
        call.scale *= sx;
    }
    // The offset comes from the local matrix alone, unlike the scale, which combines both.
    local.qelIsTranslated(&call.offsetX, &call.offsetY);

    const std::string preview = lowered(previewMode), back = lowered(background), shade = lowered(shadows);
    // Each setting has its own bits, and an unknown word adds none. "normal", "image" and "yes"
    // give 0x02 | 0x20 = 0x22; with shadows "no" it is 0x122.
    call.flags = preview == "normal" ? 2 : preview == "lowquality" ? 4 : preview == "squares" ? 1 : 0;
    call.flags |= back == "image" ? 0x20 : back == "white" ? 0x40 : back == "transparent" ? 0x80 : 0;
    // The bit means shadows off, so any word not in this list leaves them on.
    for (const char* off : {"no", "false", "off", "disabled", "0", "n"})
        if (shade == off)
            call.flags |= 0x100;

    int checksum = 0;
    TCmmProfileRef outputProfile;
    // The type is asked first because vips_image_get_int on a missing field fails and leaves a
    // message in the library's error buffer. The checksum is stored as a signed int, so one with
    // its top bit set reads as negative until the cast restores it.
    if (vips_image_get_typeof(input.image(), "qel-icc-checksum") &&
        vips_image_get_int(input.image(), "qel-icc-checksum", &checksum) == 0)
        outputProfile.reset(qelCMM_GetProfileFromCache(uint32_t(checksum)));

    for (size_t i = 0; i < call.textures.size(); ++i) {
        TRipLumetraTexture& record = call.textures[i];
        // Records of mode 0, and image records with textureID -1, pass through both branches
        // unchanged with a null image.
        if (record.mode == 1 && record.textureID != -1) {
            try {
                const NVTextureCache* entry = nullptr;
                // Panels with the same textureID share one entry, so a texture used on ten panels
                // is loaded and converted once.
                for (const auto& cached : _cache)
                    if (cached->textureID == record.textureID) {
                        entry = cached.get();
                        break;
                    }
                if (!entry) {
                    QelVImage texture;
                    if (manager->GetSourceImagebyID(
                            NString(std::to_string(record.textureID), NString::kEncodingUTF8), texture) ==
                            0 ||
                        !texture.isValid())
                        throw -1;
                    // The larger ratio keeps the reduced texture covering the source in both
                    // directions. A 1000 x 1000 source and a 4000 x 2000 texture give max(0.25,
                    // 0.5) = 0.5, hence 2000 x 1000. Smaller textures are never enlarged.
                    const double s = std::max(double(source.Xsize()) / texture.Xsize(),
                                              double(source.Ysize()) / texture.Ysize());
                    if (s < 1)
                        texture = texture.qelAffine(QelVTransform(s, 0, 0, s, 0, 0), QelVImage::kBicubic,
                                                    QelRect{});
                    // The space is that of the input, not of the texture: the texture is converted
                    // to match the image it is laid on. Interpretations without a code fail the
                    // panel.
                    const int32_t space = conversionSpace(input.Type());
                    if (space < 0)
                        throw -1;
                    // Stays null with size 0 when the input named no cached profile, and is passed
                    // on in that form.
                    const void* profileData = nullptr;
                    uint64_t profileSize = 0;
                    if (outputProfile) {
                        qelCMM_GetProfileInformation(outputProfile.get(), qelCMM_InfoDataAddress,
                                                     &profileData, sizeof profileData);
                        qelCMM_GetProfileInformation(outputProfile.get(), qelCMM_InfoDataSize, &profileSize,
                                                     sizeof profileSize);
                    }
                    char* buffers[1] = {const_cast<char*>(static_cast<const char*>(profileData))};
                    unsigned long sizes[1] = {(unsigned long)profileSize};
                    int intents[1] = {2};
                    int spaces[1] = {space};
                    texture = texture.qelProfilesCMM(buffers, sizes, intents, spaces, 1, 1, 0.0, 0);
                    // The cache holds 8-bit images whatever depth the texture came with.
                    if (texture.BandFmt() != vips::VImage::FMTUCHAR)
                        texture = texture.qelBpc(8);
                    // The entry is stored only after every step succeeded, so a failed texture
                    // leaves nothing behind that a later link would take as ready.
                    auto made = std::make_unique<NVTextureCache>();
                    made->textureID = record.textureID;
                    made->image = texture;
                    // Exactly 1.0 when the texture was not reduced, which the test on entry->scale
                    // below depends on.
                    made->scale = s < 1 ? s : 1.0;
                    _cache.push_back(std::move(made));
                    entry = _cache.back().get();
                }
                // The pointer stays valid while later panels add entries: the vector holds
                // unique_ptrs, so growing moves the pointers and not the objects they own.
                record.image = &entry->image;
                // If either number is unset, both are replaced by the texture's own, so a fraction
                // given by halves is not kept. A texture without that information gets 1 and 1.
                if (record.fractionHigh == -1 || record.fractionLow == -1) {
                    int32_t direction = 0, ox = 0, oy = 0, w = 0, h = 0;
                    if (NRipUtils::_getRsrcRapportInfo(entry->image, direction, record.fractionHigh,
                                                       record.fractionLow, ox, oy, w, h) != 0) {
                        record.fractionHigh = 1;
                        record.fractionLow = 1;
                    }
                }
                if (entry->scale < 1) {
                    // Offsets count pixels of the full-size texture and must shrink with it: at
                    // scale 0.25 an offset of 100 becomes 25, and 30 becomes 8.
                    record.offsetX = roundHalfAway(record.offsetX * entry->scale);
                    record.offsetY = roundHalfAway(record.offsetY * entry->scale);
                    // With fractionLow 0 the high number is treated as a length and scaled like
                    // the offsets; any other pair is left as it is.
                    if (record.fractionLow == 0)
                        record.fractionHigh = roundHalfAway(record.fractionHigh * entry->scale);
                }
            } catch (const NException&) {
                throw NRipLumetraTransformException(NString::StringWithFormat(
                    "Prepare textureID %d exception on panel %d", record.textureID, int(i)));
            } catch (const std::exception&) {
                throw NRipLumetraTransformException(NString::StringWithFormat(
                    "Prepare textureID %d exception on panel %d", record.textureID, int(i)));
            } catch (int) {
                // The bare -1 has no text, and _link would drop it unreported. Turning it into an
                // exception that names the texture and the panel puts the failure before the error
                // handler.
                throw NRipLumetraTransformException(NString::StringWithFormat(
                    "Prepare textureID %d exception on panel %d", record.textureID, int(i)));
            }
        } else if (record.mode == 2) {
            try {
                prepareColour(record, input.Type(), outputProfile, *this);
            } catch (...) {
                // Catches everything for the same reason: prepareColour signals its failures with
                // a bare -1.
                throw NRipLumetraTransformException(
                    NString::StringWithFormat("Prepare color exception on panel %d", int(i)));
            }
        }
    }
    // An index of -1 means the input has no transparency channel.
    if (NRipUtils::_getTransparencyIndex(input) != -1)
        call.flags |= 0x200;
    return call;
}

QelVImage NRipLumetraTransform::_link(const QelVImage& input)
{
    _preLink(input);
    // Stands outside the guarded body on purpose of effect: this -1 leaves _link, whereas one
    // thrown inside it is dropped and gives an empty image.
    if (!_getById(kRefactored))
        throw -1;
    QelVImage result = riplink::Guarded(riplink::kDropMarker, [&] {
        const TRipLumetraCall call = _prepare(input);
        std::vector<QelVTexture> textures;
        textures.reserve(call.textures.size());
        // The engine records copy the image pointers, not the images, so they too depend on _cache
        // until the call below is done.
        for (const TRipLumetraTexture& record : call.textures)
            textures.push_back(record.ToEngine());
        return QelVImage(input).qelLumetra(textures, nullptr, call.originalResolution, call.originalSizeX,
                                           call.originalSizeY, call.scale, call.offsetX, call.offsetY,
                                           call.flags);
    });
    // Runs after a failure as well, then with the empty image.
    _postLink(result);
    return result;
}
