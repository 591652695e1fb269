// The placed object's geometry resolution at refactor: the steps run in a
// fixed order, each reading what the earlier ones wrote into the refactored
// copy. Lengths end as a number followed by " points"; W, H, L and T are the
// working width, height, left and top in points.
#include "NRipObject.h"

#include "NErrorHandler.h"
#include "NRImage.h"
#include "NRImagePDF.h"
#include "NRResourceClass.h"
#include "NRipBasePtr.h"
#include "NRipCMM.h"
#include "NRipCacheTransform.h"
#include "NRipColorlayoutExTransform.h"
#include "NRipColorlayoutTransform.h"
#include "NRipErrorBoundary.h"
#include "NRipJob.h"
#include "NRipLayoutspecialTransform.h"
#include "NRipLocator.h"
#include "NRipPage.h"
#include "NRipSources.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NRipUnresolvedValues.h"
#include "NRipUtils.h"
#include "NRipVariable.h"
#include "NRipVariables.h"
#include "NUnitConvert.h"
#include "QelRipEngineExceptions.h"
#include "TCmmProfileRef.h"

#include <strings.h>
#include <vips/vips.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Whether a variable ("${logo}", "${logo.file}") is one of the job's
// variables, empty or not, found by its name as the variables look it up;
// a set's ("${Variables.Set...}") is not looked up here.
bool defined(const std::string& variable, NRipBasePtrArray* providers)
{
    const std::string inside = variable.substr(2, variable.size() > 3 ? variable.size() - 3 : 0);
    const std::string name = inside.substr(0, inside.find('.'));
    if (name.empty() || inside.find("${") != std::string::npos || strcasecmp(name.c_str(), "Variables") == 0)
        return false;
    for (NRipBasePtr* entry : *providers)
        if (auto* variables = dynamic_cast<NRipVariables*>(entry ? entry->Ptr() : nullptr))
            if (variables->SearchVariable(name))
                return true;
    return false;
}

// A source whose URL names a variable the job does not define resolves to
// no file; the object that places it would be left out and the page print
// as if whole, so the job fails naming the source, its URL and the variable.
// One the job defines as empty leaves the object out, as the job means.
void refuseUnresolved(NRipJob* job, const NString& id, NRipBasePtrArray* providers)
{
    NRipSource* source = job ? job->SourcesAddr()->SourceById(id) : nullptr;
    NString given;
    if (!source || !source->AttributeForKey("URL", given, NRipBaseObject::kLoaded))
        return;
    std::vector<std::string> named = VariablesIn(given.Data(kUTF8));
    if (providers)
        named.erase(std::remove_if(named.begin(), named.end(),
                                   [&](const std::string& variable) { return defined(variable, providers); }),
                    named.end());
    if (named.empty())
        return;
    std::string list;
    for (const std::string& name : named)
        list += (list.empty() ? "" : ", ") + name;
    const int32_t line = source->TicketLine();
    throw QelRuntimeException(
        (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + "the Source " + id.Data(kUTF8) +
            " names no file: its URL " + given.Data(kUTF8) + " holds " +
            (named.size() == 1 ? "the variable " + list + ", which the job does not define"
                               : "the variables " + list + ", which the job does not define"),
        0);
}
constexpr double kDefaultPixelsPerMm = 2.834645669291339; // 72 dpi

bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string points(double value)
{
    return NString::StringWithDoubleFP(value) + " points";
}

// A failure that is only -1, with nothing reported.
struct TSilentFailure {};

bool colourLayout(NRipTransformManager& manager)
{
    return manager.Find(NRipColorlayoutExTransform::GetThisClass()) ||
           manager.Find(NRipColorlayoutTransform::GetThisClass()) ||
           manager.Find(NRipLayoutspecialTransform::GetThisClass());
}

// The image's space code from its interpretation; a multiband image has
// the space of the job's output profile.
int32_t imageSpace(const QelVImage& image, NRipJob& job, const NString& source)
{
    switch (image.Type()) {
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
        return 3;
    case VIPS_INTERPRETATION_CMYK:
        return 4;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return 6;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return 1;
    case VIPS_INTERPRETATION_MULTIBAND: {
        const std::string path = job.OutputProfileFilename().Data(kUTF8);
        if (path.empty())
            return 0;
        // The reference closes the profile on every path out of here.
        const TCmmProfileRef profile(NRipCMM::LoadProfile(&job, NPath(path, kUTF8)));
        int32_t code = 0;
        if (!profile || qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoSpace, &code, 4) != 0)
            throw TSilentFailure();
        if (code >= 5 && code <= 8)
            return code + 9;
        if (code >= 13 && code <= 16)
            return code + 5;
        throw QelInvalidOutputSpaceException(
            "The " + NRipUtils::_translateFromSpaceInt(job.OutputSpace()).Data(kUTF8) +
                " page cannot take the " + std::to_string(image.Bands()) + "-channel source " +
                source.Data(kUTF8) + ": its channels are inks, and the output profile " + path +
                " is no profile of multichannel inks; name one of " + std::to_string(image.Bands()) +
                " channels, or none, in the Output's OutputProfile Filename",
            QelInvalidOutputSpaceException::eCode);
    }
    default:
        return -1;
    }
}

} // namespace

