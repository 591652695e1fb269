/*
 * Draws a colour layout as a mask and applies a prepared colour-special filter to the image
 * through it. _refactor must succeed first: it resolves the source Ids, opens their files, loads
 * the coloration and prepares the filter, all held in a shared state. _link reads its parameters
 * back from the refactored data through _params, draws the mask from the opened files and runs the
 * filter. Because the result is lazy, it shares the state, which therefore outlives a later
 * refactoring or disposal for as long as that image is open.
 */
#include "NRipLayoutspecialTransform.h"

#include "NErrorHandler.h"
#include "NRColorations.h"
#include "NRImage.h"
#include "NRipJob.h"
#include "NRipLayoutServices.h"
#include "NRipObject.h"
#include "NRipTransformManager.h"
#include "NRipUtils.h"
#include "QelRipEngineExceptions.h"
#include "WColorSpecial.h"
#include "WColorations.h"
#include "WRipSettings.h"

#include <algorithm>
#include <cstring>

// The handles one refactoring made, released filter first: the filter reads
// the coloration, which the colorations own, and the settings last.
struct TRipLayoutspecialState {
    void* ripSettings = nullptr;
    // The sources' files, read through their descriptors at every link.
    NRipTicketFile::TFile colorationsFile, dataFile, layoutFile, systemFile;
    WColorations* colorations = nullptr;
    // Borrowed from colorations and released with them, so the destructor just clears it.
    void* coloration = nullptr;
    void* colorSpecial = nullptr;

    TRipLayoutspecialState() = default;
    // The handles are released in the destructor, and a copy would release them a second time.
    TRipLayoutspecialState(const TRipLayoutspecialState&) = delete;
    TRipLayoutspecialState& operator=(const TRipLayoutspecialState&) = delete;
    ~TRipLayoutspecialState()
    {
        // A refactoring that fails early destroys a half-built state, where the filter may not
        // exist yet.
        if (colorSpecial) {
            qel_DoFinishColorSpecial(colorSpecial);
            qel_EndColorSpecial(colorSpecial);
        }
        qel_EndColorations(colorations);
        coloration = nullptr;
        qel_EndRipSettings(ripSettings);
    }
};

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);
const char* const kDirections[] = {"horizontal", "vertical", "H", "V", "0", "1", nullptr};

constexpr int32_t kCommon = NRipValidator::kFlagCommon;
constexpr int32_t kRequired = NRipValidator::kFlagCommon | NRipValidator::kFlagRequired;

const NRipValidationManager kTable[] = {
    {"Layoutspecial", "coloID", kRequired, 0, 999, kRange},
    {"Layoutspecial", "idatID", kCommon, 0, 999, kRange},
    {"Layoutspecial", "lytID", kCommon, 0, 999, kRange},
    {"Layoutspecial", "sysID", kCommon, 0, 999, kRange},
    {"Layoutspecial", "index", kRequired, 0, 999, kRange},
    {"Layoutspecial", "resolution", kCommon, 0.0, 999999.999, kRange},
    {"Layoutspecial", "factor", kCommon, 0.0, 999999.999, kRange},
    {"Layoutspecial", "header", kCommon, NRipTransform::kSwitchWords, kInvalid},
    {"Layoutspecial", "bodyDir", kCommon, kDirections, kInvalid},
    {"Layoutspecial", "bodyCompact", kCommon, NRipTransform::kSwitchWords, kInvalid},
    {"Layoutspecial", "bodyHideBack", kCommon, NRipTransform::kSwitchWords, kInvalid},
    {},
};

// The format must contain one %s, which receives the Id in UTF-8.
std::string withId(const char* format, const NString& id)
{
    return NString::StringWithFormat(format, id.Data(NString::kEncodingUTF8).c_str());
}

// An empty path stays empty: a lone mark would name a file.
std::string text(const NPath& path)
{
    return path.Empty() ? std::string() : path.DataBOM(NString::kEncodingUTF8);
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipLayoutspecialTransform, NRipTransform, "Layoutspecial", kTable)

void NRipLayoutspecialTransform::_dispose()
{
    // This drops the transform's own share. Images already linked keep theirs, so their filter is
    // not freed under them.
    _state.reset();
    NRipTransform::_dispose();
}

void NRipLayoutspecialTransform::_init()
{
    _state.reset();
    NRipTransform::_init();
}

