// What the main dialog works with besides the separation and the chains:
// the undo lists of the separation and of the two indexed-colour lists, the
// two previews with their eyedroppers, and the fillers of the list rows.
// They point into the run's model and layers, so they go before them.
#include "CVaricompRun.h"

#include "CColorIndexed.h"
#include "CLayoutFillFromSeparation.h"
#include "CPIEyedropperComponent.h"
#include "CPILayerReader.h"
#include "CPILayerVaricomp.h"
#include "CPIPreviewComponentCTNR.h"
#include "CSeparationMarked.h"

void CVaricompRun::_makeUndoLists()
{
    mSeparationUndo = std::make_unique<CSeparationMarked>(mSeparation.get());
    mIndexed = std::make_unique<CColorIndexed>(mMemory.get());
    mIndexedIntensity = std::make_unique<CColorIndexed>(mMemory.get());
    mIndexedUndo[0] = std::make_unique<CColorIndexedMarked>(mIndexed.get());
    mIndexedUndo[1] = std::make_unique<CColorIndexedMarked>(mIndexedIntensity.get());
}

void CVaricompRun::_makePreviews()
{
    for (int p = 0; p < 2; ++p) {
        mPreviews[p] = std::make_unique<CPIPreviewComponentCTNR>(mMemory.get());
        auto& onReader = mDroppers[2 * p];
        auto& onSeparation = mDroppers[2 * p + 1];
        onReader = std::make_unique<CPIEyedropperComponent>(mMemory.get());
        onReader->SetLayerFilter(mReader.get());
        for (const auto& m : kReaderDropperMessages)
            onReader->ChangeMessage(m[0], m[1]);
        onSeparation = std::make_unique<CPIEyedropperComponent>(mMemory.get());
        onSeparation->SetLayerFilter(mSepLayer.get());
        for (const auto& m : kSeparationDropperMessages)
            onSeparation->ChangeMessage(m[0], m[1]);
        for (auto* dropper : {onReader.get(), onSeparation.get()})
            if (mPreviews[p]->AddComponent(dropper, 0, 1) < 0)
                throw int32_t(-108);
    }
}

void CVaricompRun::_makeFillers()
{
    mFillers[0] = std::make_unique<CLayoutFillFromSeparation>(mSeparation.get());
    mFillers[1] = std::make_unique<CLayoutFillFromSepItem>();
    mFillers[2] = std::make_unique<CLayoutFillFromColorIndexedList>(mIndexed.get());
    mFillers[3] = std::make_unique<CLayoutFillFromColorIndexedIntensityList>(mIndexedIntensity.get());
}

void CVaricompRun::_releaseDialogParts()
{
    for (auto& filler : mFillers)
        filler.reset();
    // The containers before the components they list.
    for (auto& preview : mPreviews)
        preview.reset();
    for (auto& dropper : mDroppers)
        dropper.reset();
    mSeparationUndo.reset();
    for (auto& undo : mIndexedUndo)
        undo.reset();
}
