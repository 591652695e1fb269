/*
 * Reads the settings and colours of the element into a VLRSOptions, runs the image engine's
 * separation with them and returns the image that belongs to the outcome. _refactor must succeed
 * first: it fills _options and moves _state to prepared, and _link throws while _state is still
 * none. The first link runs qelVlrs and stores its return code in _state, which then picks the
 * result for that link and decides whether later links run the operation again. _profile holds the
 * handle such a run may return, and _closeProfile is the one place that releases it.
 */
#include "NRipVlrsTransform.h"

#include "NErrorHandler.h"
#include "NRipImageTags.h"
#include "NRipLinkGuard.h"
#include "NRipObject.h"
#include "NRipTicketFile.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"

#include <vips/vips.h>

#include <cstdlib>
#include <memory>
#include <strings.h>

namespace {

// Upper bound for the numbers in "enabledMixIDs"; it has to agree with the length of ColorInput's
// enabledMixIDs array, because readColor checks against this constant before writing.
constexpr int kMixFlags = 56;
constexpr int kWorkingBits = 8;
constexpr int kColourBands = 3;
constexpr int kDeviceLinkIntent = 2;

// One accepted spelling and its number; several spellings may share a number, as "add" and
// "addition" do.
struct TWord {
    const char* text;
    int value;
};

// The value of the first word equal to the text without case, else `other`.
int wordValue(const NString& text, std::initializer_list<TWord> words, int other)
{
    const std::string value = text.Data(NString::kEncodingUTF8);
    for (const TWord& word : words)
        if (strcasecmp(value.c_str(), word.text) == 0)
            return word.value;
    return other;
}

// Takes the number at the start of the text: "12px" gives 12, and text without leading digits
// gives 0. A present but unreadable "colorID" therefore becomes 0, not the -1 that marks an absent
// one.
int leadingInteger(const std::string& text)
{
    return int(std::strtol(text.c_str(), nullptr, 10));
}

// One "color" child, starting from the record's tolerance and fuzziness.
ColorInput readColor(NDataContainer& element, const VLRSOptions& options)
{
    // The defaults come first and each attribute found replaces its own. The options must already
    // hold their final maxDeltaE and Fuzziness, since both are copied here.
    ColorInput color;
    color.group = 0;
    color.colorID = -1;
    std::fill(std::begin(color.enabledMixIDs), std::end(color.enabledMixIDs), 1);
    color.tolerance = options.maxDeltaE;
    color.Fuzziness = options.Fuzziness;
    std::string text;
    if (element.GetMainAttributeByName("gradientSteps", text))
        color.gradientSteps = leadingInteger(text);
    if (element.GetMainAttributeByName("group", text))
        color.group = leadingInteger(text);
    if (element.GetMainAttributeByName("colorID", text))
        color.colorID = leadingInteger(text);
    if (element.GetMainAttributeByName("tolerance", text))
        color.tolerance = NString::DoubleValue(text);
    if (element.GetMainAttributeByName("Fuzziness", text))
        color.Fuzziness = NString::DoubleValue(text);
    // A list of numbers turns the default round, from every mix enabled to just the listed ones:
    // with 0 and 3, flags 0 and 3 are 1 and the rest 0. Text without numbers leaves all flags at
    // 1, and a repeated number changes nothing.
    if (element.GetMainAttributeByName("enabledMixIDs", text) && !text.empty()) {
        const std::vector<int32_t> ids = NString(text, NString::kEncodingUTF8).FilterIntValues();
        if (!ids.empty()) {
            std::fill(std::begin(color.enabledMixIDs), std::end(color.enabledMixIDs), 0);
            for (const int32_t id : ids) {
                // The bound is tested before the write, so 55 is accepted while 56 and -1 end the
                // preparation.
                if (id < 0 || id >= kMixFlags)
                    throw QelInvalidArgumentException("EnabledMixID value exceeds maximum range.");
                color.enabledMixIDs[id] = 1;
            }
        }
    }
    if (element.GetMainAttributeByName("RGB", text)) {
        // From "200,20,40@0;255,255,255@255" the colour is read out of "200,20,40", the part
        // before the first "@". Without an "@" the whole text is used, because find then returns
        // npos. The gradient keeps the full text.
        const std::string values = text.substr(0, text.find('@'));
        NString(values, NString::kEncodingUTF8).FilterColorValue(color.rgb, kColourBands);
        color.gradient = text;
    }
    return color;
}

// The files the operation would write where the ticket says: the device
// link (in its ICC mode), the three CGATS files and the images of the colour
// combinations. A job that reads under a source handler writes none of them:
// whoever wrote its ticket would choose a file of the user's to replace.
void refuseTicketWrites(const NBaseObject* transform, const VLRSOptions& options)
{
    if (!NRipTicketFile::Confined(transform))
        return;
    // The ICC path counts only when exportICCSegmentsSize is not 0; otherwise its entry is null
    // and the loop passes over it. The two prefixes count whenever they are not empty.
    const std::pair<const char*, const std::string*> files[] = {
        {"exportICCFilePath", options.exportICCSegmentsSize != 0 ? &options.exportICCFilePath : nullptr},
        {"exportCGATSPathPrefix", &options.exportCGATSPathPrefix},
        {"exportCombinationImagesPathPrefix", &options.exportCombinationImagesPathPrefix}};
    for (const auto& [key, value] : files)
        if (value && !value->empty())
            throw NRipVlrsTransformException(std::string("Refused: ") + key + " names a file to write (" +
                                             *value +
                                             "); a job whose sources are confined writes only the outputs "
                                             "it is given");
}

} // namespace

