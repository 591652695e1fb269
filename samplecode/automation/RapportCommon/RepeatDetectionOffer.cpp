/*
 * Runs the repeat detection on a copy of the tile and lets the user decide through the callbacks.
 * The tile ends either as the accepted detection or reset for the document; its earlier values do
 * not survive.
 */
#include "RepeatDetectionOffer.h"

#include "ExecuteRapportDetection.h"
#include "RapportDialog.h"
#include "RapportTexts.h"
#include "TDocumentInfo.h"
#include "qelRapport.h"

#include "qelsdk/PIUSuites.h"

namespace rapportcommon {

// The result holds the address of the channel map, not a copy, so the map must outlive it.
TDetectedDocument DetectedDocument(const TDocumentInfo& info, int32_t limit, const qelTypes::TChannelMap& map,
                                   CMemoryController* memory)
{
    return {int32_t(info.width), int32_t(info.height), info.depth, limit, &map, memory};
}

void OfferDetectedRepeat(qelTypes::TVRapportInfo& tile, const TDetectedDocument& document,
                         const std::function<std::string(int32_t)>& text,
                         const std::function<bool(int32_t id, const std::string& question)>& ask,
                         const std::function<void(int32_t id, const std::string& message)>& tell)
{
    qelTypes::TVRapportInfo detected = tile;
    double score = 0;
    // Without memory or a channel map the detection is not run, and the non-zero code leads to the
    // same message as a failed detection.
    const int16_t found =
        document.memory && document.map
            ? ExecuteRapportDetection(&detected, &score, document.width, document.height, document.limit,
                                      *document.map, document.map->mode, document.depth,
                                      const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()), document.memory)
            : int16_t(-108);
    bool taken = false;
    // Success with a score of 0 counts as nothing found. The score is a share of one: 0.875 is
    // passed to the question as 87.5 percent.
    if (found == 0 && score > 0) {
        char fraction[64] = {};
        RapportDialog::SeFraction(fraction, sizeof fraction, detected.dropNumerator, detected.dropDenominator);
        const std::string direction = text(detected.horizontal ? 17015 : 17016);
        // The format is a translation: used only in its checked form.
        const std::string question = rapporttexts::DetectionQuestion(text(16100), fraction, direction, score * 100);
        taken = ask(16100, question);
    } else {
        tell(16101, text(16101));
    }
    // A refusal and a failed detection end alike, in the reset.
    if (taken)
        tile = detected;
    else
        qelRapp_ResetVRapport(&tile, document.width, document.height, document.limit);
}

} // namespace rapportcommon
