// The job's checks: the automatic transforms an object needs so that its
// image comes out in the job's output form, each a new transform (owned by
// the caller) already given its settings, or null; and the job's colour
// management set-up. A missing setting gives no transform.
#include "NRipJob.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NRipBandAdditionTransform.h"
#include "NRipBandCountTransform.h"
#include "NRipBandOrderTransform.h"
#include "NRipBitsPerComponentTransform.h"
#include "NRipCMMTransform.h"
#include "NRipChromundCMMTransform.h"
#include "NRipChromundTransform.h"
#include "NRipInkLimitTransform.h"
#include "NRipMapLutTransform.h"
#include "NRipObject.h"
#include "NRipQelRapportTransform.h"
#include "NRipUtils.h"
#include "NUnitConvert.h"
#include "QelRipEngineExceptions.h"
#include "QelVips.h"
#include "TCmmProfileRef.h"

#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The colour set-ups of the jobs, told apart by serial; the one the image
// engine holds now (0: none of a job's, for instance the library's start).
std::atomic<uint64_t> gNextColourSetUp{1};
std::atomic<uint64_t> gInstalledColourSetUp{0};

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// A new transform of class T loaded from a copy of `data` (which shares its
// names); null when the transform refuses it.
template <class T> NRipTransform* madeFrom(NDataContainer& data)
{
    auto transform = std::make_unique<T>();
    if (transform->SetData(&data) != 0)
        return nullptr;
    return transform.release();
}

// The same given `data`, which it takes; null without data.
template <class T> NRipTransform* withData(NDataContainer* data)
{
    std::unique_ptr<NDataContainer> owned(data);
    return owned ? madeFrom<T>(*owned) : nullptr;
}

// The white probe whose separation tells the band count of a colour engine.
QelVImage probe(int depth)
{
    return QelVImage().qelWhiteRgb(10, 10, 3, 72 / 25.4, 72 / 25.4, depth);
}

} // namespace

bool NRipJob::_numChannels(int32_t& channels)
{
    NString found;
    if (!ChildAttributeForKey("NumChannels", found, kRefactored))
        return false;
    channels = found.IntValue();
    return true;
}

NRipTransform* NRipJob::CheckBitsPerComponent()
{
    NString bits;
    if (!_value("BitsPerComponent", bits) || bits.IntValue() == 0)
        return nullptr;
    return withData<NRipBitsPerComponentTransform>(NRipUtils::_createBitsPerComponentData(bits.IntValue()));
}

NRipTransform* NRipJob::CheckChromund()
{
    NString base, extra;
    if (!_attribute("Chromund.BaseConfig", base) || base.Empty())
        return nullptr;
    _attribute("Chromund.ExtraParams", extra);
    return withData<NRipChromundTransform>(NRipUtils::_createChromundData(base, extra));
}

NRipTransform* NRipJob::CheckChromundCMM()
{
    NString settings, variables;
    if (!_attribute("ChromundCMM.ChromundCMMSettings", settings) || settings.Empty())
        return nullptr;
    _attribute("ChromundCMM.ChromundCMMVariables", variables);
    return withData<NRipChromundCMMTransform>(NRipUtils::_createChromundCMMData(settings, variables));
}

NRipTransform* NRipJob::CheckOutputCMMEngine()
{
    NString engine, flags;
    if (!_attribute("RipCMM.engine", engine))
        return nullptr;
    // An odd flags word keeps the RIP CMM out of the automatic transforms.
    if (_attribute("RipCMM.flags", flags) && !flags.Empty() && (std::strtoull(flags.Data(kUTF8).c_str(), nullptr, 0) & 1))
        return nullptr;
    std::unique_ptr<NDataContainer> element(_output.RipCMMAddr()->GetData(kRefactored));
    if (!element)
        return nullptr;
    auto transform = std::make_unique<NRipCMMTransform>();
    if (transform->SetData(element.get()) != 0)
        return nullptr;
    return transform.release();
}