NIMPLEMENT_DYNAMIC(NRipVlrsTransform, NRipTransform)
const char* const NRipVlrsTransform::kElementName = "Vlrs";
NRipVlrsTransform::NRipVlrsTransform() : NRipTransform(kElementName, nullptr, nullptr) {}
NRipVlrsTransform::NRipVlrsTransform(const std::string& name, NBaseObject* parent)
    : NRipTransform(name, parent, nullptr)
{
}
NRipVlrsTransform::NRipVlrsTransform(const std::string& name, NBaseObject* parent,
                                     const NRipValidationManager* table)
    : NRipTransform(name, parent, table)
{
}

NRipVlrsTransform::~NRipVlrsTransform()
{
    _closeProfile();
}

// Leaves _options, _state and _profile of this object alone. Copying the handle would give it two
// owners, and both destructors would close it.
void NRipVlrsTransform::Clone(NRipBaseObject& other)
{
    NRipTransform::Clone(other);
}

// Clone takes a non-const reference, hence the cast; other is the source here and this object the
// target.
NRipVlrsTransform& NRipVlrsTransform::operator=(const NRipVlrsTransform& other)
{
    if (&other != this)
        Clone(const_cast<NRipVlrsTransform&>(other));
    return *this;
}

int32_t NRipVlrsTransform::Link(const QelVImage& input, QelVImage& output)
{
    return _linkWith(input, output);
}

// Clearing the member makes a repeated call harmless, which matters as the destructor, _refactor
// and _link all call it.
void NRipVlrsTransform::_closeProfile()
{
    if (_profile)
        qelCMM_CloseProfile(&_profile);
    _profile = nullptr;
}

