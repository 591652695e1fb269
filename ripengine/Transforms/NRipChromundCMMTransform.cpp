/*
 * Converts an image with qelLibChromundCMM, driven by a settings file and a variables file.
 * _refactor must run first: it leaves a path for each file in the refactored data, whether the
 * ticket gave the file itself or a source ID. _link then opens both files, picks the number of
 * colour bands from the input's interpretation and lets ripchromund::WithExtraBands carry any
 * further bands past the engine.
 */
#include "NRipChromundCMMTransform.h"

#include "NErrorHandler.h"
#include "NPath.h"
#include "NRipChromundTransform.h"
#include "NRipLinkGuard.h"
#include "NRipTicketFile.h"
#include "NRipTransformManager.h"
#include "QelLoadFile.h"
#include "QelRipEngineExceptions.h"

#include <vips/vips.h>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

// Not required: a ticket may name the files by source IDs instead, which
// refactoring turns into these attributes (and fails without either).
const NRipValidationManager kTable[] = {
    {"ChromundCMM", "ChromundCMMSettings",
     NRipValidator::kFlagCommon | NRipValidator::kFlagNotEmpty | NRipValidator::kFlagFileExists, NFile(),
     kRange},
    {"ChromundCMM", "ChromundCMMVariables",
     NRipValidator::kFlagCommon | NRipValidator::kFlagNotEmpty | NRipValidator::kFlagFileExists, NFile(),
     kRange},
    {},
};

constexpr int kCmykBands = 4;
constexpr int kRgbBands = 3;

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipChromundCMMTransform, NRipTransform, "ChromundCMM", kTable)

int32_t NRipChromundCMMTransform::_refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    if (NRipTransform::_refactor(flags, resolvers) != 0)
        return -1;
    // The manager is required even when both files are named directly, since this test comes
    // before any attribute is looked at.
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    if (!manager)
        return -1;
    // A file named directly wins over its ID, which is looked up only when the file attribute is
    // missing. Either way the resulting path is written back under the same key, where _link reads
    // it.
    const auto resolve = [&](const char* key, const char* idKey, const char* missing) {
        NString value;
        if (AttributeForKey(key, value, kRefactored)) {
            // Read against the ticket's folder, and judged as every file
            // the ticket names is.
            _getById(kRefactored)
                ->SetAttributeForKey(
                    kElementName, key,
                    NRipTicketFile::ResolveAllowed(this, value).Data(NString::kEncodingUTF8));
            return;
        }
        NString id;
        if (!AttributeForKey(idKey, id, kRefactored))
            throw NRipChromundCMMTransformException(missing);
        NPath path;
        if (!manager->GetSourceURLbyID(id, path))
            throw NRipChromundCMMTransformException(
                NString::StringWithFormat("Invalid ID %s", id.Data(NString::kEncodingUTF8).c_str()));
        _getById(kRefactored)->SetAttributeForKey(kElementName, key, path.Data(NString::kEncodingUTF8));
    };
    resolve("ChromundCMMSettings", "ChromundCMMSettingsID", "Empty settings file");
    resolve("ChromundCMMVariables", "ChromundCMMVariablesID", "Empty variables file");
    return 0;
}

QelVImage NRipChromundCMMTransform::_link(const QelVImage& input)
{
    _preLink(input);
    // Thrown before riplink::Guarded is entered, so its marker handling does not apply and
    // _postLink is not reached.
    if (!_getById(kRefactored))
        throw -1;
    NString settingsText, variablesText;
    AttributeForKey("ChromundCMMSettings", settingsText, kRefactored);
    AttributeForKey("ChromundCMMVariables", variablesText, kRefactored);
    const QelVImage result = riplink::Guarded(riplink::kPassMarker, [&] {
        // The engine reads both files whenever it builds a transform: it is
        // given their descriptors, held open as long as its image lives.
        const NRipTicketFile::TFile settings = NRipTicketFile::Open(this, NPath(settingsText), settingsText);
        const NRipTicketFile::TFile variables =
            NRipTicketFile::Open(this, NPath(variablesText), variablesText);
        // Runs on the colour bands only. Each image it makes shares ownership of both open files,
        // because the descriptor paths given to the engine work only while the descriptors are
        // open, and that can be after this method has returned.
        const auto engine = [&](QelVImage colour) {
            QelVImage separated = colour.qelLibChromundCMM(settings->DescriptorPath().c_str(),
                                                           variables->DescriptorPath().c_str());
            qelvips::HoldOpen(separated.image(), settings);
            qelvips::HoldOpen(separated.image(), variables);
            return separated;
        };
        const int space = input.Type();
        // The files are already open at this point, so a multiband input also goes through
        // NRipTicketFile::Open although the engine is not run on it.
        if (space == VIPS_INTERPRETATION_MULTIBAND)
            return input;
        // With six CMYK bands, 0 to 3 go through the engine and 4 and 5 are joined behind its
        // output.
        if (space == VIPS_INTERPRETATION_CMYK)
            return ripchromund::WithExtraBands(input, kCmykBands, engine);
        if (ripchromund::IsRgb(space))
            return ripchromund::WithExtraBands(input, kRgbBands, engine);
        throw NRipChromundCMMTransformException("Invalid space");
    });
    _postLink(result);
    return result;
}
