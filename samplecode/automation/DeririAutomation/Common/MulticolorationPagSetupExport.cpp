// The multicoloration page setup's export: the export-mode popup, the
// export button, the timed local export (a document per sheet, kept open or
// saved as PSD or PSB and closed) and the job tickets for the RIP.
//
// Each sheet renders through the dialog's filter container: the samples
// pass into a new document under one history step, then, with colour
// samples, the blocks pass into a new layer under a second. A document of
// the output name already open is replaced only when the user agrees
// (question 16015). A sheet that fails closes the document being made and
// ends the run with its code; the dialog, the preview, the status items
// and the colorations the sheet showed are given back whatever the
// outcome.

#include "MulticolorationPagSetupDialog.h"

#include "CCardColorations.h"
#include "CLayoutFilterRectItem.h"
#include "CPILayerCard.h"
#include "CPILayerFilterCTNR.h"
#include "CStPrefFileXML.h"
#include "CStRipSettings.h"
#include "ColorationsGlobals.h"
#include "ColorationsJobFiles.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsVerify.h"
#include "NColoration.h"
#include "NColorations.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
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
#include "UStdAlerts.h"
#include "qelADMList.h"

#include <qelsdk/PIUSuites.h>

#include <wx/control.h>
#include <wx/dialog.h>

#include <filesystem>

namespace {

namespace Names = UPagSetupExportNames;
namespace Modes = UPagSetupExportModes;
namespace ModePopup = UPagSetupExportModePopup;
using namespace UPagSetupExportSteps;

constexpr long kExportItem = 42, kDocNameItem = 55, kExportModeItem = 68, kProgressItem = 65;
const char* const kHistoryName = "Multicoloration";
const char* const kFolderPathKey = "Coloration.FolderPath";

} // namespace

void MulticolorationPagSetupDialog::fillExportModes()
{
    wxControl* popup = Item(kExportModeItem);
    if (!popup)
        return;
    mExportMode = ModePopup::Fill(
        mItems, popup, [this](long id) { return String(id); }, mSchemes);
    mPopups.push_back(std::make_unique<PopupPane>(mItems, popup, mExportMode));
}

void MulticolorationPagSetupDialog::storeExportMode()
{
    ModePopup::Store(mExportMode, mSchemes);
}

void MulticolorationPagSetupDialog::selectExportMode(int32_t index)
{
    ModePopup::Select(mItems, Item(kExportModeItem), index);
}

void MulticolorationPagSetupDialog::enableEntry(int32_t index, bool enable)
{
    ModePopup::EnableEntry(mItems, Item(kExportModeItem), index, enable);
}

void MulticolorationPagSetupDialog::UpdateExportModeInterface()
{
    wxControl* popup = Item(kExportModeItem);
    qelADMList* list = popup ? mItems.GetList(popup) : nullptr;
    if (mExporting || !list || list->NumberOfEntries() == 0)
        return;
    wxControl* button = Item(kExportItem);
    if (mLayerMode == -1 || (mSettings.multicoloration && mSettings.samplesH * mSettings.samplesV >= 2 &&
                             mMultipleColorations && VerifyAllSpaceAndProfile() == 2)) {
        ModePopup::Disable(mItems, popup, button);
        return;
    }
    bool ripOnly = mLayerMode == 7;
    if (!ripOnly && mMultipleColorations)
        for (int32_t p = 0; p < selectedCount() && !ripOnly; ++p) {
            const int32_t index = selectedAt(p);
            NColoration* c =
                index >= 0 && index < mColorations->Size() ? mColorations->GetAt(unsigned(index)) : nullptr;
            ripOnly = c && c->InkSetting().IsEnable();
        }
    ModePopup::Update(mItems, popup, button, ripOnly, mExportMode);
}

