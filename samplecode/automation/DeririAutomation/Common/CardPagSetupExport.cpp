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
#include "CPSCMMConvertColor.h"
#include "CStPrefColorSettings.h"
#include "CStPrefFileXML.h"
#include "CStProgress.h"
#include "CStRipSettings.h"
#include "CStTestAbort.h"
#include "ColorationsGlobals.h"
#include "ColorationsJobFiles.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsVerify.h"
#include "NInkScheme.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PSDocumentOutput.h"
#include "PSLayerCommands.h"
#include "PagSetupExportModePopup.h"
#include "PagSetupExportModes.h"
#include "PagSetupExportNames.h"
#include "PagSetupExportSteps.h"
#include "PluginRunParts.h"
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

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

namespace Names = UPagSetupExportNames;
namespace Modes = UPagSetupExportModes;
namespace ModePopup = UPagSetupExportModePopup;
using namespace UPagSetupExportSteps;

constexpr long kExportNameItem = 12, kExportModeItem = 30, kProgressItem = 35;
const char* const kHistoryName = "Coloration";
const char* const kFolderPathKey = "Coloration.FolderPath";

} // namespace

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

void CardPagSetupDialog::Generate()
{
    if (mMultiple && VerifyAllSpaceAndProfile() != 0 &&
        AlertQuestionStrRes(Plugin(), 16044, GetDialogRef()) != 1)
        return;
    if (mExportMode == Modes::kGenerate || mExportMode == Modes::kSaveToDisk) {
        mSaveToDisk = mExportMode == Modes::kSaveToDisk;
        if (mSaveToDisk) {
            std::string folder;
            CStPrefFileXML::GetString(kFolderPathKey, folder);
            if (SaveDocGetFolderDialog(folder, GetDialogRef(), Plugin()) != 0)
                return;
            mSaveFolder = folder;
            CStPrefFileXML::SetString(kFolderPathKey, folder);
        }
        ExportDataStartTimer(0);
    } else if (mExportMode >= Modes::kFirstScheme) {
        ExportJobs(mExportMode - Modes::kFirstScheme);
    }
}

int32_t CardPagSetupDialog::DoColoration(unsigned char print)
{
    int32_t r = StartColoration();
    if (r != 0) {
        FinishColoration();
    } else {
        try {
            r = ExportColoration(print);
        } catch (...) {
            r = -128;
        }
        if (r != 0 && r != kStopped)
            closeExportDocument();
        FinishColoration();
    }
    if (!Quiet(r))
        AlertErrorStrResCode(Plugin(), 16001, r, GetDialogRef());
    showFirstCard();
    return r;
}

bool CardPagSetupDialog::nextCard(int32_t& next)
{
    // A card that takes no slot cannot advance through the selection: the
    // run ends after it.
    if (!mMultiple || mSlotsPerCard <= 0 || next >= selectedCount())
        return false;
    UpdateCardColorations(next);
    return true;
}

void CardPagSetupDialog::showFirstCard()
{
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
    mCard->ShowEmptyArea(0);
    mFilterContainer->SetCropPreview(0);
    PrepareExportStatusInterfaceStartTimer();
    mExporting = true;
    StartExportProgress(mPreviewGroup.get(), kProgressItem);
    return OpenExport(*mFilterContainer, mExportView, mExportDocumentIndex, mDocumentIndex);
}

int32_t CardPagSetupDialog::FinishColoration()
{
    StopExportProgress(mPreviewGroup.get(), kProgressItem);
    mFilterContainer->SetCropPreview(1);
    mCard->EnableFilterRects(1);
    mCard->EnableLayouts(1);
    mCard->ShowEmptyArea(1);
    const int32_t selected = CloseExport(*mFilterContainer, mExportView, mDocumentIndex);
    // The dialog is given back whether or not the source came back: an
    // export that cannot select it again must not leave a dialog that can
    // never export again.
    if (StatusTimerPending())
        PrepareExportStatusInterfaceStopTimer();
    else
        RestoreExportStatusInterface();
    mExporting = false;
    UpdateExportModeInterface();
    return selected;
}

void CardPagSetupDialog::render(int view, bool samples)
{
    const qelTypes::VRect rect{0, 0, int32_t(cardPixelHeight()), int32_t(cardPixelWidth())};
    Render(*mFilterContainer, mCardLayer->GetColorSpace(), rect, mOutputDepth, view, samples);
}

