/*
 * Prepares a colour layout sheet during refactoring and draws it at link time. _refactor resolves
 * the sources by ID, fills a new TRipColorlayoutState through a chain of layout filter calls and
 * moves it into _state only when the last check has passed. _link then gives that state's filter,
 * profile bytes and sizes to the image engine, so a refactoring has to succeed first. Without a
 * state the getters give fallback values and _link an empty image. Drawn sheets share the state,
 * because their pixels are computed after _link has returned.
 */
#include "NRipColorlayoutExTransform.h"

#include "NErrorHandler.h"
#include "NRColorations.h"
#include "NRImage.h"
#include "NRipColorlayoutParams.h"
#include "NRipJob.h"
#include "NRipLayoutServices.h"
#include "NRipObject.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"
#include "TCmmProfileRef.h"
#include "UColorationsFile.h"
#include "WColorLayout.h"
#include "WColorLayoutFilter.h"

// What one refactoring prepared; shared with the sheets it drew.
struct TRipColorlayoutState {
    WColorLayout* layout = nullptr;
    WColorLayoutFilter* filter = nullptr;
    // _link passes the address of this profile's bytes to the sheet, so the profile has to live as
    // long as the sheet does.
    TCmmProfileRef profile;
    // The coloration the filter draws, in this process's own colour model:
    // the resource's collection belongs to the colour framework's library,
    // whose objects this code must not read as its own.
    std::unique_ptr<NColorations> colorations;
    QelVImage document; // the object's document, whose properties the filter shows
    int32_t outputType = -1;
    int32_t width = 0;
    int32_t height = 0;
    // Stays 8 when no job is found above the transform's owner.
    int32_t bits = 8;
    double resolution = 0.0;

    // A copy would end the same filter and layout twice, so the state is shared through a
    // shared_ptr instead.
    TRipColorlayoutState() = default;
    TRipColorlayoutState(const TRipColorlayoutState&) = delete;
    TRipColorlayoutState& operator=(const TRipColorlayoutState&) = delete;
    // The filter is ended before the layout it was set up with. The profile, colorations and
    // document are members, destroyed after this body, so they still exist while the filter
    // finishes.
    ~TRipColorlayoutState()
    {
        if (filter) {
            qel_DoFinishColorLayoutFilter(filter);
            qel_EndColorLayoutFilter(filter);
        }
        qel_EndColorLayout(layout);
    }
};

namespace {

using Error = NRipColorlayoutExTransformException;

std::string invalidId(const NString& id)
{
    return NString::StringWithFormat("Invalid ID %s", id.Data(NString::kEncodingUTF8).c_str());
}

} // namespace

// The last argument is the validator table of NRipColorlayoutParams.cpp, which
// NRipColorlayoutTransform uses as well.
QEL_IMPLEMENT_TRANSFORM_CLASS(NRipColorlayoutExTransform, NRipTransform, "Colorlayout",
                              kColorlayoutValidators)

int32_t NRipColorlayoutExTransform::OutputType() const
{
    return _state ? _state->outputType : -1;
}
int32_t NRipColorlayoutExTransform::Width() const
{
    return _state ? _state->width : 0;
}
int32_t NRipColorlayoutExTransform::Height() const
{
    return _state ? _state->height : 0;
}
int32_t NRipColorlayoutExTransform::Bits() const
{
    // 0 means no state here, which keeps it apart from the 8 a state starts with.
    return _state ? _state->bits : 0;
}
double NRipColorlayoutExTransform::Resolution() const
{
    return _state ? _state->resolution : 0.0;
}

// Drops only this transform's reference: the filter and layout end when the last sheet sharing the
// state is gone too.
void NRipColorlayoutExTransform::_dispose()
{
    _state.reset();
    NRipTransform::_dispose();
}

void NRipColorlayoutExTransform::_init()
{
    _state.reset();
    NRipTransform::_init();
}

