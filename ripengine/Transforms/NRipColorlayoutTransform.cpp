/*
 * Draws a colour layout sheet from files, with all the work done inside the link. _link calls
 * _params, which reads the refactored attributes, turns source IDs into file paths and takes over
 * the job's resolution. _link then adds the matrix scale, working profiles and colour
 * substitution, opens the files through the job's sources and draws with a single image engine
 * call. The two methods share only the TRipColorlayoutParams passed between them, and a failing
 * _params ends the link with an empty image.
 */
#include "NRipColorlayoutTransform.h"

#include "NErrorHandler.h"
#include "NRipColorlayoutParams.h"
#include "NRipJob.h"
#include "NRipLayoutServices.h"
#include "NRipObject.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"

namespace {

using Error = NRipColorlayoutTransformException;

// The format must hold exactly one %s, which receives the ID as UTF-8.
std::string withId(const char* format, const NString& id)
{
    return NString::StringWithFormat(format, id.Data(NString::kEncodingUTF8).c_str());
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipColorlayoutTransform, NRipTransform, "Colorlayout", kColorlayoutValidators)

int32_t NRipColorlayoutTransform::_params(TRipColorlayoutParams& params)
{
    // This return comes before the try block, so NErrorHandler is not told of it.
    if (!_getById(kRefactored))
        return -1;
    // Cleared first, because switches.Read relies on the members' defaults and the caller's object
    // may hold values of an earlier use.
    params = TRipColorlayoutParams{};
    try {
        auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
        if (!manager)
            return -1;
        NString coloId, lytId, sysId, idatId;
        if (!AttributeForKey("coloID", coloId, kRefactored))
            throw Error(withId("Invalid ID %s", coloId));
        if (!AttributeForKey("lytID", lytId, kRefactored))
            throw Error(withId("Invalid ID %s", lytId));
        AttributeForKey("sysID", sysId, kRefactored);
        AttributeForKey("idatID", idatId, kRefactored);
        params.colorationId = NPath(coloId);
        params.layoutId = NPath(lytId);
        params.systemId = NPath(sysId);
        params.informationDataId = NPath(idatId);
        params.switches.Read(*this);
        // coloID and lytID are looked up even when empty, so both must lead to a file; idatID is
        // looked up only when it is given.
        if (!manager->GetSourceURLbyID(coloId, params.colorationFile))
            throw Error(withId("Can't find the coloration sourceID %s", coloId));
        if (!idatId.Empty() && !manager->GetSourceURLbyID(idatId, params.informationDataFile))
            throw Error(withId("Can't find the idata sourceID %s", idatId));
        if (!manager->GetSourceURLbyID(lytId, params.layoutFile))
            throw Error(withId("Can't find the layout sourceID %s", lytId));
        // No system file is a sheet without system fields.
        if (!sysId.Empty() && !manager->GetSourceURLbyID(sysId, params.systemFile))
            params.systemFile = NPath();
        params.sourceFile = NPath(manager->GetSourceURL());
        if (params.sourceFile.Empty())
            throw Error("Source file name is empty");
        // A manager without an owner still gets 0 here and keeps the attribute's resolution, but
        // _link then finds no object and gives an empty image.
        if (NRipBaseObject* owner = manager->GetParent()) {
            if (!dynamic_cast<NRipObject*>(owner))
                return -1;
            if (auto* job = static_cast<NRipJob*>(owner->ParentKindOf(NRipJob::GetThisClass())))
                params.switches.resolution = job->OutputResolutionX();
        }
        return 0;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    }
    return -1;
}

QelVImage NRipColorlayoutTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result;
    TRipColorlayoutParams params;
    if (_params(params) != 0)
        return result;
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    auto* object = manager ? dynamic_cast<NRipObject*>(manager->GetParent()) : nullptr;
    if (!object)
        return result;
    // Only the horizontal scale is used; sy just receives the other value. With a "factor" of 50
    // and a matrix scaling by 2 across, the engine gets 0.5 * 2 = 1.0. An identity matrix leaves
    // the scale at 1.0.
    double scale = 1.0;
    const QelVTransform global = object->GetGlobalMatrix();
    if (!global.qelIsIdentity()) {
        double sy = 1.0;
        global.qelIsScaled(&scale, &sy);
    }
    // Without a job above the object, the substitution stays null and both profile paths stay
    // empty.
    NRipJob::ColorSubstitutionFn substitution = nullptr;
    void* substitutionData = nullptr;
    NPath rgb, cmyk;
    if (auto* job = static_cast<NRipJob*>(object->ParentKindOf(NRipJob::GetThisClass()))) {
        substitution = job->GetColorSustitutionFn();
        substitutionData = job->GetColorSustitutionFnUserData();
        rgb = job->WorkingRGBProfile();
        cmyk = job->WorkingCMYKProfile();
    }
    // An empty path stays empty: a lone mark would name a file.
    auto text = [](const NPath& path) {
        return path.Empty() ? std::string() : path.DataBOM(NString::kEncodingUTF8);
    };
    // The sources' files are read through the descriptors the job's sources
    // hold, whatever their names lead to now. The source file only names the
    // document the input image is.
    const auto opened = [&](const NPath& id, const NPath& file) {
        return file.Empty() ? std::string()
                            : NRipLayoutServices::SourceFile(
                                  *manager, this,
                                  NString(id.Data(NString::kEncodingUTF8), NString::kEncodingUTF8), file)
                                  ->DescriptorPath();
    };
    const std::string system = opened(params.systemId, params.systemFile);
    const std::string colorations = opened(params.colorationId, params.colorationFile);
    const std::string layout = opened(params.layoutId, params.layoutFile);
    // The layout's items are the files of the layout's own name's folder,
    // opened as the ticket's files are.
    const std::shared_ptr<const CLayoutFileGate> gate =
        NRipLayoutServices::LayoutGate(this, params.layoutFile);
    NRipLayoutServices::Ensure();
    const TRipColorlayoutSwitches& s = params.switches;
    // The strings made by text() are temporaries that live until this statement ends, so their
    // c_str() pointers must not be taken out into variables of their own.
    result = QelVImage(input).qelColorLayout(s.specialColor, s.resolution, s.factor * scale, s.header,
                                             s.bodyDirection, s.bodyCompact, s.bodyHideBack, system.c_str(),
                                             text(params.sourceFile).c_str(), s.index, colorations.c_str(),
                                             layout.c_str(), text(rgb).c_str(), text(cmyk).c_str(),
                                             reinterpret_cast<void*>(substitution), substitutionData, &gate);
    // Only uncoded 8-bit Lab is converted; a sheet in another colour space or band format goes on
    // unchanged.
    if (result.Type() == VIPS_INTERPRETATION_LAB && result.Coding() == VIPS_CODING_NONE &&
        result.BandFmt() == vips::VImage::FMTUCHAR)
        result = result.qelLabPS2LabS();
    _postLink(result);
    return result;
}