// Prefers the channel map stored with the image and otherwise builds one from the interpretation
// and the band count. The mode goes through _channelMapColours in both cases.
qelTypes::TChannelMap NRipLayoutspecialTransform::ChannelMapOf(const QelVImage& image)
{
    qelTypes::TChannelMap map;
    std::memset(&map, 0, sizeof map);
    const void* blob = nullptr;
    size_t size = 0;
    VipsImage* vips = image.image();
    const bool kept = vips && vips_image_get_typeof(vips, "photoshop-channel-map") != 0 &&
                      vips_image_get_blob(vips, "photoshop-channel-map", &blob, &size) == 0 && blob;
    if (kept) {
        // The copy is capped at the size of the struct. A shorter blob leaves the remaining fields
        // at the zeros set above.
        std::memcpy(&map, blob, std::min(size, sizeof map));
    }
    int16_t mode = map.mode;
    uint64_t colourMask = 0;
    int32_t colours = 0;
    NRipUtils::_channelMapColours(image.Type(), mode, colourMask, colours);
    if (!kept) {
        map.composite = colourMask;
        // The bands beyond the colour channels, as the job's channel maps
        // count them; a mask holds 64.
        const int extra = image.Bands() - colours;
        // One low bit per extra band: 7 bands with 4 colour channels leave 3, and (1 << 3) - 1 is
        // 7. From 64 on, all bits are set directly, because shifting a 64-bit value by 64 is
        // undefined.
        map.extra = extra <= 0 ? 0 : extra >= 64 ? ~uint64_t(0) : (uint64_t(1) << extra) - 1;
    }
    map.mode = mode;
    return map;
}

// Reads what _refactor left in the refactored data, including the URLs it wrote there. Without
// that data or a parent manager it returns -1 and reports nothing.
int32_t NRipLayoutspecialTransform::_params(TRipLayoutspecialParams& params)
{
    try {
        if (!_getById(kRefactored) || !dynamic_cast<NRipTransformManager*>(Parent()))
            return -1;
        params = TRipLayoutspecialParams{};
        params.switches.Read(*this);
        // Without a resolution of its own the layout uses the job's horizontal output resolution,
        // or 0 when there is no job.
        if (!params.switches.resolutionGiven) {
            NRipJob* job = GetParentJob();
            params.switches.resolution = job ? job->OutputResolutionX() : 0.0;
        }
        NString value;
        const struct {
            const char* name;
            NPath* path;
        } files[] = {{"Filename", &params.imageFile},
                     {"coloURL", &params.colorationFile},
                     {"idatURL", &params.colorationDataFile},
                     {"lytURL", &params.layoutFile},
                     {"sysURL", &params.systemFile}};
        for (const auto& file : files)
            if (AttributeForKey(file.name, value, kRefactored))
                *file.path = NPath(value);
        return 0;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (int) {
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
    }
    return -1;
}

// Builds everything in a local state and stores it in the last step. On an early return or an
// exception the local state releases whatever it had acquired. The result is 0, -1, or the nonzero
// code of the engine call that failed.
int32_t NRipLayoutspecialTransform::_refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    try {
        // The base class goes first, since the steps after it read and extend the refactored data.
        if (NRipTransform::_refactor(flags, resolvers) != 0)
            return -1;
        auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
        if (!manager)
            return -1;
        auto state = std::make_shared<TRipLayoutspecialState>();
        // Resolves one source: reads its Id, looks up the URL, records it for _params and opens
        // the file. An absent or empty Id leaves an optional file unopened and throws for a
        // required one. An Id that is given but unknown throws in both cases.
        auto resolve = [&](const char* idName, const char* urlName, const char* missing, const char* unknown,
                           bool optional, NRipTicketFile::TFile& opened) {
            NString id;
            if (!AttributeForKey(idName, id, kRefactored) || id.Empty()) {
                if (optional)
                    return;
                throw QelRuntimeException(missing);
            }
            NPath path;
            if (!manager->GetSourceURLbyID(id, path))
                throw QelRuntimeException(withId(unknown, id));
            SetAttributeForKey(urlName, path, kRefactored);
            opened = NRipLayoutServices::SourceFile(*manager, this, id, path);
        };
        resolve("coloID", "coloURL", "Invalid coloration sourceID", "Can't find the coloration sourceID %s",
                false, state->colorationsFile);
        resolve("idatID", "idatURL", "", "Can't find the idata sourceID %s", true, state->dataFile);
        resolve("lytID", "lytURL", "Invalid layout sourceID", "Can't find the layout sourceID %s", false,
                state->layoutFile);
        resolve("sysID", "sysURL", "", "Can't find the system prarams sourceID %s", true, state->systemFile);
        int32_t index = 0;
        AttributeForKey("index", &index, kRefactored);

        auto* object = dynamic_cast<NRipObject*>(manager->GetParent());
        if (!object)
            return -1;
        const NString sourceId = object->GetSourceId();
        NBaseObject* source = manager->GetSourceObjectByID(sourceId);
        if (!source)
            throw QelRuntimeException(withId("Can't find the source object %s", sourceId));
        auto* image = dynamic_cast<NRImage*>(source);
        if (!image)
            return -1;
        const NPath fileName = image->GetFileName();
        SetAttributeForKey("Filename", fileName, kRefactored);
        // The name is needed later by _link, which passes it to the mask drawing.
        if (fileName.Empty())
            throw QelRuntimeException("Empty file name");
        QelVImage* pixels = image->GetImage(resolvers);
        qelTypes::TChannelMap map = ChannelMapOf(pixels ? *pixels : QelVImage());

        state->ripSettings = qel_InitRipSettings();
        auto* job = static_cast<NRipJob*>(object->ParentKindOf(NRipJob::GetThisClass()));
        const NPath folder = job ? job->OutputRipSettingsFolder() : NPath();
        qel_LoadRipSettings(state->ripSettings, text(folder).c_str());

        // The colorations' own bytes, through the descriptor their source
        // holds; the information data file through its descriptor's path.
        const std::string bytes =
            NRipTicketFile::ReadAll(*state->colorationsFile, NRColorations::kMaxFileBytes);
        const std::string data = state->dataFile ? state->dataFile->DescriptorPath() : std::string();
        state->colorations = qel_InitColorations();
        // The stream call takes the coloration bytes from memory but the information data by path.
        // That path is empty when no idatID was given.
        if (const int result = qel_LoadColorationsFromStream(
                state->colorations, bytes.data(), uint32_t(bytes.size()), data.c_str(), 1, unsigned(index),
                nullptr, nullptr, nullptr, nullptr);
            result != 0)
            return result;
        state->coloration = qel_GetColorations(state->colorations, 0);

        state->colorSpecial = qel_InitColorSpecial();
        if (!state->colorSpecial)
            throw QelRuntimeException("Can't initialize colorspecial lib module");
        // Each step needs the one before it: the coloration is set, then the parameters for the
        // channel map, then the preparation with the settings. The first nonzero code skips the
        // rest and is returned.
        int result = qel_SetColorationColorSpecial(state->colorSpecial, state->coloration);
        if (result == 0)
            result = qel_DoParametersColorSpecial(state->colorSpecial, map.mode, &map, 1);
        if (result == 0)
            result = qel_DoPrepareColorSpecialRS(state->colorSpecial, state->ripSettings);
        if (result != 0)
            return result;
        // Before this line _state is not assigned here, so a failed attempt does not leave a
        // partly prepared filter in it.
        _state = std::move(state);
        return 0;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
    }
    return -1;
}