// Works on a local VLRSOptions, so a throw halfway leaves _options as it was.
VLRSOptions NRipVlrsTransform::_readOptions()
{
    NDataContainer* data = _getById(kRefactored);
    // Throws a plain int, which a handler for std::exception does not catch.
    if (!data)
        throw -1;
    VLRSOptions options;
    // The three helpers write a field only when the attribute is found, so an absent one keeps the
    // default of VLRSOptions.
    const auto integer = [&](const char* key, int& field) {
        int32_t value = 0;
        if (AttributeForKey(key, &value, kRefactored))
            field = value;
    };
    const auto real = [&](const char* key, double& field) {
        double value = 0;
        if (AttributeForKey(key, &value, kRefactored))
            field = value;
    };
    const auto text = [&](const char* key, std::string& field) {
        NString value;
        if (AttributeForKey(key, value, kRefactored))
            field = value.Data(NString::kEncodingUTF8);
    };
    integer("exportDeltaEChannel", options.exportDeltaEChannel);
    integer("maxGradientSteps", options.maxGradientSteps);
    integer("max2ColorSteps", options.max2ColorSteps);
    integer("max3ColorSteps", options.max3ColorSteps);
    real("minDelta2ColorCombinations", options.minDelta2ColorCombinations);
    real("minDelta3ColorCombinations", options.minDelta3ColorCombinations);
    integer("exportRGB", options.exportRGB);
    real("maxDeltaE", options.maxDeltaE);
    real("targetDeltaE", options.targetDeltaE);
    integer("infoX", options.infoX);
    integer("infoY", options.infoY);
    integer("showStats", options.showStats);
    integer("showHistogram", options.showHistogram);
    integer("cacheBitMask", options.cacheBitMask);
    // Read after "maxDeltaE", so it wins when both are given.
    real("tolerance", options.maxDeltaE);
    real("Fuzziness", options.Fuzziness);
    NString word;
    AttributeForKey("deltaE", word, kRefactored);
    // Unlike the helpers above, the word settings are assigned in every case: an absent or unknown
    // word gives the last argument, here 6. "LAB" gives 2, as case is ignored.
    options.deltaE = wordValue(
        word, {{"sumRGBs", 0}, {"powRGBs", 1}, {"lab", 2}, {"labCIE94", 3}, {"labCMC", 4}, {"labCIE2000", 5}},
        6);
    // Emptied before each lookup, so that an absent attribute cannot be matched against the word
    // of the one before.
    word = NString();
    AttributeForKey("enabledOptimizations", word, kRefactored);
    options.enabledOptimizations = wordValue(word,
                                             {{"none", 0},
                                              {"0", 0},
                                              {"FinishLineOnDeltaIncrement", 1},
                                              {"1", 1},
                                              {"BFSSearch", 2},
                                              {"2", 2},
                                              {"BFSSearch_improved", 3},
                                              {"3", 3}},
                                             2);
    word = NString();
    AttributeForKey("colorOperation", word, kRefactored);
    options.colorOperation = wordValue(
        word, {{"add", 1}, {"addition", 1}, {"mul", 0}, {"multiply", 0}, {"avg", 2}, {"average", 2}}, 3);
    word = NString();
    AttributeForKey("substractSeparationsFromRGB", word, kRefactored);
    options.substractSeparationsFromRGB =
        wordValue(word, {{"none", 0}, {"0", 0}, {"DivideRGB", 1}, {"1", 1}, {"RemoveRGB", 2}, {"2", 2}}, 0);
    text("exportCombinationImagesPathPrefix", options.exportCombinationImagesPathPrefix);
    integer("exportCGATSGridSize", options.exportCGATSGridSize);
    text("exportCGATSPathPrefix", options.exportCGATSPathPrefix);
    integer("exportICCSegmentsSize", options.exportICCSegmentsSize);
    text("exportICCFilePath", options.exportICCFilePath);

    NDataContainerArray children;
    data->GetObjectsForKey(data->GetMainKey(), children);
    // Comes last because readColor copies tolerance and fuzziness from the finished options.
    // Children are inserted in document order, and those with other keys are skipped.
    for (NDataContainer* child : children)
        if (strcasecmp(child->GetMainKey().c_str(), "color") == 0)
            options.insert_color(readColor(*child, options));
    return options;
}

// State and profile are reset before anything can throw, and the new options and the prepared
// state are stored only after every check has passed. A preparation that fails on the way thus
// leaves _state at none, whatever an earlier one had reached.
int32_t NRipVlrsTransform::_refactor(uint64_t, NRipBasePtrArray*)
{
    // A new preparation starts from nothing: no profile of an earlier run.
    _state = kStateNone;
    _closeProfile();
    VLRSOptions options = _readOptions();
    refuseTicketWrites(this, options);
    // The owner is found two steps up, transform to manager to object; if either has another type
    // the result is -1.
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    if (!manager)
        return -1;
    auto* owner = dynamic_cast<NRipObject*>(manager->GetParent());
    if (!owner)
        return -1;
    // Prepares the source ahead of the link, so that its errors surface now.
    NString sourceId;
    owner->AttributeForKey("SourceID", sourceId, kRefactored);
    QelVImage source;
    owner->SourceImagebyID(sourceId, source, nullptr);
    _options = std::move(options);
    _state = kStatePrepared;
    return 0;
}