NRipTransform* NRipJob::CheckInkset()
{
    // The band order is the output's: one serves every object of a refactor.
    if (!_inkOrderMade) {
        _inkOrderMade = true;
        int32_t channels = 0;
        NDataContainerArray inks;
        if (_numChannels(channels) && channels > 0 && OutputInkSet(inks) != 0 && !inks.empty())
            _inkOrder.reset(NRipUtils::_createBandOrderData(inks));
    }
    return _inkOrder ? madeFrom<NRipBandOrderTransform>(*_inkOrder) : nullptr;
}

NRipTransform* NRipJob::CheckChromundBandDifference(NRipBaseObject* transform)
{
    int32_t channels = 0;
    if (!_numChannels(channels))
        return nullptr;
    NString base, extra;
    if (transform) {
        transform->AttributeForKey("BaseConfig", base, kRefactored);
        transform->AttributeForKey("ExtraParams", extra, kRefactored);
    } else {
        _attribute("Chromund.BaseConfig", base);
        _attribute("Chromund.ExtraParams", extra);
    }
    if (channels < 1 || base.Empty())
        return nullptr;
    const QelVImage separated = probe(16).qelChromund(base.Data(kUTF8).c_str(), extra.Data(kUTF8).c_str());
    const int32_t difference = std::abs(channels - separated.Bands());
    if (difference < 1)
        return nullptr;
    return withData<NRipBandAdditionTransform>(NRipUtils::_createBandAdditionData(difference));
}

NRipTransform* NRipJob::CheckChromundCMMBandDifference()
{
    NString settings, variables;
    _attribute("ChromundCMM.ChromundCMMSettings", settings);
    _attribute("ChromundCMM.ChromundCMMVariables", variables);
    int32_t channels = 0;
    if (!_numChannels(channels) || channels < 1 || settings.Empty())
        return nullptr;
    // Only that the conversion runs matters: its errors reach the caller.
    (void)probe(8).qelLibChromundCMM(settings.Data(kUTF8).c_str(), variables.Data(kUTF8).c_str());
    return withData<NRipBandCountTransform>(NRipUtils::_createBandCountData(channels));
}

int32_t NRipJob::PageChannelsFor(NRipObject* object)
{
    int32_t target = 0;
    _numChannels(target);
    if (target == 0) {
        NString space;
        if (!_value("Space", space))
            return 0;
        const std::string name = space.Data(kUTF8);
        // A GRAY page is one channel, whatever the source was before its
        // conversion to grey.
        if (strcasecmp(name.c_str(), "GRAY") == 0)
            target = 1;
        else if (strcasecmp(name.c_str(), "RGB") == 0 || strcasecmp(name.c_str(), "LAB") == 0)
            target = 3;
        else if (strcasecmp(name.c_str(), "CMYK") == 0)
            target = 4;
        else if (name.size() == 5 && strncasecmp(name.c_str(), "NCHA", 4) == 0 && name[4] >= '5' && name[4] <= '8')
            target = name[4] - '0';
    }
    if (target == 0) {
        NPath url;
        QelVImage image;
        if (!object || !GetSourceURLbyID(object->GetSourceId(), url) ||
            GetSourceImagebyURL(url, image) == 0 || !image.isValid())
            return 0;
        switch (image.Type()) {
        case VIPS_INTERPRETATION_LAB:
        case VIPS_INTERPRETATION_LABQ:
        case VIPS_INTERPRETATION_RGB:
        case VIPS_INTERPRETATION_LABS:
        case VIPS_INTERPRETATION_sRGB:
        case VIPS_INTERPRETATION_RGB16: target = 3; break;
        case VIPS_INTERPRETATION_MULTIBAND:
        case VIPS_INTERPRETATION_B_W:
        case VIPS_INTERPRETATION_GREY16: target = image.Bands(); break;
        case VIPS_INTERPRETATION_CMYK: target = 4; break;
        default: break;
        }
    }
    return target;
}

NRipTransform* NRipJob::CheckBandDifference(NRipObject* object, int32_t bands, int32_t transparencyIndex)
{
    // An image with transparency keeps it as its last band: the page's
    // composition fits its colour to the plates (added or dropped bands
    // here would fall after the transparency, or take it away).
    if (transparencyIndex != -1)
        return nullptr;
    const int32_t target = PageChannelsFor(object);
    if (target == 0)
        return nullptr;
    const int32_t difference = target - bands;
    if (difference == 0)
        return nullptr;
    return withData<NRipBandAdditionTransform>(NRipUtils::_createBandAdditionData(difference));
}