// What the steps share: the output resolution and the source image's terms.
struct NRipObject::TGeometry {
    double resX = 0, resY = 0;
    QelVImage source;
    double pixW = 0, pixH = 0;
    double dpiX = 0, dpiY = 0;         // single precision
    double extentW = 0, extentH = 0;   // source extent, points
    double naturalW = 0, naturalH = 0; // natural extent, points (double throughout)
    NRipLocator* locator = nullptr;

    // A length of the outer rectangle in points (horizontal: x terms).
    double outer(const std::string& text, bool horizontal) const
    {
        const double value = NUnitConvert::unit2eps(text, NUnitConvert::kPoint);
        const double pixels = horizontal ? pixW : pixH;
        const double dpi = horizontal ? dpiX : dpiY;
        switch (NUnitConvert::seeUnits(text)) {
        case NUnitConvert::kPixel:
            return value / (horizontal ? resX : resY) * 72;
        case NUnitConvert::kRepeat:
            return value * pixels / dpi * 72;
        case NUnitConvert::kPercent:
            return value / 100 * double(float(pixels) / float(dpi) * 72.0f);
        default:
            return value;
        }
    }
    // A length of the inside rectangle in points: pixels are the source's.
    double inside(const std::string& text, bool horizontal) const
    {
        const double value = NUnitConvert::unit2eps(text, NUnitConvert::kPoint);
        const double pixels = horizontal ? pixW : pixH;
        const double dpi = horizontal ? dpiX : dpiY;
        switch (NUnitConvert::seeUnits(text)) {
        case NUnitConvert::kPixel:
            return value / dpi * 72;
        case NUnitConvert::kRepeat:
            return value * pixels / dpi * 72;
        default:
            return value;
        }
    }
};

void NRipObject::ReplaceObjectVariables(std::string& text, NRipBasePtrArray& providers)
{
    for (NRipBasePtr* entry : providers) {
        NBaseObject* element = entry ? entry->Ptr() : nullptr;
        if (element && (element->IsKindOf(NRipVariables::GetThisClass()) ||
                        element->IsKindOf(NRipSources::GetThisClass())))
            static_cast<NRipBaseObject*>(element)->ReplaceStringVariables(text, -1, 0, true);
    }
}

int32_t NRipObject::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    try {
        return _resolve(flags, providers);
    } catch (const TSilentFailure&) {
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (const vips::VError& exc) {
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
    }
    return -1;
}

