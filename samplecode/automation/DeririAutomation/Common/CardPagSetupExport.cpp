// The card page setup's export: the export mode popup, the Generate button,
// the timed local export (a document per card, kept open or saved as PSD or
// PSB and closed) and the job tickets for the RIP.
//
// Each card renders twice through the dialog's filter container: the
// colorations pass into a new document under one history step, then the
// samples pass into a new layer under a second. A document of the export
// name already open is replaced only when the user agrees (question
// 16015). A card that fails closes the document being made and ends the
// run with its code; the dialog, the preview and the status items are
// given back whatever the outcome.

#include "CardPagSetupDialog.h"

#include "CCardColorations.h"
#include "CPILayerCard.h"
#include "CPILayerFilterCTNR.h"
#include "ColorationsVerify.h"
#include "PSDocumentInfo.h"
#include "PagSetupExportModePopup.h"
#include "PagSetupExportNames.h"
#include "PagSetupExportRun.h"
#include "PagSetupExportSteps.h"
#include "PopupPanes.h"
#include "PreviewGroups.h"
#include "PreviewPane.h"
#include "ProgressBarPane.h"
#include "UCard.h"
#include "UPopupMenu.h"
#include "UStdAlerts.h"
#include "qelADMList.h"

#include <qelsdk/PIUSuites.h>

#include <wx/control.h>
#include <wx/dialog.h>


namespace {

namespace Names = UPagSetupExportNames;
namespace ModePopup = UPagSetupExportModePopup;
namespace Run = UPagSetupExportRun;
using namespace UPagSetupExportSteps;

constexpr long kExportNameItem = 12, kExportModeItem = 30, kProgressItem = 35;
const char* const kHistoryName = "Coloration";

} // namespace

// When the popup item is missing, the method leaves before touching mExportMode or the pane, so
// both keep what they had. Otherwise the entry that Fill returns becomes the current mode and is
// also the one the new pane starts on.
void CardPagSetupDialog::fillExportModes()
{
    wxControl* popup = Item(kExportModeItem);
    if (!popup)
        return;
    mExportMode = ModePopup::Fill(mItems, popup, [this](long id) { return String(id); }, mSchemes);
    mExportModePopup = std::make_unique<PopupPane>(mItems, popup, mExportMode);
}

void CardPagSetupDialog::storeExportMode()
{
    ModePopup::Store(mExportMode, mSchemes);
}

void CardPagSetupDialog::selectExportMode(int32_t index)
{
    ModePopup::Select(mItems, Item(kExportModeItem), index);
}

void CardPagSetupDialog::enableEntry(int32_t index, bool enable)
{
    ModePopup::EnableEntry(mItems, Item(kExportModeItem), index, enable);
}

// In multiple mode the later cards are not on screen, so a non-zero result from the check of all
// of them puts question 16044 first, and an answer other than 1 starts nothing. Run::Start gets
// both ways out: the local export, which goes through the timer and reaches DoColoration later,
// and the job tickets, which take the number of a scheme.
void CardPagSetupDialog::Generate()
{
    if (mMultiple && VerifyAllSpaceAndProfile() != 0 &&
        AlertQuestionStrRes(Plugin(), 16044, GetDialogRef()) != 1)
        return;
    Run::Start(mExportMode, mSaveToDisk, mSaveFolder, Plugin(), GetDialogRef(), [this] { ExportDataStartTimer(0); },
               [this](int32_t scheme) { ExportJobs(scheme); });
}

// The run is handed over as steps: start, export, close the document on failure, finish. The
// finish step drops FinishColoration's result, so the code returned here is that of the run and
// not of the clean-up.
int32_t CardPagSetupDialog::DoColoration(unsigned char print)
{
    const int32_t r =
        Run::Run([this] { return StartColoration(); }, [this, print] { return ExportColoration(print); },
                 Run::UnlessStopped([this] { closeExportDocument(); }), [this] { FinishColoration(); },
                 Plugin(), 16001, GetDialogRef());
    // This has to follow the run, because nextCard has moved the card on through the selection and
    // the preview would otherwise stay on the last card exported.
    showFirstCard();
    return r;
}

bool CardPagSetupDialog::nextCard(int32_t& next)
{
    // A card that takes no slot cannot advance through the selection: the
    // run ends after it.
    if (!mMultiple || mSlotsPerCard <= 0 || next >= selectedCount())
        return false;
    // The position goes in by reference and comes back advanced. With 10 colorations selected and
    // 4 slots, the first card shows positions 0 to 3, later calls start at 4 and 8, and the call
    // after those finds nothing left and returns false.
    UpdateCardColorations(next);
    return true;
}

void CardPagSetupDialog::showFirstCard()
{
    // Filling from position 0 also yields the slot count again, which the next run uses as its
    // starting position.
    if (mMultiple) {
        int32_t position = 0;
        mSlotsPerCard = UpdateCardColorations(position);
    }
    if (wxControl* edit = Item(kExportNameItem))
        mItems.SetText(edit, mExportName.c_str());
    InvalidatePreview();
}

void CardPagSetupDialog::closeExportDocument()
{
    CloseExportDocument(mExportDocumentIndex);
}

int32_t CardPagSetupDialog::StartColoration()
{
    return StartLocalExport(*mCard, *mFilterContainer, mPreviewGroup.get(), kProgressItem, mExporting, mExportView,
                            mExportDocumentIndex, mDocumentIndex);
}

int32_t CardPagSetupDialog::FinishColoration()
{
    const int32_t selected = FinishLocalExport(*mCard, *mFilterContainer, mPreviewGroup.get(), kProgressItem,
                                               mExporting, mExportView, mDocumentIndex, true);
    // The mode controls are brought up to date after the export state has been wound down, since
    // they are refreshed from the dialog's state as it then stands.
    UpdateExportModeInterface();
    return selected;
}