int32_t CardPagSetupDialog::ExportColoration(unsigned char)
{
    PreviewPane* pane = mPreviewGroup ? mPreviewGroup->GetPreviewPane() : nullptr;
    if (pane)
        pane->StopListening();
    struct Listen {
        PreviewPane* pane;
        ~Listen()
        {
            if (pane)
                pane->StartListening();
        }
    } listen{pane};

    const int32_t width = int32_t(cardPixelWidth()), height = int32_t(cardPixelHeight());
    const bool large = width > kLargeDocument || height > kLargeDocument;
    std::string name = mExportName;
    int32_t next = mSlotsPerCard, counter = 1;
    try {
        for (;;) {
            mExportDocumentIndex = 0;
            ReplaceOpenDocument(name, mDocumentTitle, mDocumentIndex, Plugin(), GetDialogRef());
            Prompt(String(16902));
            mCard->EnableFilterRects(1);
            mCard->EnableLayouts(0);
            CalculateLayerSpaceAndProfile();
            char profile[257] = {0};
            mCardLayer->GetColorProfileName(profile, sizeof profile);
            qelTypes::TChannelMap map{};
            int mode = 0;
            uint32_t documentClass = 0;
            if (!SpaceMap(mCardLayer->GetColorSpace(), map, mode, documentClass))
                throw kParm;
            render(mExportView, false);

            Prompt(String(16906));
            char valid[256] = {0};
            NewDocument(name, width, height, mDocumentInfo->resolution, documentClass, mOutputDepth, profile, valid,
                        mExportDocumentIndex);
            if (mode != 9 && profile[0] &&
                !VerifyDocumentProfile(this, NString(profile, NString::kEncodingUTF8))) {
                AlertMessageStrRes(Plugin(), 16251, GetDialogRef());
                closeExportDocument();
                throw int32_t(0);
            }
            Check(qelrun::SuspendTargetHistory(kHistoryName, &CardPagSetupDialog::SuspendExportColorationCard,
                                               this, mHistoryError));

            Prompt(String(16902));
            mFilterContainer->DisposeView(mExportView);
            mExportView = mFilterContainer->CreateView(nullptr, -2);
            if (mExportView == -1)
                throw int32_t(-108);
            mCard->EnableFilterRects(0);
            mCard->EnableLayouts(1);
            render(mExportView, true);
            Check(PSLayerNew(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get()));
            Check(qelrun::SuspendTargetHistory(kHistoryName, &CardPagSetupDialog::SuspendExportSamplesCard,
                                               this, mHistoryError));

            if (mSaveToDisk)
                SaveAndClose(mSaveFolder, valid, large, mExportDocumentIndex);

            if (!nextCard(next))
                break;
            ++counter;
            if (mAutoName) {
                UpdateExportDocName();
                name = mExportName;
            } else {
                name = Names::CardName(mExportName, false, "", counter - 1);
            }
            sPSCurrDocIndex = 0;
            Check(PSSelectDocumentByIndex(mDocumentIndex));
        }
    } catch (int32_t code) {
        return code;
    }
    return 0;
}

void CardPagSetupDialog::writePixels(bool samples)
{
    Prompt(String(16903));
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

int32_t CardPagSetupDialog::SuspendExportColorationCard(void* data)
{
    auto* dialog = static_cast<CardPagSetupDialog*>(data);
    dialog->mHistoryError = HistoryWrite([dialog] { dialog->WriteColoration(); }, dialog->PluginRef(), 16001,
                                         dialog->GetDialogRef());
    return dialog->mHistoryError;
}

int32_t CardPagSetupDialog::SuspendExportSamplesCard(void* data)
{
    auto* dialog = static_cast<CardPagSetupDialog*>(data);
    dialog->mHistoryError = HistoryWrite([dialog] { dialog->WriteSamples(); }, dialog->PluginRef(), 16005,
                                         dialog->GetDialogRef());
    return dialog->mHistoryError;
}

int32_t CardPagSetupDialog::ExportJobs(int32_t settings)
{
    if (mMultiple && VerifyAllSpaceAndProfile() != 0 &&
        AlertQuestionStrRes(Plugin(), 16044, GetDialogRef()) != 1)
        return kStopped;
    NInkScheme* scheme = CStRipSettings::GetLocalSettings(settings);
    if (!scheme)
        return kParm;
    std::string layoutPath;
    CStPrefFileXML::GetString(kIDataLayoutPathPrefStr, layoutPath);
    std::string jobPath;
    if (PathColorationJob(jobPath, scheme, mExportName.c_str(), mCard.get(), mColorations, GetDialogRef(),
                          Plugin()) != 0)
        return 0;
    const std::string baseName =
        Names::StripExtension(std::filesystem::path(NString::RemoveBOMEncoding(jobPath)).filename().string());
    const bool follow = mAutoName && baseName == mExportName;
    int32_t next = mSlotsPerCard, counter = 1;
    Names::TFirstResult kept;
    ProgressUI* progress = mPreviewGroup ? mPreviewGroup->Progress() : nullptr;
    for (;;) {
        CalculateLayerSpaceAndProfile();
        char profile[257] = {0};
        mCardLayer->GetColorProfileName(profile, sizeof profile);
        kept.Keep(SaveColorationJob(jobPath, scheme, mCard.get(), mCardLayer->GetColorSpace(), profile,
                                    mDocumentInfo, mDocumentPath, sIDataSysPath, layoutPath, mColorations,
                                    mOutputDepth, GetDialogRef(), Plugin(), progress));
        if (!nextCard(next))
            break;
        ++counter;
        std::string name;
        if (follow) {
            UpdateExportDocName();
            name = mExportName;
        } else {
            name = Names::NumberedName(baseName, counter, "");
        }
        if (!Names::ReplaceJobName(jobPath, name)) {
            kept.Keep(kParm);
            break;
        }
    }
    showFirstCard();
    if (kept.Result() != 0)
        AlertErrorStrResCode(Plugin(), 16001, kept.Result(), GetDialogRef());
    return kept.Result();
}