int32_t NRipObject::_resolve(uint64_t flags, NRipBasePtrArray* providers)
{
    TGeometry g;
    _inCell = {};
    auto write = [&](const char* name, const std::string& value) {
        SetAttributeForKey(name, NString(value, kUTF8), kRefactored);
    };

    // 1. Providers and variables.
    if (providers) {
        g.locator = NRipLocator::Find(providers);
        NDataContainer* copy = _getById(kRefactored);
        if (!copy)
            return -1;
        std::string text = copy->GetAsString(0);
        if (!text.empty() && NeedStringReplace(text)) {
            ReplaceObjectVariables(text, *providers);
            if (!copy->SetAsString(text))
                return -1;
        }
    }

    // 2. An object whose source cannot be used is switched off.
    const std::string sourceId = GetSourceId().Data(kUTF8);
    auto switchOff = [&] {
        write("enable", "no");
        return 0;
    };
    if (!sourceId.empty()) {
        if (GetSourceUrl().Data(kUTF8).empty() && !GetSourceProvider()) {
            // A file that no reader takes, or none at all, would leave an
            // empty page that passes for the job's print.
            // A source of a variable set is left out where its set is not.
            if (GetSourceSetId().Data(kUTF8).empty())
                refuseUnresolved(_job(), GetSourceId(), providers);
            NRResourceClass::RefusePlacing(GetSourceObjectByID(GetSourceId()));
            return switchOff();
        }
        const std::string set = GetSourceSetId().Data(kUTF8);
        if (!set.empty()) {
            bool known = false;
            if (providers)
                for (NRipBasePtr* entry : *providers)
                    if (auto* variables = entry ? dynamic_cast<NRipVariables*>(entry->Ptr()) : nullptr)
                        known = known || variables->ExistSet(set);
            if (!known)
                return switchOff();
        }
    }

    // A value the job's variables left as written would be read as no
    // length (an object at 0, of no size) while the job ends as if whole.
    if (NRipJob* job = _job(); job && IsEnabled())
        RefuseUnresolvedValues(*this, "Object", _valuesKey(), job->VariableValues());

    // An index that is no page number would show the source's first page
    // as if it were the one asked for.
    if (const std::string index = _text("index");
        !sourceId.empty() && IsEnabled() && NRImage::PageIndex(index) < 0) {
        const NRipJob* job = _job();
        throw QelRuntimeException(
            NRImage::PageIndexRefusal(job ? job->ObjectLine(_valuesKey()) : 0, GetId().Data(kUTF8), index),
            0);
    }

    // 3. The parent-size variables that the source's look-up sees.
    NRipVariables parentSize("Variables", nullptr);
    for (const auto& [attribute, name] :
         {std::pair<const char*, const char*>{"width", "__auto_parentWidth__"},
          {"height", "__auto_parentHeight__"}}) {
        NString value;
        if (!AttributeForKey(attribute, value, kRefactored))
            continue;
        auto variable = std::make_unique<NRipVariable>();
        variable->SetAttributeForKey("name", name, kLoaded);
        variable->SetAttributeForKey("value", value, kLoaded);
        parentSize.PushBack(variable.release());
    }
    NRipBasePtrArray privateProviders;
    if (parentSize.SizeVar() > 0)
        privateProviders.PushDirect(&parentSize);

    // 4. Members.
    for (NRipBaseObject* member :
         std::initializer_list<NRipBaseObject*>{&_sourceSize, &_sourceOffset, &_rapportInfo})
        if (const int32_t result = member->Refactor(flags, providers))
            return result;

    // 5. The inside rectangle from the members.
    std::string insideWidth = _text("insideWidth"), insideHeight = _text("insideHeight");
    std::string insideTop = _text("insideTop"), insideLeft = _text("insideLeft"), repeat = _text("repeat");
    auto member = [](NRipBaseObject& m, const char* name, std::string& out) {
        NString value;
        if (m.AttributeForKey(name, value, kRefactored))
            out = value.Data(kUTF8);
    };
    if (!_sourceSize.Empty(kRefactored)) {
        member(_sourceSize, "h", insideWidth);
        member(_sourceSize, "v", insideHeight);
        if (repeat.empty())
            repeat = "rapport";
    }
    if (!_sourceOffset.Empty(kRefactored)) {
        member(_sourceOffset, "x", insideLeft);
        member(_sourceOffset, "y", insideTop);
        if (repeat.empty())
            repeat = "rapport";
    }
    const bool fullRapport = GetFullRapport();
    if (!fullRapport) {
        write("insideWidth", insideWidth);
        write("insideHeight", insideHeight);
    }
    write("insideTop", insideTop);
    write("insideLeft", insideLeft);
    if (!repeat.empty())
        write("repeat", repeat);

    // 6. Manager 1: a fresh copy of manager 0, every list refactored.
    ResetTransformationManager(kRefactored);
    if (NRipTransformManager* manager = GetTransformationManager(kRefactored))
        for (NRipTransformList* list : {manager->GetTransformationsPtr(), manager->GetPreTransformationsPtr(),
                                        manager->GetPostTransformationsPtr()})
            for (NRipTransform* transform : *list)
                if (transform->Refactor(flags, providers) != 0)
                    return -1;

    // 7. The output resolution.
    float resX = 0, resY = 0;
    if (!ParentAttributeForKey("ResolutionX", &resX, kRefactored) ||
        !ParentAttributeForKey("ResolutionY", &resY, kRefactored))
        return -1;
    NString units;
    if (ParentAttributeForKey("ResolutionUnits", units, kRefactored) && same(units.Data(kUTF8), "pixel/cm")) {
        resX *= 2.54f;
        resY *= 2.54f;
    }
    g.resX = resX;
    g.resY = resY;

    // 8. The source image, or a white pixel in the output's space.
    if (sourceId.empty()) {
        const int32_t space = OutputSpace();
        const int32_t channels = OutputChannels();
        const int32_t bits = OutputBPC();
        const double ppmX = resX == 0 ? kDefaultPixelsPerMm : resX / 25.4;
        const double ppmY = resY == 0 ? kDefaultPixelsPerMm : resY / 25.4;
        QelVImage maker;
        const int32_t bands = channels;
        if (space == 0)
            g.source = maker.qelWhite(0, 1, 1, bands, ppmX, ppmY, bits);
        else if (space == 1)
            g.source = maker.qelWhiteBW(1, 1, bands, ppmX, ppmY, bits);
        else if (space == 3)
            g.source = maker.qelWhiteLab(1, 1, NRipUtils::_labCanvasBands(bands, bits), ppmX, ppmY,
                                         bits == 8 ? 2 : 0, bits);
        else if (space == 4)
            g.source = maker.qelWhiteCmyk(1, 1, bands ? bands : 4, ppmX, ppmY, bits);
        else if (space == 6)
            g.source = maker.qelWhiteRgb(1, 1, bands ? bands : 3, ppmX, ppmY, bits);
        else if (space >= 14 && space <= 21)
            g.source = maker.qelWhite(0, 1, 1, bands ? bands : space - 9, ppmX, ppmY, bits);
        else
            return -1;
    } else {
        if (SourceImagebyID(GetSourceId(), g.source, &privateProviders) != 0) {
            NBaseObject* resource = GetSourceObjectByID(GetSourceId());
            // A page past the last of a source of several pages is told as
            // the pages of the document, whatever its kind.
            const int32_t asked = NRImage::PageIndex(_text("index"));
            if (auto* image = dynamic_cast<NRImage*>(resource); image && asked > 0)
                if (const int32_t pages = image->PageCount(); pages > 0 && asked >= pages)
                    throw QelRuntimeException(_linePrefix() + "the Object " + GetId().Data(kUTF8) +
                                                  " asks for page " + std::to_string(asked + 1) + " of " +
                                                  image->GetFileName().Data(kUTF8) + ", which has " +
                                                  std::to_string(pages) + (pages == 1 ? " page" : " pages"),
                                              0);
            throw QelNotValidIDException(SourceFailureText(sourceId, resource));
        }
    }
    g.pixW = g.source.Xsize();
    g.pixH = g.source.Ysize();
    g.dpiX = double(float(g.source.Xres() * 25.4));
    g.dpiY = double(float(g.source.Yres() * 25.4));
    g.extentW = g.pixW / g.dpiX * 72;
    g.extentH = g.pixH / g.dpiY * 72;
    g.naturalW = g.pixW / (g.source.Xres() * 25.4) * 72;
    g.naturalH = g.pixH / (g.source.Yres() * 25.4) * 72;

    // 9. A full repeat shows the whole source.
    const int32_t rotation = GetRotation();
    if (fullRapport) {
        const bool across = rotation == 90 || rotation == 270;
        write("insideWidth", points(across ? g.extentH : g.extentW));
        write("insideHeight", points(across ? g.extentW : g.extentH));
        write("MaintainAspectRatio", "true");
    }

    // 10. The outer rectangle in points.
    double L = g.outer(_text("left"), true), T = g.outer(_text("top"), false);
    double W = g.outer(_text("width"), true), H = g.outer(_text("height"), false);

    // 11. Automatic position against the page, from the mask as loaded.
    {
        NString maskText;
        bool leftBit = false, topBit = false;
        if (AttributeForKey("autoPositionMask", maskText, kLoaded)) {
            std::stringstream words(maskText.Data(kUTF8));
            for (std::string word; std::getline(words, word, '|');) {
                const size_t first = word.find_first_not_of(" \t\r\n");
                const size_t last = word.find_last_not_of(" \t\r\n");
                word = first == std::string::npos ? "" : word.substr(first, last - first + 1);
                leftBit = leftBit || same(word, "left");
                topBit = topBit || same(word, "top");
            }
        }
        auto* page = dynamic_cast<NRipPage*>(ParentKindOf(NRipPage::GetThisClass()));
        if ((leftBit || topBit) && page) {
            auto pageLength = [&](const char* name, bool horizontal) {
                NString text;
                return page->AttributeForKey(name, text, kRefactored) ? g.outer(text.Data(kUTF8), horizontal)
                                                                      : 0.0;
            };
            const double pw = pageLength("width", true), ph = pageLength("height", false);
            if (leftBit && pw != 0 && (L < 0 || L + g.extentW > pw))
                L = pw - g.extentW;
            if (topBit && ph != 0 && (T < 0 || T + g.extentH > ph))
                T = ph - g.extentH;
        }
    }

    // 12. The size.
    std::string widthText = NString::StringWithDoubleFP(W), heightText = NString::StringWithDoubleFP(H);
    if (W == 0 || H == 0) {
        NRipTransformManager* manager = GetTransformationManager(kRefactored);
        if (!manager)
            return -1;
        const bool aspect = GetAspectRatio() == 1;
        const bool fit = same(_text("fitMode"), "auto");
        if (colourLayout(*manager) || sourceId.empty()) {
            // The transform or the blank pixel decides the size.
        } else if (rotation != 0 && W == 0 && H == 0) {
            const bool across = GetRepeatMode() != 1 && (rotation == 90 || rotation == 270);
            W = across ? g.naturalH : g.naturalW;
            H = across ? g.naturalW : g.naturalH;
        } else if (aspect && fit && (W == 0) != (H == 0)) {
            if (W == 0)
                W = H / g.naturalH * g.naturalW;
            else
                H = W / g.naturalW * g.naturalH;
        } else {
            if (W == 0)
                W = g.naturalW;
            if (H == 0)
                H = g.naturalH;
        }
        widthText = NString::StringWithDoubleFP(W);
        heightText = NString::StringWithDoubleFP(H);
        if (W == 0 || H == 0) {
            QelVTransform identity;
            const QelVImage image = CreateImage(&identity);
            if (!image.isValid())
                return -1;
            double sx = 1, sy = 1;
            if (!GetGlobalMatrix().qelIsIdentity())
                GetGlobalMatrix().qelIsScaled(&sx, &sy);
            auto fromImage = [](int pixels, double ppm, double scale) {
                const float extent = float(float(pixels / (ppm * 25.4)) * 72.0f);
                return NString::StringWithFloatFP(float(double(extent) / scale));
            };
            if (W == 0)
                widthText = fromImage(image.Xsize(), image.Xres(), sx);
            if (H == 0)
                heightText = fromImage(image.Ysize(), image.Yres(), sy);
        }
    }

    // 13. The outer rectangle.
    write("left", points(L));
    write("top", points(T));
    write("width", widthText + " points");
    write("height", heightText + " points");

    // 14. The inside rectangle in points.
    {
        std::string iw = _text("insideWidth"), ih = _text("insideHeight");
        if (GetRepeatMode() == 1) {
            if (iw.empty())
                iw = widthText + " points";
            if (ih.empty())
                ih = heightText + " points";
        }
        const double il = g.inside(_text("insideLeft"), true), it = g.inside(_text("insideTop"), false);
        const double iwPoints = g.inside(iw, true), ihPoints = g.inside(ih, false);
        write("insideLeft", points(il));
        write("insideTop", points(it));
        write("insideWidth", points(iwPoints));
        write("insideHeight", points(ihPoints));
    }

    // 15. The transforms the job's output needs, and the placement matrix.
    if (_job())
        _completeOutput(flags, providers, g);

    // 16. The repetition's cell.
    if (g.locator) {
        _inCell = {true, _length("left"), _length("top")};
        _placeInCell(*g.locator);
    }

    // 17. The resolved copy must pass the object's validators.
    return Validate(kRefactored);
}

