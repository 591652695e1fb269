/*
 * Turns an object's image into a simulation of how another device prints it. _link reads the
 * settings from the refactored element through _params, brings a multichannel image that does not
 * carry a matching profile to RGB through _toSpace, and hands the result to the image engine's
 * proofing call. _toSpace paints such an image from ink colours, taken from the owner's ink set,
 * the image's channel records or a fixed list. Failures inside _toSpace come back as an empty
 * image, which _link turns into an exception of its own.
 */
#include "NRipCMMProofingTransform.h"

#include "NErrorHandler.h"
#include "NLog.h"
#include "NRipImageTags.h"
#include "NRipLinkGuard.h"
#include "NRipTransformManager.h"
#include "NRipTransformOwner.h"
#include "NRipUtils.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"
#include "qelCMM.h"

#include <vips/vips.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// Must stand before kTable: objects of one source file are initialised in order of definition, and
// the rows of the table use this one.
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);

// The word lists end with nullptr and kTable ends with an empty row; these end marks have to stay
// last when entries are added.
const char* const kSpaceWords[] = {"RGB",   "CMYK",  "LAB",   "GRAY",  "MULTICHANNEL", "NCHA5",
                                   "NCHA6", "NCHA7", "NCHA8", "LAB32", nullptr};
const char* const kIntentWords[] = {"perceptual", "saturation", "relative", "absolute",
                                    "match",      "assign",     nullptr};
const char* const kCmmWords[] = {"adobe", "native", "lcms", nullptr};