// Gives 0 with a new _state, -1 on failure, or the layout filter's own non-zero code. Thrown
// NExceptions are reported through NErrorHandler and end as -1; the plain returns report nothing
// here.
int32_t NRipColorlayoutExTransform::_refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    try {
        if (NRipTransform::_refactor(flags, resolvers) != 0)
            return -1;
        NString coloId, lytId, sysId, idatId;
        if (!AttributeForKey("coloID", coloId, kRefactored))
            throw Error("Coloration ID not valid");
        if (coloId.Empty())
            throw Error("Empty coloration ID");
        if (!AttributeForKey("lytID", lytId, kRefactored))
            throw Error("Layout ID not valid");
        // Both are optional, so the results are not tested; an empty ID skips its lookup below.
        AttributeForKey("sysID", sysId, kRefactored);
        AttributeForKey("idatID", idatId, kRefactored);
        TRipColorlayoutSwitches switches;
        switches.Read(*this);

        auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
        if (!manager)
            return -1;
        auto state = std::make_shared<TRipColorlayoutState>();
        // The attribute's resolution counts only without a job: with "resolution" 150 and a job
        // output of 300, the sheet is drawn at 300.
        state->resolution = switches.resolution;
        state->bits = 8;
        NRipBaseObject* owner = manager->GetParent();
        if (owner) {
            if (auto* job = static_cast<NRipJob*>(owner->ParentKindOf(NRipJob::GetThisClass()))) {
                state->resolution = job->OutputResolutionX();
                state->bits = job->OutputBPC();
            }
        }

        NBaseObject* colorationsSource = manager->GetSourceObjectByID(coloId);
        if (!colorationsSource)
            throw Error(invalidId(coloId));
        auto* colorations = dynamic_cast<NRColorations*>(colorationsSource);
        if (!colorations)
            return -1;
        if (!idatId.Empty()) {
            NBaseObject* idat = manager->GetSourceObjectByID(idatId);
            if (!idat)
                throw Error(invalidId(idatId));
            if (!dynamic_cast<NRUrl*>(idat))
                return -1;
        }
        NPath layoutFile, systemFile;
        if (!manager->GetSourceURLbyID(lytId, layoutFile))
            throw Error(invalidId(lytId));
        // An empty sysID is accepted, but one that is given and leads to no source is an error,
        // whereas NRipColorlayoutTransform then goes on without a system file.
        if (!sysId.Empty() && !manager->GetSourceURLbyID(sysId, systemFile))
            throw Error(invalidId(sysId));
        // The layout and system files are read through the descriptors the
        // job's sources opened them with, whatever their names lead to now.
        const NRipTicketFile::TFile layoutOpened =
            NRipLayoutServices::SourceFile(*manager, this, lytId, layoutFile);
        const NRipTicketFile::TFile systemOpened =
            systemFile.Empty() ? nullptr : NRipLayoutServices::SourceFile(*manager, this, sysId, systemFile);

        // A null owner ends here as well, since the cast of a null pointer gives null. An owner of
        // another class is refused because the document comes from the object's own source ID.
        auto* object = dynamic_cast<NRipObject*>(owner);
        if (!object)
            return -1;
        const NString documentId = object->GetSourceId();
        NBaseObject* documentSource = manager->GetSourceObjectByID(documentId);
        if (!documentSource)
            throw Error(invalidId(documentId));
        auto* document = dynamic_cast<NRImage*>(documentSource);
        if (!document)
            return -1;
        const NPath documentName = document->GetFileName();
        if (documentName.Empty())
            throw Error("Empty file name");
        QelVImage* documentImage = document->GetImage(resolvers);
        if (!documentImage || !documentImage->isValid())
            return -1;
        // Kept in the state because the filter is given the raw pointer of document.image()
        // further down, which must stay valid while the filter is in use.
        state->document = *documentImage;

        // From here on a failure leaves the transform without a state, as the old one is given up
        // before the new one is complete.
        _state.reset();
        if (colorations->LoadColorations() != 0)
            throw Error(NString::StringWithFormat("Can't load colorations sourceID %s",
                                                  coloId.Data(NString::kEncodingUTF8).c_str()));
        // The resource is asked only whether the coloration exists; the one that is drawn comes
        // from the collection loaded below.
        if (!colorations->GetColoration(switches.index))
            return -1;
        auto* job = owner ? static_cast<NRipJob*>(owner->ParentKindOf(NRipJob::GetThisClass())) : nullptr;
        const std::string rgb = job ? job->WorkingRGBProfile().Data(NString::kEncodingUTF8) : std::string();
        const std::string cmyk = job ? job->WorkingCMYKProfile().Data(NString::kEncodingUTF8) : std::string();
        // The colorations file's own bytes, through the descriptor its source
        // holds; a source of another kind (an image) gives no collection here.
        const std::string colorationsName = colorations->GetFileName().Data(NString::kEncodingUTF8);
        const NString extension = colorations->GetFileName().GetExtension();
        // The extension is compared without case. With any other one, state->colorations stays
        // null, no coloration is found and refactoring ends with -1.
        if (extension.CompareNoCase("xcm") == 0 || extension.CompareNoCase("xcl") == 0) {
            const std::string bytes =
                NRipTicketFile::ReadAll(*colorations->OpenedFile(), NRColorations::kMaxFileBytes);
            state->colorations =
                UColorationsFile::LoadBytes(bytes.data(), bytes.size(), colorationsName.c_str(), -1,
                                            rgb.c_str(), cmyk.c_str(), nullptr, nullptr, 0);
        }
        // GetAt takes an unsigned index, so negative ones are ruled out before the cast, which
        // would turn -1 into 4294967295. With three colorations, indexes 0 to 2 pass and 3 gives
        // null.
        NColoration* coloration =
            state->colorations && switches.index >= 0 && switches.index < state->colorations->Size()
                ? state->colorations->GetAt(unsigned(switches.index))
                : nullptr;
        if (!coloration)
            return -1;

        NRipLayoutServices::Ensure();
        state->layout = qel_InitColorLayout();
        if (!state->layout)
            return -1;
        CLayout* layout = qel_GetColorLayout(state->layout);
        // Its items are the files of the layout's own name's folder, opened
        // as the ticket's files are.
        const std::shared_ptr<const CLayoutFileGate> gate = NRipLayoutServices::LayoutGate(this, layoutFile);
        qel_LoadLYTColorLayoutThrough(state->layout, layoutOpened->DescriptorPath().c_str(), &gate);
        state->filter = qel_InitColorLayoutFilter();
        if (!state->filter)
            return -1;
        // Each following step runs only while result is 0, so the code of the first call that
        // fails is the one returned after the chain.
        int32_t result = qel_SetLayoutColorLayoutFilter(state->filter, layout);
        if (result == 0)
            result = qel_SetColorationColorLayoutFilter(state->filter, coloration);
        if (result == 0)
            result = qel_SetPropertiesDOCColorLayoutFilter(
                state->filter, state->document.image(), documentName.DataBOM(NString::kEncodingUTF8).c_str());
        // Without a system file the filter gets an empty path, not a null pointer.
        if (result == 0)
            result = qel_SetPropertiesSYSColorLayoutFilter(
                state->filter, systemOpened ? systemOpened->DescriptorPath().c_str() : "");
        int16_t type = -1;
        int count = 0;
        void* profile = nullptr;
        unsigned long profileSize = 0;
        if (result == 0) {
            // Both values are rounded to float precision before the filter sees them: a "factor"
            // of 10 percent is 0.1 and arrives as about 0.1000000015. They are locals because the
            // call takes their addresses.
            double factor = double(float(switches.factor));
            double resolution = double(float(state->resolution));
            // The output type, sheet size and profile are not chosen here: this call fills them in
            // from the settings, and the checks below test them.
            result = qel_DoParametersColorLayoutFilter(
                state->filter, switches.specialColor, 0, &factor, &resolution, &switches.header,
                &switches.bodyDirection, &switches.bodyCompact, &switches.bodyHideBack, &type, &state->width,
                &state->height, &count, &profile, &profileSize);
        }
        if (result == 0)
            result = qel_DoPrepareColorLayoutFilter(state->filter);
        if (result != 0)
            return result;
        // When the filter gives no profile, state->profile stays empty and _link passes a null
        // address with size 0.
        if (profile)
            state->profile.reset(qelCMM_LoadProfileFromBuffer(profile, profileSize));
        // A throw from here on destroys the local state, whose destructor ends the filter and the
        // layout. A width or height of 1 is the smallest accepted.
        state->outputType = type;
        if (type == -1)
            throw Error("Invalid layout output type");
        if (state->width < 1)
            throw Error("Invalid layout output width");
        if (state->height < 1)
            throw Error("Invalid layout output height");
        // Set last, so _link cannot meet a state that is only partly prepared.
        _state = std::move(state);
        return 0;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    }
    return -1;
}