std::string NRipObject::_linePrefix()
{
    const NRipJob* job = _job();
    const int32_t line = job ? job->ObjectLine(_valuesKey()) : 0;
    return line > 0 ? "line " + std::to_string(line) + ": " : std::string();
}

void NRipObject::_placeInCell(NRipLocator& locator)
{
    SetAttributeForKey("left", NString(points(_inCell.left + locator.x), kUTF8), kRefactored);
    SetAttributeForKey("top", NString(points(_inCell.top + locator.y), kUTF8), kRefactored);
    locator.width = _length("width");
    locator.height = _length("height");
}

int32_t NRipObject::MoveToCell(NRipLocator& locator)
{
    if (!_inCell.placed || !_has(kRefactored))
        return -1;
    const int32_t result = HandledOr<int32_t>(-1, [&] {
        _placeInCell(locator);
        // The rest of the copy passed when the model's refactor validated it.
        return _validatePlace();
    });
    if (result == 0)
        _flatten(kRefactored);
    return result;
}

void NRipObject::_completeOutput(uint64_t flags, NRipBasePtrArray* providers, TGeometry&)
{
    NRipJob& job = *_job();
    NRipTransformManager* manager = GetTransformationManager(kRefactored);
    if (!manager)
        throw TSilentFailure();
    if (colourLayout(*manager)) {
        SetAttributeForKey("scale", "clip", kRefactored);
        SetAttributeForKey("repeat", "none", kRefactored);
    }
    auto add = [&](NRipTransform* transform) {
        if (!transform)
            return;
        transform->SetParent(manager);
        transform->Refactor(flags, providers); // a transform that cannot refactor reports at its use
        manager->AddTransform(transform, -1);
    };
    auto sort = [&] {
        if (manager->Sort() != 0)
            throw QelRefactorFailedException("Sorting filters failed");
    };
    auto addMapLuts = [&] {
        std::vector<NRipTransform*> list;
        if (job.CheckOutputMapLut(list) == 0)
            for (NRipTransform* t : list)
                add(t);
        else
            for (NRipTransform* t : list)
                delete t;
    };
    if (NRipTransform* chromund = job.CheckChromund()) {
        add(chromund);
        add(job.CheckChromundBandDifference(nullptr));
        addMapLuts();
    }
    if (NRipTransform* chromundCMM = job.CheckChromundCMM()) {
        add(chromundCMM);
        add(job.CheckChromundCMMBandDifference());
        addMapLuts();
    }
    NRipTransform* engine = job.CheckOutputCMMEngine();
    if (!engine)
        add(job.CheckOutputProfile());
    add(job.CheckInkset());
    add(engine);
    sort();

    // A transform that cannot build its link (a curve file refused, say)
    // has reported why; the object's failure then is only logged.
    QelVTransform identity;
    const TThreadReports reports;
    const QelVImage image = CreateImage(&identity);
    if (!image.isValid())
        RaiseFailure(reports, QelRefactorFailedException("Image error"));
    const QelVTransform matrix = ComputeMatrix(image);
    SetLocalMatrix(matrix);
    SetOriginalLocalMatrix(matrix);

    int32_t channels = image.Bands();
    const int32_t transparency = NRipUtils::_getTransparencyIndex(image);
    if ((image.Type() == VIPS_INTERPRETATION_LAB || image.Type() == VIPS_INTERPRETATION_LABQ) &&
        image.Coding() == VIPS_CODING_LABQ && image.BandFmt() == vips::VImage::FMTUCHAR && transparency == -1)
        channels -= 1;

    const int32_t space = job.OutputSpace();
    if (space == -1) {
        // The ticket's check takes more words than a page is rendered in.
        NString word;
        ParentValueForKey("Space", word, kRefactored);
        throw QelInvalidOutputSpaceException(
            "No page is rendered in the output space " +
                (word.Empty() ? std::string("(none)") : word.Data(kUTF8)) +
                ": name GRAY, RGB, LAB, CMYK, MULTICHANNEL or NCHA5 to NCHA8 in the Output's Space",
            QelInvalidOutputSpaceException::eCode);
    }
    const int32_t bits = job.OutputBPC();
    if (bits == -1)
        throw QelInvalidOutputBitsPerComponentException("Invalid output bits per component");
    if (bits != int32_t(vips_format_sizeof(VipsBandFormat(image.BandFmt())) * 8))
        add(job.CheckBitsPerComponent());

    const NString url = GetSourceUrl();
    const NString source(url.Empty() ? std::string("of object ") + GetId().Data(kUTF8)
                                     : std::filesystem::path(url.Data(kUTF8)).filename().string(),
                         kUTF8);
    const int32_t imageCode = imageSpace(image, job, source);

    if (NRipTransform* rapport = job.CheckRapport(this)) {
        if ((job.Flags() & 0x800) && !manager->Find(NRipCacheTransform::GetThisClass()))
            add(dynamic_cast<NRipTransform*>(NRipCacheTransform::GetThisClass()->CreateObject()));
        add(rapport);
        sort();
    }
    // The source as it was read, for a refusal that names its space.
    const auto original = [this]() -> const QelVImage* {
        auto* read = dynamic_cast<NRImage*>(GetSourceObjectByID(GetSourceId()));
        return read ? read->GetImage(nullptr) : nullptr;
    };
    const NRipJob::TSpaceFit fit = job.CheckOutputSpaceFit(image, imageCode, channels, source, original);
    if (fit.conversion) {
        add(fit.conversion);
        sort();
    }
    job.WarnOfLeftOutPlates(this, image, channels - (transparency != -1 ? 1 : 0), fit.conversion != nullptr,
                            source);
    channels = fit.channels;
    add(job.CheckBandDifference(this, channels, transparency));
}