void MulticolorationPagSetupDialog::Export()
{
    if (mSettings.multicoloration && mSettings.samplesH * mSettings.samplesV >= 2 && mMultipleColorations &&
        VerifyAllSpaceAndProfile() != 0 && AlertQuestionStrRes(Plugin(), 16044, GetDialogRef()) != 1)
        return;
    if (mExportMode == Modes::kGenerate || mExportMode == Modes::kSaveToDisk) {
        mSettings.saveToDisk = mExportMode == Modes::kSaveToDisk;
        if (mSettings.saveToDisk) {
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

int32_t MulticolorationPagSetupDialog::DoColoration(unsigned char print)
{
    const std::vector<int32_t> kept = mSampleColorations;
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
            CloseExportDocument(mCreatedDocIndex);
        FinishColoration();
    }
    if (!Quiet(r))
        AlertErrorStrResCode(Plugin(), 16001, r, GetDialogRef());
    showSheetAgain(kept);
    return r;
}

void MulticolorationPagSetupDialog::showSheetAgain(const std::vector<int32_t>& kept)
{
    mSampleColorations = kept;
    if (mMultipleColorations && mCard) {
        size_t i = 0;
        for (CLayoutFilterRectItem* sample : mCard->GetFilterRects()) {
            if (i < kept.size())
                sample->SetDataIndex(kept[i]);
            ++i;
        }
        i = 0;
        for (CLayoutElement* block : mCard->GetLayouts()) {
            if (i < kept.size())
                block->SetDataIndex(kept[i]);
            ++i;
        }
        CalculateLayerSpaceAndProfile();
        UpdateExportModeInterface();
        InfoColorProfile();
    }
    if (wxControl* edit = Item(kDocNameItem))
        mItems.SetText(edit, mDocName.c_str());
    InvalidatePreview();
}

int32_t MulticolorationPagSetupDialog::StartColoration()
{
    mCard->ShowEmptyArea(0);
    mFilterContainer->SetCropPreview(0);
    PrepareExportStatusInterfaceStartTimer();
    mExporting = true;
    StartExportProgress(mPreviewGroup.get(), kProgressItem);
    return OpenExport(*mFilterContainer, mExportView, mCreatedDocIndex, mDocumentIndex);
}

int32_t MulticolorationPagSetupDialog::FinishColoration()
{
    StopExportProgress(mPreviewGroup.get(), kProgressItem);
    mFilterContainer->SetCropPreview(1);
    mCard->EnableFilterRects(1);
    mCard->EnableLayouts(mSettings.exportSamples ? 1 : 0);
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

void MulticolorationPagSetupDialog::render(int view, bool samples)
{
    const qelTypes::VRect rect{0, 0, sheetPixelHeight(), sheetPixelWidth()};
    Render(*mFilterContainer, mLayerCard->GetColorSpace(), rect, mOutputDepth, view, samples);
}

bool MulticolorationPagSetupDialog::nextSheet(int32_t& next)
{
    if (!mMultipleColorations || next >= selectedCount() || !mCard)
        return false;
    const int32_t columns = mSettings.samplesH, cells = mSettings.samplesH * mSettings.samplesV;
    mSampleColorations.assign(size_t(cells), -1);
    for (int32_t i = 0; i < cells; ++i)
        mSampleColorations[size_t(i)] = selectedAt(next + i);
    size_t i = 0;
    for (CLayoutFilterRectItem* sample : mCard->GetFilterRects())
        if (i < mSampleColorations.size())
            sample->SetDataIndex(mSampleColorations[i++]);
    i = 0;
    for (CLayoutElement* block : mCard->GetLayouts())
        if (i < mSampleColorations.size())
            block->SetDataIndex(mSampleColorations[i++]);
    (void)columns;
    next += cells;
    if (mSettings.multicoloration)
        ++mDocCounter;
    return true;
}

int32_t MulticolorationPagSetupDialog::ExportColoration(unsigned char)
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

    const int32_t width = sheetPixelWidth(), height = sheetPixelHeight();
    const bool large = width > kLargeDocument || height > kLargeDocument;
    std::string name = mDocName;
    int32_t next = mSettings.samplesH * mSettings.samplesV, counter = 1;
    try {
        for (;;) {
            mCreatedDocIndex = 0;
            ReplaceOpenDocument(name, mDocumentTitle, mDocumentIndex, Plugin(), GetDialogRef());
            Prompt(String(16902));
            if (mSourceFilters)
                mCard->SyncroniceFilterRects(mSourceFilters, mSourceFilterIndex, nullptr, mExportView);
            mCard->EnableFilterRects(1);
            mCard->EnableLayouts(0);
            CalculateLayerSpaceAndProfile();
            char profile[257] = {0};
            mLayerCard->GetColorProfileName(profile, sizeof profile);
            qelTypes::TChannelMap map{};
            int mode = 0;
            uint32_t documentClass = 0;
            if (!SpaceMap(mLayerCard->GetColorSpace(), map, mode, documentClass))
                throw kParm;
            render(mExportView, false);

            Prompt(String(16906));
            char valid[256] = {0};
            NewDocument(name, width, height, sheetResolution(), documentClass, mOutputDepth, profile, valid,
                        mCreatedDocIndex);
            if (mode != 9 && profile[0] &&
                !VerifyDocumentProfile(this, NString(profile, NString::kEncodingUTF8))) {
                AlertMessageStrRes(Plugin(), 16251, GetDialogRef());
                CloseExportDocument(mCreatedDocIndex);
                throw int32_t(0);
            }
            Check(qelrun::SuspendTargetHistory(
                kHistoryName, &MulticolorationPagSetupDialog::SuspendExportColoration, this, mHistoryError));
            Prompt(String(16902));

            if (mSettings.exportSamples) {
                if (mExportView != -1)
                    mFilterContainer->DisposeView(mExportView);
                mExportView = mFilterContainer->CreateView(nullptr, -2);
                if (mExportView == -1)
                    throw int32_t(-108);
                mCard->EnableFilterRects(0);
                mCard->EnableLayouts(1);
                render(mExportView, true);
                Check(
                    PSLayerNew(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get()));
                Check(qelrun::SuspendTargetHistory(
                    kHistoryName, &MulticolorationPagSetupDialog::SuspendExportSamples, this, mHistoryError));
            }

            if (mSettings.saveToDisk)
                SaveAndClose(mSaveFolder, valid, large, mCreatedDocIndex);

            if (!nextSheet(next))
                break;
            ++counter;
            if (mAutoDocName) {
                CalculateDocName();
                name = mDocName;
            } else {
                name = Names::NumberedName(mDocName, counter, "");
            }
            sPSCurrDocIndex = 0;
            Check(PSSelectDocumentByIndex(mDocumentIndex));
        }
    } catch (int32_t code) {
        return code;
    }
    return 0;
}

void MulticolorationPagSetupDialog::writePixels(bool samples)
{
    Prompt(String(16903));
    const qelTypes::VRect rect{0, 0, sheetPixelHeight(), sheetPixelWidth()};
    WritePort(mFilterContainer->GetLayerPort(mExportView), rect, samples);
}

void MulticolorationPagSetupDialog::WriteColoration()
{
    writePixels(false);
}

void MulticolorationPagSetupDialog::WriteSamples()
{
    writePixels(true);
}

int32_t MulticolorationPagSetupDialog::SuspendExportColoration(void* data)
{
    auto* dialog = static_cast<MulticolorationPagSetupDialog*>(data);
    dialog->mHistoryError = HistoryWrite([dialog] { dialog->WriteColoration(); }, dialog->PluginRef(), 16001,
                                         dialog->GetDialogRef());
    return dialog->mHistoryError;
}

int32_t MulticolorationPagSetupDialog::SuspendExportSamples(void* data)
{
    auto* dialog = static_cast<MulticolorationPagSetupDialog*>(data);
    dialog->mHistoryError = HistoryWrite([dialog] { dialog->WriteSamples(); }, dialog->PluginRef(), 16005,
                                         dialog->GetDialogRef());
    return dialog->mHistoryError;
}

int32_t MulticolorationPagSetupDialog::ExportJobs(int32_t settings)
{
    NInkScheme* scheme = CStRipSettings::GetLocalSettings(settings);
    if (!scheme)
        return kParm;
    std::string layoutPath;
    CStPrefFileXML::GetString(kIDataLayoutPathPrefStr, layoutPath);
    std::string jobPath;
    if (PathColorationJob(jobPath, scheme, mDocName.c_str(), mCard.get(), mColorations, GetDialogRef(),
                          Plugin()) != 0)
        return 0;
    const std::vector<int32_t> kept = mSampleColorations;
    const std::string baseName =
        Names::StripExtension(std::filesystem::path(NString::RemoveBOMEncoding(jobPath)).filename().string());
    const bool follow = mAutoDocName && baseName == mDocName;
    int32_t next = mSettings.samplesH * mSettings.samplesV, counter = 1;
    Names::TFirstResult first;
    ProgressUI* progress = mPreviewGroup ? mPreviewGroup->Progress() : nullptr;
    for (;;) {
        CalculateLayerSpaceAndProfile();
        char profile[257] = {0};
        mLayerCard->GetColorProfileName(profile, sizeof profile);
        first.Keep(SaveColorationJob(jobPath, scheme, mCard.get(), mLayerCard->GetColorSpace(), profile,
                                     mDocumentInfo, mDocumentPath, sIDataSysPath, layoutPath, mColorations,
                                     mOutputDepth, GetDialogRef(), Plugin(), progress));
        if (!nextSheet(next))
            break;
        ++counter;
        std::string name;
        if (follow) {
            CalculateDocName();
            name = mDocName;
        } else {
            name = Names::NumberedName(baseName, counter, "");
        }
        if (!Names::ReplaceJobName(jobPath, name)) {
            first.Keep(kParm);
            break;
        }
    }
    if (first.Result() != 0)
        AlertErrorStrResCode(Plugin(), 16001, first.Result(), GetDialogRef());
    if (mMultipleColorations)
        showSheetAgain(kept);
    return first.Result();
}
