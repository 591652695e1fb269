// The automatic separation of the run's document (the commands Automatic
// and Manual of the separation list).
#include "CVaricompRun.h"

#include "CAutoSeparationLayers.h"
#include "CColorIndexed.h"
#include "CSeparation.h"

#include <qelsdk/PIUSuites.h>

#include <algorithm>

// Gives null, not an exception, when the separation, the memory object or the host's channel ports
// suite is absent, so the caller must test the result. The search receives bare pointers from
// get(), so the run still owns the separation, the memory object and the colour list.
std::unique_ptr<CAutoSeparation> CVaricompRun::NewAutoSeparation(const CAutoSeparation::TTexts& texts)
{
    if (!mSeparation || !mMemory || !sPSChannelPorts.get())
        return nullptr;
    TAutoSeparationPalette palette;
    if (mIndexed) {
        // A list of 300 colours gives a palette of its first 256.
        palette.count = std::min(mIndexed->CountItems(), 256);
        for (int i = 0; i < palette.count; ++i) {
            uint8_t c[4] = {};
            mIndexed->GetEntry(i)->GetColorBase(c);
            palette.red[i] = c[0];
            palette.green[i] = c[1];
            palette.blue[i] = c[2];
        }
    }
    auto search = std::make_unique<CAutoSeparationLayers>(
        mSeparation.get(), texts, mHistogram, palette, int64_t(mDocumentInfo.width), int64_t(mDocumentInfo.height),
        const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()), mMemory.get(), mChannelMap, mRapport, mRepeat);
    search->SetColorPaletteContainer(mIndexed.get());
    return search;
}