// The print flag is ignored here. The structure holds pointers to members and lambdas that capture
// this frame, so it is good just for the length of the ExportDocuments call and must not be kept.
int32_t CardPagSetupDialog::ExportColoration(unsigned char)
{
    Run::TDocuments run;
    run.filters = mFilterContainer.get();
    run.card = mCard.get();
    run.layer = mCardLayer.get();
    run.pane = mPreviewGroup ? mPreviewGroup->GetPreviewPane() : nullptr;
    // The view and the indexes are shared by address. The history steps get no arguments but the
    // dialog, and writePixels finds its port through mExportView, so the run and the steps have to
    // look at the same variable.
    run.view = &mExportView;
    run.exportIndex = &mExportDocumentIndex;
    run.source = &mDocumentIndex;
    run.sourceTitle = mDocumentTitle;
    run.plugin = Plugin();
    run.parent = GetDialogRef();
    // The cast drops the fraction, so a width of 2480.3 pixels becomes 2480. writePixels cuts the
    // same values in the same way, which keeps the written rectangle equal to the document's size;
    // change both together.
    run.width = int32_t(cardPixelWidth());
    run.height = int32_t(cardPixelHeight());
    run.resolution = mDocumentInfo->resolution;
    run.depth = mOutputDepth;
    run.samples = true;
    run.saveToDisk = mSaveToDisk;
    run.folder = mSaveFolder;
    run.historyName = kHistoryName;
    // The steps are plain static functions, so the dialog travels to them as stepData and is cast
    // back there.
    run.colorationsStep = &CardPagSetupDialog::SuspendExportColorationCard;
    run.samplesStep = &CardPagSetupDialog::SuspendExportSamplesCard;
    run.stepData = this;
    run.historyError = &mHistoryError;
    run.text = [this](long id) { return String(id); };
    run.calculateLayer = [this] { CalculateLayerSpaceAndProfile(); };
    run.profileFits = [this](const std::string& profile) {
        return VerifyDocumentProfile(this, NString(profile.c_str(), NString::kEncodingUTF8));
    };
    // The card on screen already holds the first slots' worth, so the following card begins at
    // mSlotsPerCard and not at 0.
    int32_t next = mSlotsPerCard;
    run.next = [this, &next](int32_t counter, std::string& name) {
        if (!nextCard(next))
            return false;
        // An automatic name is built from the card's first coloration, so it can be renewed only
        // after nextCard has refilled the card. A typed name stays in mExportName untouched, and
        // each number is added to that same base instead of to the previous card's name.
        if (mAutoName) {
            UpdateExportDocName();
            name = mExportName;
        } else {
            name = Names::CardName(mExportName, false, "", counter - 1);
        }
        return true;
    };
    return Run::ExportDocuments(mExportName, run);
}

void CardPagSetupDialog::writePixels(bool samples)
{
    Prompt(String(16903));
    // The rectangle lists top, left, bottom, right, which is why the height comes before the
    // width.
    const qelTypes::VRect rect{0, 0, int32_t(cardPixelHeight()), int32_t(cardPixelWidth())};
    WritePort(mFilterContainer->GetLayerPort(mExportView), rect, samples);
}

void CardPagSetupDialog::WriteColoration()
{
    writePixels(false);
}

void CardPagSetupDialog::WriteSamples()
{
    writePixels(true);
}

// Runs as the callback of the history step. The result is both returned and kept in mHistoryError,
// whose address the run holds, so the run can read the error of the writing itself.
int32_t CardPagSetupDialog::SuspendExportColorationCard(void* data)
{
    auto* dialog = static_cast<CardPagSetupDialog*>(data);
    dialog->mHistoryError = HistoryWrite([dialog] { dialog->WriteColoration(); }, dialog->PluginRef(), 16001,
                                         dialog->GetDialogRef());
    return dialog->mHistoryError;
}

// Works like the colorations step and overwrites the same mHistoryError; a failure here raises
// alert 16005 instead of 16001.
int32_t CardPagSetupDialog::SuspendExportSamplesCard(void* data)
{
    auto* dialog = static_cast<CardPagSetupDialog*>(data);
    dialog->mHistoryError = HistoryWrite([dialog] { dialog->WriteSamples(); }, dialog->PluginRef(), 16005,
                                         dialog->GetDialogRef());
    return dialog->mHistoryError;
}

// Refusing the question returns kStopped before any ticket is prepared.
int32_t CardPagSetupDialog::ExportJobs(int32_t settings)
{
    if (mMultiple && VerifyAllSpaceAndProfile() != 0 &&
        AlertQuestionStrRes(Plugin(), 16044, GetDialogRef()) != 1)
        return kStopped;
    Run::TTickets tickets =
        Run::Tickets(settings, mExportName, mAutoName, mCard.get(), mCardLayer.get(), mDocumentInfo,
                     mDocumentPath, mColorations, mOutputDepth, mPreviewGroup.get(), Plugin(), GetDialogRef(),
                     [this] { CalculateLayerSpaceAndProfile(); });
    int32_t next = mSlotsPerCard;
    // The lambda refers to the local position, so the tickets must all be done when ExportTickets
    // returns. Moving to the next card and renaming are separate callbacks here, while the local
    // export does both in one.
    tickets.next = [this, &next] { return nextCard(next); };
    tickets.rename = [this] { UpdateExportDocName(); };
    return Run::ExportTickets(tickets, [this] { showFirstCard(); });
}
