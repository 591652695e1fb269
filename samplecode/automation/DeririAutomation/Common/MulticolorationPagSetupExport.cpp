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
#include "ColorationsVerify.h"
#include "NColoration.h"
#include "NColorations.h"
#include "PSDocumentInfo.h"
#include "PagSetupExportModePopup.h"
#include "PagSetupExportNames.h"
#include "PagSetupExportRun.h"
#include "PagSetupExportSteps.h"
#include "PopupPanes.h"
#include "PreviewGroups.h"
#include "PreviewPane.h"
#include "ProgressBarPane.h"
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

constexpr long kExportItem = 42, kDocNameItem = 55, kExportModeItem = 68, kProgressItem = 65;
const char* const kHistoryName = "Multicoloration";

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
    Run::Start(mExportMode, mSettings.saveToDisk, mSaveFolder, Plugin(), GetDialogRef(),
               [this] { ExportDataStartTimer(0); }, [this](int32_t scheme) { ExportJobs(scheme); });
}

int32_t MulticolorationPagSetupDialog::DoColoration(unsigned char print)
{
    const std::vector<int32_t> kept = mSampleColorations;
    const int32_t r =
        Run::Run([this] { return StartColoration(); }, [this, print] { return ExportColoration(print); },
                 Run::UnlessStopped([this] { CloseExportDocument(mCreatedDocIndex); }),
                 [this] { FinishColoration(); }, Plugin(), 16001, GetDialogRef());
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
    return StartLocalExport(*mCard, *mFilterContainer, mPreviewGroup.get(), kProgressItem, mExporting, mExportView,
                            mCreatedDocIndex, mDocumentIndex);
}

int32_t MulticolorationPagSetupDialog::FinishColoration()
{
    const int32_t selected = FinishLocalExport(*mCard, *mFilterContainer, mPreviewGroup.get(), kProgressItem,
                                               mExporting, mExportView, mDocumentIndex, mSettings.exportSamples);
    UpdateExportModeInterface();
    return selected;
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
    Run::TDocuments run;
    run.filters = mFilterContainer.get();
    run.card = mCard.get();
    run.layer = mLayerCard.get();
    run.pane = mPreviewGroup ? mPreviewGroup->GetPreviewPane() : nullptr;
    run.view = &mExportView;
    run.exportIndex = &mCreatedDocIndex;
    run.source = &mDocumentIndex;
    run.sourceTitle = mDocumentTitle;
    run.plugin = Plugin();
    run.parent = GetDialogRef();
    run.width = sheetPixelWidth();
    run.height = sheetPixelHeight();
    run.resolution = sheetResolution();
    run.depth = mOutputDepth;
    run.samples = mSettings.exportSamples;
    run.saveToDisk = mSettings.saveToDisk;
    run.folder = mSaveFolder;
    run.historyName = kHistoryName;
    run.colorationsStep = &MulticolorationPagSetupDialog::SuspendExportColoration;
    run.samplesStep = &MulticolorationPagSetupDialog::SuspendExportSamples;
    run.stepData = this;
    run.historyError = &mHistoryError;
    run.text = [this](long id) { return String(id); };
    run.beforeColorations = [this] {
        if (mSourceFilters)
            mCard->SyncroniceFilterRects(mSourceFilters, mSourceFilterIndex, nullptr, mExportView);
    };
    run.calculateLayer = [this] { CalculateLayerSpaceAndProfile(); };
    run.profileFits = [this](const std::string& profile) {
        return VerifyDocumentProfile(this, NString(profile.c_str(), NString::kEncodingUTF8));
    };
    int32_t next = mSettings.samplesH * mSettings.samplesV;
    run.next = [this, &next](int32_t counter, std::string& name) {
        if (!nextSheet(next))
            return false;
        if (mAutoDocName) {
            CalculateDocName();
            name = mDocName;
        } else {
            name = Names::NumberedName(mDocName, counter, "");
        }
        return true;
    };
    return Run::ExportDocuments(mDocName, run);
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
    Run::TTickets tickets =
        Run::Tickets(settings, mDocName, mAutoDocName, mCard.get(), mLayerCard.get(), mDocumentInfo,
                     mDocumentPath, mColorations, mOutputDepth, mPreviewGroup.get(), Plugin(), GetDialogRef(),
                     [this] { CalculateLayerSpaceAndProfile(); });
    std::vector<int32_t> kept;
    tickets.chosen = [this, &kept] { kept = mSampleColorations; };
    int32_t next = mSettings.samplesH * mSettings.samplesV;
    tickets.next = [this, &next] { return nextSheet(next); };
    tickets.rename = [this] { CalculateDocName(); };
    return Run::ExportTickets(tickets, [this, &kept] {
        if (mMultipleColorations)
            showSheetAgain(kept);
    });
}