QelVImage NRipLayoutspecialTransform::_link(const QelVImage& input)
{
    _preLink(input);
    TRipLayoutspecialParams params;
    // Nothing in this method catches the throw, so it leaves the link. A missing object or state,
    // checked below, gives an empty image instead.
    if (_params(params) != 0)
        throw -1;
    QelVImage result;
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    auto* object = manager ? dynamic_cast<NRipObject*>(manager->GetParent()) : nullptr;
    if (!object || !_state)
        return result;
    NPath rgb, cmyk;
    // Outside a job both profile paths stay empty and reach the mask drawing as empty strings.
    if (auto* job = static_cast<NRipJob*>(object->ParentKindOf(NRipJob::GetThisClass()))) {
        rgb = job->WorkingRGBProfile();
        cmyk = job->WorkingCMYKProfile();
    }
    const QelVTransform local = object->GetLocalMatrix();
    const QelVTransform global = object->GetGlobalMatrix();
    const TMatriu placement = local.matrix() * global.matrix();
    const QelVTransform p(placement.a, placement.b, placement.c, placement.d, placement.tx, placement.ty);
    NRipLayoutServices::Ensure();
    const TRipColorlayoutSwitches& s = params.switches;
    // The sources' files as the refactor opened them; the image file only
    // names the document.
    const auto opened = [](const NRipTicketFile::TFile& file) {
        // A source that was not given has no open file and becomes an empty string.
        return file ? file->DescriptorPath() : std::string();
    };
    // The layout's bytes come from its descriptor; its items are the files
    // of the layout's own name's folder, opened as the ticket's files are.
    const std::shared_ptr<const CLayoutFileGate> gate =
        NRipLayoutServices::LayoutGate(this, params.layoutFile);
    // The strings made in the argument list live until this statement ends, and gate until the
    // method returns, so the pointers passed here are good during the call.
    _mask = QelVImage(input).qelMaskLayout(
        s.resolution, s.factor, s.header, s.bodyDirection, s.bodyCompact, s.bodyHideBack,
        opened(_state->systemFile).c_str(), text(params.imageFile).c_str(), s.index,
        opened(_state->colorationsFile).c_str(), opened(_state->layoutFile).c_str(), text(rgb).c_str(),
        text(cmyk).c_str(), &gate);
    if (!p.qelIsIdentity())
        _mask = _mask.qelAffine(global, QelVImage::kBicubic, QelRect{});
    QelVImage image = input;
    // The filter gets 8-bit samples: a 16-bit image is converted first, and an 8-bit one goes in
    // as it is.
    if (image.BandFmt() != vips::VImage::FMTUCHAR)
        image = image.qelBpc(8);
    result = image.qelColorSpecial(_mask, _state->colorSpecial, nullptr, nullptr);
    // The filter is read whenever the result's pixels are asked for.
    NRipLayoutServices::KeepWith(result, _state);
    _postLink(result);
    return result;
}