const NRipValidationManager kTable[] = {
    {"ProofingProfile", "intent", NRipValidator::kFlagCommon, kIntentWords, kInvalid},
    {"ProofingProfile", "CMM", NRipValidator::kFlagCommon, kCmmWords, kInvalid},
    {"ProofingProfile", "blackPoint", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {"ProofingProfile", "whiteProof", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {"ProofingProfile", "blackProof", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {"ProofingProfile", "Space", NRipValidator::kFlagCommon, kSpaceWords, kInvalid},
    {},
};

constexpr const char* kSrgb = "@sRGB";
constexpr int kRelative = 2;
constexpr int kAbsolute = 3;
// Two separate flag words are built from these values. kTransformFlags and kBlackPointFlag go into
// the transform flags, while the white and black proof bits go into the proofing argument, so they
// must not be mixed.
constexpr unsigned long kTransformFlags = 0x40;
constexpr unsigned long kBlackPointFlag = 0x01;
constexpr unsigned long kWhiteProofFlag = 0x02;
constexpr unsigned long kBlackProofFlag = 0x04;
constexpr int32_t kRgbSpace = 6;
constexpr int kCompositeBits = 16;

// The channel record of the image's display information: a colour space
// code, four components, opacity, kind and a pad byte, in host order.
constexpr size_t kRecordSize = 14;
// Holds the first 10 bytes of a 14-byte record. Opacity, kind and the pad byte are not copied, so
// the step from record to record is kRecordSize and not the size of this struct.
struct TChannelRecord {
    int16_t space;
    uint16_t components[4];
};

// Compares without case, so "ON" and "y" count as true, while an empty text or "2" counts as
// false.
bool isTrueWord(const std::string& text)
{
    for (const char* word : {"yes", "true", "on", "enabled", "1", "Y"})
        if (strcasecmp(text.c_str(), word) == 0)
            return true;
    return false;
}

// The channel count a multichannel profile model stands for; 0 for others.
int modelChannels(int32_t model)
{
    // Models 5 to 8 are their own channel count, and 13 to 16 stand for 9 to 12 channels: model 14
    // gives 14 - 4 = 10.
    if (model >= 5 && model <= 8)
        return model;
    if (model >= 13 && model <= 16)
        return model - 4;
    return 0;
}

// True when the image's embedded profile is a multichannel profile of its
// band count.
bool proofsAsItIs(const QelVImage& image)
{
    uint32_t checksum = 0;
    if (!NRipImageTags::IccChecksum(image, checksum))
        return false;
    // The embedded profile is looked up in the engine's cache by its checksum. When the cache does
    // not return it, the answer is false and _link takes the way through _toSpace.
    qelCMM_Profile profile = qelCMM_GetProfileFromCache(checksum);
    if (!profile)
        return false;
    int32_t model = 0;
    const int read = qelCMM_GetProfileInformation(profile, qelCMM_InfoSpace, &model, sizeof model);
    // Closed before the result is judged, so the profile is given back whether or not the read
    // succeeded.
    qelCMM_CloseProfile(&profile);
    // A model that is not multichannel gives 0 channels, which matches no image with bands. A
    // six-band image passes with model 6 and fails with model 7.
    return read == 0 && modelChannels(model) == image.Bands();
}

// Grey and multiband are not in the list: _toSpace returns a grey image unchanged and composes a
// multiband one from its inks.
bool isColourImage(int interpretation)
{
    switch (interpretation) {
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_CMYK:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_LABS:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return true;
    default:
        return false;
    }
}

QelVImage toSrgb(const QelVImage& image, unsigned long flags, int32_t engine)
{
    // A writable array, because the chain holds char pointers and a string literal cannot be bound
    // to one. The chain has one step, so its three arrays have one entry each and the count passed
    // is 1.
    char srgb[] = "@sRGB";
    char* chain[] = {srgb};
    int intents[] = {kRelative};
    int models[] = {0};
    QelVImage source(image);
    return source.qelProfileCMM(chain, intents, models, 1, flags, 0.0, engine);
}

// The display colour of a channel record as "r,g,b"; empty for a colour
// space this system does not compute (colour books).
std::string recordColour(qelCMM_Transform transform, const TChannelRecord& record)
{
    uint8_t rgb[3] = {0, 0, 0};
    int result = -1;
    switch (record.space) {
    case 0: // RGB
        result =
            qelCMM_ConvertColors(transform, record.components, qelCMM_RGB16, rgb, qelCMM_RGB8, 1, nullptr);
        break;
    case 1: // HSB
        result =
            qelCMM_ConvertColors(transform, record.components, qelCMM_HSB16, rgb, qelCMM_RGB8, 1, nullptr);
        break;
    case 2: { // CMYK: stored as 65535 minus the ink, handed over as ink amounts
        uint16_t ink[4];
        // A stored 65535 becomes 0, no ink, and a stored 0 becomes 65535, full ink.
        for (int i = 0; i < 4; ++i)
            ink[i] = uint16_t(65535 - record.components[i]);
        result = qelCMM_ConvertColors(transform, ink, qelCMM_CMYK16, rgb, qelCMM_RGB8, 1, nullptr);
        break;
    }
    case 7: { // Lab
        // Values are stored in hundredths. Lightness is read unsigned, so 5000 gives 50.0; the
        // other two are signed, so the bits 63536 read as -2000 and give -20.0. Without the
        // int16_t cast, negative values would turn into large positive ones.
        const float lab[3] = {float(record.components[0] / 100.0),
                              float(int16_t(record.components[1]) / 100.0),
                              float(int16_t(record.components[2]) / 100.0)};
        result = qelCMM_ConvertColors(transform, lab, qelCMM_LabFloat, rgb, qelCMM_RGB8, 1, nullptr);
        break;
    }
    case 8: // grayscale
        result =
            qelCMM_ConvertColors(transform, record.components, qelCMM_Gray16, rgb, qelCMM_RGB8, 1, nullptr);
        break;
    default:
        return "";
    }
    if (result != 0)
        return "";
    return std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
}

// The image's channel colours, one per record while below `channels`; false
// when the image carries none.
bool channelColours(const QelVImage& image, int channels, std::vector<std::string>& colours)
{
    unsigned long size = 0;
    void* data = nullptr;
    if (NRipUtils::_getRsrcChannelColors(image, &size, &data) != 0 || !data)
        return false;
    // Takes ownership of the malloc-style buffer, so it is freed on return and also when building
    // the strings throws.
    std::unique_ptr<void, void (*)(void*)> owned(data, std::free);
    qelCMM_Transform transform = qelCMM_CreateDirectColorTrans(nullptr);
    // Only whole records are read: a count taken from the metadata never
    // reads past the buffer.
    const size_t records = size / kRecordSize;
    // A buffer of 30 bytes holds 30 / 14 = 2 whole records and its last 2 bytes are ignored. A
    // negative channel count is treated as 0 before the cast to size_t, which would otherwise make
    // it huge.
    for (size_t i = 0; i < records && i < size_t(std::max(channels, 0)); ++i) {
        TChannelRecord record{};
        const auto* at = static_cast<const uint8_t*>(data) + i * kRecordSize;
        // Copied byte by byte, since the record lies at any offset in a raw buffer and need not be
        // aligned for 16-bit reads.
        std::memcpy(&record.space, at, 2);
        std::memcpy(record.components, at + 2, 8);
        // Without a transform an empty text is still added for each record, so that the position
        // in the list remains the ink number.
        colours.push_back(transform ? recordColour(transform, record) : std::string());
    }
    if (transform)
        qelCMM_CloseTransform(&transform, nullptr);
    return true;
}

// Ink numbers start at 0: the first four are cyan, magenta, yellow and black, and each later one
// is red.
const char* defaultColour(int ink)
{
    switch (ink) {
    case 0:
        return "0,255,255";
    case 1:
        return "255,0,255";
    case 2:
        return "255,255,0";
    case 3:
        return "0,0,0";
    default:
        return "255,0,0";
    }
}

void addInk(NDataContainerArray& inks, int id, const std::string& rgb)
{
    auto ink = std::make_unique<NXML>();
    // The colour is put into the markup without escaping. That holds as long as callers pass only
    // digits and commas, as recordColour and defaultColour produce.
    ink->SetAsString("<Ink Id=\"" + std::to_string(id) + "\" RGB=\"" + rgb + "\"/>");
    inks.push_back(ink.release());
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipCMMProofingTransform, NRipTransform, "ProofingProfile", kTable)

int32_t NRipCMMProofingTransform::_params(TRipProofingParams& params)
{
    if (!_getById(kRefactored))
        return -1;
    return riplink::Guarded<int32_t>(riplink::kDropMarker, -1, [&] {
        NString value;
        if (AttributeForKey("Filename", value, kRefactored))
            params.proofingProfile = value.Data(NString::kEncodingUTF8);
        // The value is emptied before each further read, so that text of the previous attribute
        // cannot be taken for the next one.
        value = NString();
        params.outputProfile = kSrgb;
        if (AttributeForKey("OutputProfile", value, kRefactored) && !value.Empty())
            params.outputProfile = value.Data(NString::kEncodingUTF8);
        value = NString();
        // Replaces the 2 that the struct starts with: a missing attribute means absolute here.
        params.intent = kAbsolute;
        if (AttributeForKey("intent", value, kRefactored)) {
            const std::string intent = value.Data(NString::kEncodingUTF8);
            int found = -1;
            const char* const words[] = {"perceptual", "saturation", "relative", "absolute", "match"};
            // The position in the list is the intent number, so the order of the words matters:
            // "Relative" gives 2 and "match" gives 4.
            for (int i = 0; i < 5; ++i)
                if (strcasecmp(intent.c_str(), words[i]) == 0)
                    found = i;
            if (found < 0)
                throw NRipCMMProofingTransformException(NString::StringWithFormat(
                    "Invalid Intent %s in proffing transformation", intent.c_str()));
            params.intent = found;
        }
        value = NString();
        params.engine = 0;
        if (AttributeForKey("CMM", value, kRefactored)) {
            const std::string cmm = value.Data(NString::kEncodingUTF8);
            bool known = false;
            for (const char* word : {"adobe", "native", "lcms"})
                known = known || strcasecmp(cmm.c_str(), word) == 0;
            if (!known)
                throw NRipCMMProofingTransformException(
                    NString::StringWithFormat("Invalid CMM %s in proffing transformation", cmm.c_str()));
        }
        value = NString();
        // Only "n" or "N" switches it off; a missing attribute or another word leaves it on. The
        // two proof switches below work the other way round and need a word that isTrueWord
        // accepts.
        params.blackPoint = !(AttributeForKey("blackPoint", value, kRefactored) &&
                              strcasecmp(value.Data(NString::kEncodingUTF8).c_str(), "n") == 0);
        value = NString();
        params.whiteProof = AttributeForKey("whiteProof", value, kRefactored) &&
                            isTrueWord(value.Data(NString::kEncodingUTF8));
        value = NString();
        params.blackProof = AttributeForKey("blackProof", value, kRefactored) &&
                            isTrueWord(value.Data(NString::kEncodingUTF8));
        return int32_t(0);
    });
}

QelVImage NRipCMMProofingTransform::_link(const QelVImage& input)
{
    _preLink(input);
    const QelVImage result = riplink::Guarded(riplink::kPassMarker, [&] {
        TRipProofingParams params;
        if (_params(params) != 0)
            throw NRipCMMProofingTransformException("Invalid params");
        QelVImage image(input);
        // CMYK with five or more bands has extra inks beside the four process ones, so it is
        // treated like a multiband image.
        const bool multichannel = image.Type() == VIPS_INTERPRETATION_MULTIBAND ||
                                  (image.Type() == VIPS_INTERPRETATION_CMYK && image.Bands() >= 5);
        if (multichannel && !proofsAsItIs(image))
            image = _toSpace(image, kRgbSpace, kSrgb, kRelative, 0, params.engine);
        // With black point on, the flags are 0x40 | 0x01 = 0x41. With both proof switches on, the
        // separate proofing word is 0x02 | 0x04 = 0x06.
        const unsigned long flags = kTransformFlags | (params.blackPoint ? kBlackPointFlag : 0);
        const unsigned long proofing =
            (params.whiteProof ? kWhiteProofFlag : 0) | (params.blackProof ? kBlackProofFlag : 0);
        // _toSpace reports its failures with an empty image instead of an exception, so the result
        // has to be checked before it is proofed.
        if (!image.isValid())
            throw NRipCMMProofingTransformException("ToSpace failed");
        return image.qelProofingCMM(params.proofingProfile.c_str(), params.outputProfile.c_str(),
                                    params.intent, flags, proofing, 0.0);
    });
    _postLink(result);
    return result;
}

// The unnamed parameters are not read: colour conversions here go to "@sRGB" with relative intent
// through toSrgb.
QelVImage NRipCMMProofingTransform::_toSpace(const QelVImage& input, int32_t, const std::string&, int32_t,
                                             unsigned long flags, int32_t engine)
{
    try {
        NRipBaseObject* owner = ripowner::Owner(*this);
        if (!owner)
            throw NRipCMMProofingTransformException("ToSpace without an owner");
        QelVImage image(input);
        NDataContainerArray inkSet;
        const bool hasInkSet = owner->OutputInkSet(inkSet) != 0;
        // The tag chooses the route below. With an ink set, a five-band CMYK image becomes
        // multiband and is composed from its inks; without one it keeps its CMYK tag and goes
        // straight to toSrgb.
        if (image.Type() == VIPS_INTERPRETATION_CMYK && image.Bands() >= 5 && hasInkSet)
            image = NRipImageTags::Retagged(image, VIPS_INTERPRETATION_MULTIBAND);
        if (isColourImage(image.Type()))
            return toSrgb(image, flags, engine);
        if (image.Type() != VIPS_INTERPRETATION_MULTIBAND)
            return image;

        // Declared outside the branch that fills it, because inks may point to it until the
        // sampler data is made.
        NDataContainerArray generated;
        const NDataContainerArray* inks = &inkSet;
        // A filled ink set from the owner comes first. Otherwise the image's own channel records
        // are used, with a default colour for each one that gave none, and an image without
        // records gets default colours for all output channels.
        if (inkSet.empty()) {
            const int channels = owner->OutputChannels();
            std::vector<std::string> colours;
            if (channelColours(image, channels, colours)) {
                for (size_t i = 0; i < colours.size(); ++i)
                    addInk(generated, int(i), colours[i].empty() ? defaultColour(int(i)) : colours[i]);
            } else {
                for (int i = 0; i < channels; ++i)
                    addInk(generated, i, defaultColour(i));
            }
            inks = &generated;
        }
        std::unique_ptr<NDataContainer> colorations(NRipUtils::_createColorSamplerData(*inks));
        if (!colorations)
            throw NRipCMMProofingTransformException("No inks to proof");
        const std::string text = colorations->GetAsString(uint64_t(-1));
        QelVImage composite = image.qelColoration(text.c_str(), 0, 1, kCompositeBits, engine);
        // A page of 1, 2 or 4 bits holds 8-bit samples until it is written
        // as levels: its composite is proofed at 8 bits.
        const int pageBits = owner->OutputBPC();
        // Pages of 1, 2 and 4 bits become 8 here, while 8 and 16 stay as they are.
        const int outputBits = pageBits > 0 && pageBits < 8 ? 8 : pageBits;
        const int bits = composite.Bbits();
        const auto format = composite.BandFmt();
        // The empty branches keep the composite as it is: the depth already fits, or 8-bit samples
        // serve a 16-bit output. Only 16-bit samples for an 8-bit output are reduced, and other
        // pairs, such as float samples of another depth, end in the exception.
        if (bits == outputBits) {
        } else if ((format == vips::VImage::FMTUCHAR || format == vips::VImage::FMTCHAR) &&
                   outputBits == 16) {
        } else if ((format == vips::VImage::FMTUSHORT || format == vips::VImage::FMTSHORT) &&
                   outputBits == 8) {
            composite = composite.qelBpc(8);
        } else {
            throw NRipCMMProofingTransformException("ToSpace depth error");
        }
        return toSrgb(composite, 0, 0);
    } catch (const std::exception& e) {
        // NException errors are handled as they are and vips errors are wrapped in a
        // QelVipsException first; other standard exceptions are only logged. None of them is
        // thrown on, and control falls through to the empty image at the end.
        if (const auto* family = dynamic_cast<const NException*>(&e))
            NErrorHandler::handle(*family);
        else if (const auto* library = dynamic_cast<const vips::VError*>(&e))
            NErrorHandler::handle(QelVipsException(library->what(), QelVipsException::eCode));
        NLogMessage log("NRipCMMProofingTransform", __LINE__, "_toSpace", "ERROR");
        log.messageSave("%s", e.what());
    } catch (...) {
        NErrorHandler::handle();
        NLogMessage log("NRipCMMProofingTransform", __LINE__, "_toSpace", "ERROR");
        log.messageSave("%s", "Unknown");
    }
    return QelVImage();
}