int32_t NRipJob::CheckOutputMapLut(std::vector<NRipTransform*>& list)
{
    std::unique_ptr<NDataContainer> refactored(_output.OutputMaplutAddr()->GetData(kRefactored));
    if (!refactored || _output.Empty(kRefactored))
        return -1;
    NDataContainerArray children;
    if (!refactored->GetObjectsForKey(refactored->GetMainKey(), children))
        return -1;
    for (NDataContainer* child : children) {
        const std::string name = child->GetMainKey();
        if (strcasecmp(name.c_str(), "Lut") == 0 && !child->GetMainValue().empty()) {
            if (NRipTransform* lut = withData<NRipMapLutTransform>(
                    NRipUtils::_createLutData(NPath(child->GetMainValue(), kUTF8))))
                list.push_back(lut);
        } else if (strcasecmp(name.c_str(), "InkLimit") == 0) {
            NString total, locked;
            child->GetMainAttributeByName("totalLimit", total);
            child->GetMainAttributeByName("lockedChannelIndex", locked);
            if (NRipTransform* limit = withData<NRipInkLimitTransform>(
                    NRipUtils::_createInkLimitData(total.IntValue(), locked.IntValue())))
                list.push_back(limit);
        }
    }
    return 0;
}

NRipTransform* NRipJob::CheckColorSampler()
{
    return nullptr;
}

NRipTransform* NRipJob::CheckColoration(NRipObject*)
{
    return nullptr;
}

void NRipJob::_initColorManagement()
{
    NString output = OutputProfileFilename();
    NString rgb, cmyk, folder;
    if (NRipProfile* profile = _output.WorkingProfilesAddr()->ProfileBySpace("RGB", kRefactored))
        profile->AttributeForKey("Filename", rgb, kRefactored);
    if (NRipProfile* profile = _output.WorkingProfilesAddr()->ProfileBySpace("CMYK", kRefactored))
        profile->AttributeForKey("Filename", cmyk, kRefactored);
    _attribute("RipSettings.Foldername", folder);
    if (!folder.Empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder.Data(kUTF8), error);
    }
    for (NString* file : {&output, &rgb, &cmyk, &folder})
        if (!file->Empty())
            PrepareFile(NPath(*file));
    // Each profile is read from the file judged for it, and one that is no
    // profile fails the job here, naming it, instead of leaving the pages
    // unconverted or converted with the engine's defaults.
    _openProfile(output, _profileFiles.output, "The output profile", "");
    _openProfile(rgb, _profileFiles.rgb, "the RGB working profile", "Init working profiles error: ");
    _openProfile(cmyk, _profileFiles.cmyk, "the CMYK working profile", "Init working profiles error: ");
    // The image engine keeps the working profiles for the whole process: the
    // job keeps its own set-up to install it again over another job's.
    const auto marked = [](const NString& text) {
        return text.Empty() ? std::string() : NString::AddBOMEncoding(text.Data(kUTF8), kUTF8);
    };
    _colourSetUp =
        TColourSetUp{marked(WorkingRGBProfile().Data(kUTF8)), marked(WorkingCMYKProfile().Data(kUTF8)),
                     marked(folder), WorkingCMM(), gNextColourSetUp++};
    if (UseColourSetUp() != 0)
        throw QelRuntimeException("Init working profiles error", 0);
}