// Gives an empty image, and skips _postLink, when no NRipObject owns the manager, when there is no
// state, or when the profile's size or address can't be read.
QelVImage NRipColorlayoutExTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result;
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    auto* object = manager ? dynamic_cast<NRipObject*>(manager->GetParent()) : nullptr;
    if (!object || !_state)
        return result;
    const std::shared_ptr<TRipColorlayoutState> state = _state;
    uint64_t size = 0;
    void* address = nullptr;
    if (state->profile &&
        (qelCMM_GetProfileInformation(state->profile.get(), qelCMM_InfoDataSize, &size, sizeof size) != 0 ||
         qelCMM_GetProfileInformation(state->profile.get(), qelCMM_InfoDataAddress, &address,
                                      sizeof address) != 0))
        return result;
    QelVImage sheet =
        QelVImage(input).qelColorLayout(state->filter, address, int(size), state->outputType, state->width,
                                        state->height, state->bits, state->resolution, nullptr, nullptr);
    // The sheet's pixels read the filter and the profile's bytes whenever
    // they are asked for.
    NRipLayoutServices::KeepWith(sheet, state);
    result = sheet;
    // The matrix is applied to the finished sheet by bicubic resampling, so Width() and Height()
    // are the size before it. An identity matrix is skipped to spare the sheet that resampling.
    const QelVTransform global = object->GetGlobalMatrix();
    if (!global.qelIsIdentity())
        result = result.qelAffine(global, QelVImage::kBicubic, QelRect{});
    // Done after the matrix, so an 8-bit Lab sheet is resampled while still 8-bit. Coded Lab and
    // other band formats stay as they are.
    if (result.Type() == VIPS_INTERPRETATION_LAB && result.Coding() == VIPS_CODING_NONE &&
        result.BandFmt() == vips::VImage::FMTUCHAR)
        result = result.qelLabPS2LabS();
    _postLink(result);
    return result;
}
