/*
 * Serves transforms that draw an image of their own: it finds the objects around them, registers
 * their font and fits the drawing to the image that receives it. The lookups climb from the
 * transform through its manager to the owning element, and from there to the job or font centre. A
 * failed lookup throws the bare -1, which ReportCurrent later recognises as a marker, while font
 * failures throw something that carries a message. MatchToInput builds on these lookups to reach
 * the job's output settings.
 */
#include "NRipLinkGuard.h"
#include "NRipGeneratedImage.h"

#include "NErrorHandler.h"
#include "NRipCMM.h"
#include "NRipFonts.h"
#include "NRipImageTags.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipOutput.h"
#include "NRipTransform.h"
#include "NRipTicketFile.h"
#include "NRipTransformManager.h"
#include "NRipUtils.h"
#include "QelRipEngineExceptions.h"
#include "NUnitConvert.h"
#include "TCmmProfileRef.h"

#include <cmath>
#include <cstring>

namespace NRipGeneratedImage {

// Both the manager and the object above it are tested here, which is why ObjectOf can dereference
// its cast without a test of its own.
NRipTransformManager& ManagerOf(NRipTransform& transform)
{
    auto* manager = dynamic_cast<NRipTransformManager*>(transform.Parent());
    if (!manager || !dynamic_cast<NRipObject*>(manager->GetParent()))
        throw -1;
    return *manager;
}

NRipObject& ObjectOf(NRipTransform& transform)
{
    return *dynamic_cast<NRipObject*>(ManagerOf(transform).GetParent());
}

// Any transformable owner will do here, where ManagerOf insists on an NRipObject.
NRipTransformable& TransformableOf(NRipTransform& transform)
{
    auto* manager = dynamic_cast<NRipTransformManager*>(transform.Parent());
    auto* element = manager ? dynamic_cast<NRipTransformable*>(manager->GetParent()) : nullptr;
    if (!element)
        throw -1;
    return *element;
}

NRipFonts& FontsOf(NRipBaseObject& element)
{
    auto* fonts = dynamic_cast<NRipFonts*>(element.FontsCenter());
    if (!fonts || !fonts->FontMap())
        throw -1;
    return *fonts;
}

NRipJob& JobOf(NRipBaseObject& element)
{
    auto* job = static_cast<NRipJob*>(element.ParentKindOf(NRipJob::GetThisClass()));
    if (!job)
        throw -1;
    return *job;
}

double ResolutionX(NRipBaseObject& element)
{
    // With 72 in place of 0, one point is one pixel and later conversions never work at a
    // resolution of zero.
    const double r = element.OutputResolutionX();
    return r == 0 ? 72.0 : r;
}

double ResolutionY(NRipBaseObject& element)
{
    const double r = element.OutputResolutionY();
    return r == 0 ? 72.0 : r;
}

QelVTransform CombinedMatrix(NRipTransformable& element)
{
    const TMatriu m = element.GetLocalMatrix().matrix() * element.GetGlobalMatrix().matrix();
    return QelVTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
}

// Both factors are set to 1 first, because qelIsScaled is not called for the identity and its
// answer is not looked at.
void ScaleOf(const QelVTransform& matrix, double& sx, double& sy)
{
    sx = sy = 1.0;
    if (!matrix.qelIsIdentity())
        matrix.qelIsScaled(&sx, &sy);
}

int32_t PointsToPixels(double points, double resolution)
{
    return int32_t(NUnitConvert::unit2unit(points, resolution, NUnitConvert::kPoint, NUnitConvert::kPixel));
}

// A text of 25 pixels gives 25 at any resolution, while a bare 36 is read as points and gives 36 *
// 300 / 72 = 150 at 300 pixels per inch.
double LengthToPixels(const NString& text, double resolution)
{
    if (NUnitConvert::seeUnits(text) == NUnitConvert::kPixel)
        return NUnitConvert::getValue(text).DoubleValue();
    const double points = NUnitConvert::unit2eps(text, NUnitConvert::kNoUnit);
    return NUnitConvert::unit2unit(points, resolution, NUnitConvert::kPoint, NUnitConvert::kPixel);
}

// An empty id selects the default font, and an id the manager does not know throws. A default font
// that cannot be opened is raised as a QelFontException, not as a bare message, so callers must be
// ready for both kinds.
void RegisterFont(NRipTransformManager& manager, NRipFonts& fonts, const NString& fontId, NString& family,
                  NString& style)
{
    NPath file;
    // The font is read through the descriptor its file was judged on: the
    // source's own, or the engine's default font in the user's private
    // folder.
    NRipTicketFile::TFile opened;
    if (fontId.Empty()) {
        file = NRipUtils::_getDefaultFontPath();
        if (file.Empty())
            throw std::string("Default font not found");
        auto own = std::make_shared<qelfolders::TReadFile>();
        std::string reason;
        if (qelfolders::OpenForReading(file.Data(NString::kEncodingUTF8), *own, reason) != 0)
            throw QelFontException(file.Data(NString::kEncodingUTF8) + " " + reason, QelFontException::eCode);
        opened = own;
    } else if (!manager.GetSourceURLbyID(fontId, file)) {
        throw NString::StringWithFormat("Can't load font sourceID %s", fontId.Data(NString::kEncodingUTF8).c_str());
    } else {
        opened = NRipTicketFile::Open(&manager, file, NString(file.Data(NString::kEncodingUTF8), NString::kEncodingUTF8));
    }
    // The caller's old values are cleared first, so that a failure message cannot show the names
    // of an earlier font.
    family = NString();
    style = NString();
    if (fonts.AddFile(*opened, family, style) != 0)
        throw NString::StringWithFormat("Can't read font family %s and style %s",
                                        family.Data(NString::kEncodingUTF8).c_str(),
                                        style.Data(NString::kEncodingUTF8).c_str());
}

void RegisterTransformFont(NRipTransform& transform)
{
    NRipTransformManager& manager = ManagerOf(transform);
    auto* fonts = dynamic_cast<NRipFonts*>(ObjectOf(transform).FontsCenter());
    if (!fonts)
        throw std::string("No font centre to register the font with");
    NString fontId, family, style;
    transform.AttributeForKey("fontID", fontId, NRipBaseObject::kRefactored);
    RegisterFont(manager, *fonts, fontId, family, style);
    // The attributes are written only after the font is registered; when RegisterFont throws, they
    // keep their former values.
    transform.SetAttributeForKey("fontname", family, NRipBaseObject::kRefactored);
    transform.SetAttributeForKey("fontface", style, NRipBaseObject::kRefactored);
}

// The result always has one piece more than the text has commas: "a,,b" gives "a", "" and "b",
// "a," gives "a" and "", and an empty text gives one empty piece.
std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return pieces;
        start = comma + 1;
    }
}