void NRipJob::_openProfile(const NString& name, NRipTicketFile::TFile& held, const std::string& what,
                           const std::string& prefix)
{
    if (name.Empty() || NRipTicketFile::BuiltInName(name.Data(kUTF8))) {
        if (held)
            _profileFiles.earlier.push_back(std::move(held));
        held.reset();
        return;
    }
    const NPath path = NRipTicketFile::Resolve(this, name);
    const std::string canonical = qelfolders::CanonicalPath(path.Data(kUTF8));
    if (held && held->path() == canonical)
        return;
    // A nested ticket's job reads the profile its outer job opened: judged
    // again only by a handler of its own, never opened again.
    NRipJob* outermost = NRipTicketFile::OutermostJobOf(this);
    if (!outermost)
        outermost = this;
    NRipTicketFile::TFile file;
    for (const NRipTicketFile::TFile& opened : outermost->_sharedProfiles)
        if (opened->path() == canonical)
            file = opened;
    if (file &&
        (SourceHandler() != outermost->SourceHandler() ||
         SourceHandlerData() != outermost->SourceHandlerData()) &&
        !NRipTicketFile::Ask(this, name.Data(kUTF8), file->path()))
        throw QelNotFoundFileException(file->path(), QelNotFoundFileException::eCode);
    if (!file) {
        file = NRipTicketFile::Open(this, path, name);
        outermost->_sharedProfiles.push_back(file);
    }
    const TCmmProfileRef profile(static_cast<qelCMM_Profile>(NRipTicketFile::LoadProfile(*file)));
    if (!profile)
        throw QelRuntimeException(prefix + what + " " + NRipTicketFile::NameOf(this, file->path()) +
                                      " is no colour profile (its " + std::to_string(file->size()) +
                                      " bytes hold no ICC profile)",
                                  0);
    if (held)
        _profileFiles.earlier.push_back(std::move(held));
    held = std::move(file);
}

int32_t NRipJob::UseColourSetUp()
{
    if (_colourSetUp.serial == 0 || gInstalledColourSetUp == _colourSetUp.serial)
        return 0;
    const TColourSetUp& setUp = _colourSetUp;
    if (const int result = QelVips::InitWorkingProfiles(nullptr, setUp.rgbFile.c_str(), nullptr,
                                                        setUp.cmykFile.c_str(), setUp.inkSchemeFolder.c_str(),
                                                        setUp.cmm)) {
        gInstalledColourSetUp = 0;
        return result;
    }
    gInstalledColourSetUp = setUp.serial;
    return 0;
}

void NRipJob::ForgetInstalledColourSetUp()
{
    gInstalledColourSetUp = 0;
}

NRipTransform* NRipJob::CheckRapport(NRipObject* object)
{
    if (!object || object->GetRepeatMode() != 1)
        return nullptr;
    QelVImage image;
    try {
        const NString id = object->GetSourceId();
        if (id.Empty()) {
            QelVTransform identity;
            image = object->CreateImage(&identity);
        } else if (SourceImagebyID(id, image, nullptr) != 0) {
            return nullptr;
        }
        if (!image.isValid())
            return nullptr;
    } catch (const vips::VError& exc) {
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
        return nullptr;
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        return nullptr;
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
        return nullptr;
    }
    int32_t direction = 1, width = 1, height = 1;
    double offsetX = 0, offsetY = 0;
    NString d, w, h, x, y;
    const bool gives = object->GetRapportInfo(d, w, h, x, y) != 0;
    const bool given = gives && !(d.Empty() && w.Empty() && h.Empty());
    if (gives) {
        const auto pixels = [](const NString& text, double size, double ppi) {
            if (text.Empty())
                return 1;
            return NUnitConvert::seeUnits(text) == -1 ? text.IntValue() : NUnitConvert::unit2pix(text, size, ppi);
        };
        direction = d.Empty() ? 1 : d.IntValue();
        width = pixels(w, image.Xsize(), image.Xres() * 25.4);
        height = pixels(h, image.Ysize(), image.Yres() * 25.4);
        offsetX = x.Empty() ? 0 : NUnitConvert::unit2eps(x, NUnitConvert::kPoint);
        offsetY = y.Empty() ? 0 : NUnitConvert::unit2eps(y, NUnitConvert::kPoint);
    }
    if (!given) {
        int32_t stored[7] = {1, 1, 1, 0, 0, 0, 0};
        if (NRipUtils::_getRsrcRapportInfo(image, stored[0], stored[1], stored[2], stored[3], stored[4], stored[5],
                                           stored[6]) == 0) {
            direction = stored[0];
            width = stored[1];
            height = stored[2];
        }
    }
    return withData<NRipQelRapportTransform>(NRipUtils::_createRapportData(
        direction, width, height, 0, 0, 0, 0, 0, 0, image.Xsize(), image.Ysize(), offsetX, offsetY));
}