QelVImage NRipVlrsTransform::_deviceLink(const QelVImage& working)
{
    const void* address = nullptr;
    uint64_t size = 0;
    int32_t space = 0;
    // These two results need no test of their own: address and size start at null and 0, so a
    // query that fills nothing in ends at the check below. An unknown space is tolerated and
    // passed on as 0.
    qelCMM_GetProfileInformation(_profile, qelCMM_InfoDataAddress, &address, sizeof address);
    qelCMM_GetProfileInformation(_profile, qelCMM_InfoDataSize, &size, sizeof size);
    if (qelCMM_GetProfileInformation(_profile, qelCMM_InfoSpace, &space, sizeof space) != 0)
        space = 0;
    if (!address || size == 0)
        throw NRipVlrsTransformException("error");
    // The profile's bytes are passed on without a copy here, so _profile must stay open during the
    // conversion. The cast is there because the parameter type is not const.
    char* buffers[] = {static_cast<char*>(const_cast<void*>(address))};
    unsigned long sizes[] = {(unsigned long)size};
    int intents[] = {kDeviceLinkIntent};
    int spaces[] = {space};
    QelVImage source(working);
    QelVImage result = source.qelProfilesCMM(buffers, sizes, intents, spaces, 1, 0, 0.0, 0);
    // With exportRGB set the result is tagged as RGB to match its sample format: RGB16 for
    // unsigned 16-bit samples, plain RGB otherwise.
    if (_options.exportRGB != 0)
        result = NRipImageTags::Retagged(result, result.BandFmt() == vips::VImage::FMTUSHORT
                                                     ? VIPS_INTERPRETATION_RGB16
                                                     : VIPS_INTERPRETATION_RGB);
    return result;
}

// Depth, colour space and band count are dealt with ahead of the state, so an unsuitable input is
// refused even when the answer would be the fixed white image.
QelVImage NRipVlrsTransform::_link(const QelVImage& input)
{
    _preLink(input);
    const QelVImage result = riplink::Guarded(riplink::kPassMarker, [&] {
        QelVImage working(input);
        if (working.Bbits() != kWorkingBits)
            working = working.qelBpc(kWorkingBits);
        // Looks at the input and not at the converted copy: an image tagged RGB16 is refused
        // although the working copy has 8 bits by now.
        const int space = input.Type();
        if (space != VIPS_INTERPRETATION_RGB && space != VIPS_INTERPRETATION_sRGB)
            throw NRipVlrsTransformException("Invalid color space");
        if (working.Bands() > kColourBands)
            working = working.extract_bands(0, kColourBands);
        QelVImage separated;
        // The operation runs only in the prepared state. If qelVlrs throws, _state is not assigned
        // and the next link tries again; if it returns 0, links throw "error" until a new
        // preparation.
        if (_state == kStatePrepared) {
            const std::pair<int, void*> run = working.qelVlrs(&_options, separated);
            _state = run.first;
            if (run.second) {
                // Only a device-link run hands a profile back; one of an
                // earlier run would be the same transform's, never two.
                _closeProfile();
                _profile = run.second;
            }
        }
        switch (_state) {
        case kStateNone:
            throw NRipVlrsTransformException("error");
        case kStatePrepared:
            return separated;
        case kStateInformation:
            return working.qelWhiteRgb(1, 1, 1, 1.0, 1.0, kWorkingBits);
        // Applies to the run that produced the profile as well, since _state has just been
        // updated: that first link already converts its input through the new profile.
        case kStateDeviceLink:
            return _deviceLink(working);
        default:
            return separated;
        }
    });
    _postLink(result);
    return result;
}