namespace {

// The colour model of the ICC conversion for the input's interpretation:
// RGB, Lab and CMYK as the engine codes them, grey for every other one.
int ModelOf(int interpretation)
{
    const int32_t model = NRipUtils::_cmmSpaceFromVipsSpaceInt(interpretation);
    return model == 0 || model == 2 || model == 4 ? model : 1;
}

} // namespace

QelVImage MatchToInput(const QelVImage& generated, const QelVImage& input, NRipTransform& transform)
{
    NRipJob& job = JobOf(TransformableOf(transform));
    NRipCMM* engine = job.OutputAddr()->RipCMMAddr();
    QelVImage matched;
    NString flagsText;
    const bool hasFlags = engine && engine->AttributeForKey("flags", flagsText, NRipBaseObject::kRefactored);
    const uint32_t flags = hasFlags ? flagsText.UIntValue() : 0;
    // The lowest flag bit switches the colour engine off: flags 3 lead to the ICC branch, flags 2
    // or no flags at all to the engine, provided it is not empty.
    if (engine && !engine->Empty(NRipBaseObject::kRefactored) && !(flags & 1)) {
        NString file;
        engine->AttributeForKey("Filename", file, NRipBaseObject::kRefactored);
        const std::string name = file.Data(NString::kEncodingUTF8);
        matched = QelVImage(generated).qelRipEngineCMM(name.c_str(), flags, nullptr, transform.GetParentJob());
    } else {
        int model = ModelOf(input.Type());
        char* data = nullptr;
        unsigned long size = 0;
        // This reference must live until qelProfilesCMM has returned, because data is set to the
        // address the profile reports. Without a cached profile data stays null and size 0, and
        // the model alone describes the target.
        TCmmProfileRef profile;
        uint32_t checksum = 0;
        if (NRipImageTags::IccChecksum(input, checksum))
            profile.reset(qelCMM_GetProfileFromCache(checksum));
        if (profile) {
            const void* address = nullptr;
            uint64_t length = 0;
            // Starting from the input's model keeps a usable value if the query writes nothing.
            int32_t space = model;
            qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoDataAddress, &address, sizeof address);
            qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoDataSize, &length, sizeof length);
            qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoSpace, &space, sizeof space);
            data = static_cast<char*>(const_cast<void*>(address));
            size = static_cast<unsigned long>(length);
            model = space;
        }
        int intent = 2;
        matched = QelVImage(generated).qelProfilesCMM(&data, &size, &intent, &model, 1, 1, 0.0, 0);
        const int type = input.Type();
        if (matched.Bands() != input.Bands() &&
            (type == VIPS_INTERPRETATION_MULTIBAND || type == VIPS_INTERPRETATION_B_W)) {
            // The converted image is dropped here, and the drawing's own bands are repeated
            // instead: one band for an input of five is joined four times, and the result takes
            // the input's tag.
            QelVImage joined = generated;
            while (joined.Bands() < input.Bands())
                joined = joined.bandjoin(generated);
            matched = NRipImageTags::Retagged(joined, VipsInterpretation(type));
        }
    }
    // The depth comes last because either branch may give samples of another size than the
    // input's.
    if (matched.Bbits() != input.Bbits())
        matched = matched.qelBpc(input.Bbits());
    return matched;
}

// An ampersand that already begins an entity is escaped again, so a text must pass through here
// only once.
std::string EscapeAmpersands(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// The const reference does not protect the header: it is written in place, so the image passed in
// changes too. 300 pixels per inch are stored as 300 / 25.4, about 11.81 per millimetre.
QelVImage WithResolution(const QelVImage& image, double resolutionX, double resolutionY)
{
    // A fresh drawing of the caller's: its header is not shared yet.
    image.image()->Xres = double(float(resolutionX / 25.4));
    image.image()->Yres = double(float(resolutionY / 25.4));
    return image;
}

// The lambda's bare throw raises the current exception again so that Guarded can sort it by type.
// With no exception being handled, that throw would end the program through std::terminate.
void ReportCurrent()
{
    // The transforms' one error rule, applied to the exception being handled.
    riplink::Guarded<int>(riplink::kDropMarker, 0, []() -> int { throw; });
}

} // namespace NRipGeneratedImage
