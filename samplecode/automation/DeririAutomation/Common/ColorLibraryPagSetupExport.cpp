// The colour library page setup's export: Generate (item 56) and the timed
// run that turns each page of the range into a host document, kept open or
// saved as PSD or PSB and closed.
//
// Each page renders through the dialog's filter container at scale 1 over
// the composed layout, then its pixels go into a new white document of the
// page's size under one history step "ColorLibrary". Pages are named from
// the library's base name (its extension dropped once) and the page
// number, and each document is addressed by the index the host reported
// when it was made, never found again by its title. A page that fails
// closes its document and ends the run: a host code is alerted with string
// 16005 and that code, any other failure with its code and its cause in
// words (UPagSetupExportFailure); a failure alerted already ends quietly
// (-1).

#include "ColorLibraryPagSetupDialog.h"

#include "CColorLibraryProperties.h"
#include "CLayout.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerLayout.h"
#include "CPSCMMConvertColor.h"
#include "CStPrefColorSettings.h"
#include "CStPrefFileXML.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "ColorationsJobFiles.h"
#include "ColorationsVerify.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PagSetupExportNames.h"
#include "PagSetupExportRun.h"
#include "PagSetupExportSteps.h"
#include "PluginRunParts.h"
#include "PreviewGroups.h"
#include "PreviewPane.h"
#include "ProgressBarPane.h"
#include "UStdAlerts.h"

#include <qelsdk/PIUSuites.h>

#include <wx/control.h>
#include <wx/dialog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace UPagSetupExportSteps;

constexpr long kProgressItem = 63;
const char* const kHistoryName = "ColorLibrary";
const char* const kFolderPathKey = "Coloration.FolderPath";
// The end of a run whose failure was shown already: no second alert.
constexpr int32_t kEndedAlerted = -1;

int32_t scaled(double pixels, double scale)
{
    const double v = pixels * scale;
    return int32_t(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

} // namespace

void ColorLibraryPagSetupDialog::Generate()
{
    if (mSaveToDisk) {
        std::string folder;
        CStPrefFileXML::GetString(kFolderPathKey, folder);
        if (SaveDocGetFolderDialog(folder, GetDialogRef(), Plugin()) != 0)
            return;
        mSaveFolder = folder;
        CStPrefFileXML::SetString(kFolderPathKey, folder);
    }
    ExportDataStartTimer(0);
}

int32_t ColorLibraryPagSetupDialog::DoColoration(unsigned char mode)
{
    // A run that ends with any code but 0 closes the document being made,
    // the user's stop too.
    const int32_t code = UPagSetupExportRun::Run(
        [this] { return StartColorLibrary(); }, [this, mode] { return ExportColorLibrary(mode); },
        [this](int32_t) { CloseExportDocument(mExportDocumentIndex); }, [this] { FinishColorLibrary(); },
        Plugin(), 16005, GetDialogRef());
    if (mLayoutLayer) {
        mLayoutLayer->SetPageNumber(1);
        uint8_t dirty = 1;
        mLayoutLayer->ListenToMessage(CPILayerLayout::kMsgDirty, &dirty);
    }
    UpdatePreview();
    return code;
}

int32_t ColorLibraryPagSetupDialog::StartColorLibrary()
{
    SaveExportStatusInterface(true);
    StartExportProgress(mPreviewGroup.get(), kProgressItem);
    return OpenExport(*mFilterContainer, mExportView, mExportDocumentIndex, mDocumentIndex);
}

int32_t ColorLibraryPagSetupDialog::FinishColorLibrary()
{
    StopExportProgress(mPreviewGroup.get(), kProgressItem);
    const int32_t selected = CloseExport(*mFilterContainer, mExportView, mDocumentIndex);
    PrepareExportStatusInterfaceStopTimer();
    RestoreExportStatusInterface();
    return selected;
}

int32_t ColorLibraryPagSetupDialog::ExportColorLibrary(unsigned char)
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

    try {
        qelTypes::VRect header{}, rules{}, body{};
        if (mLayout)
            mLayout->GetBoundsPix(true, 1, 1, mLayout->GetResolution(), 1.0, &header, &rules, &body);
        const bool hasHeader = mLayout && mLayout->HasHeader(), hasRules = mLayout && mLayout->HasRules(),
                   hasBody = mLayout && mLayout->HasBody();
        const int32_t hw = hasHeader ? scaled(header.right - header.left, mScale) : 0;
        const int32_t hh = hasHeader ? scaled(header.bottom - header.top, mScale) : 0;
        const int32_t rh = hasRules ? scaled(rules.bottom - rules.top, mScale) : 0;
        const int32_t bw = hasBody ? scaled(body.right - body.left, mScale) : 0;
        const int32_t bh = hasBody ? scaled(body.bottom - body.top, mScale) : 0;

        char tile[256] = {0};
        if (mLibraryProperties)
            mLibraryProperties->GetTileName(tile, sizeof tile);
        const std::string library = NString::RemoveBOMEncoding(tile);
        const int32_t count = mRange.end - mRange.start + 1;
        const int32_t width = PageWidth(), height = PageHeight();
        const bool large = width > kLargeDocument || height > kLargeDocument;

        qelTypes::TChannelMap map{};
        int mode = 0;
        uint32_t documentClass = 0;
        if (!SpaceMap(mLibraryColorSpace, map, mode, documentClass))
            throw kParm;
        map.transparency = 0;

        for (int32_t p = mRange.start; p <= mRange.end; ++p) {
            const int32_t i = p - mRange.start + 1;
            if (mLibraryProperties)
                mLibraryProperties->SetProperty("Page", 0, std::to_string(p).c_str());
            mLayoutLayer->SetPageNumber(p);
            mExportName = UPagSetupExportNames::LibraryPageName(library, p);
            Prompt(String(16902) + " " + std::to_string(i) + " - " + std::to_string(count));
            mLayoutRect = qelTypes::VRect{0, 0, mSamplesV * bh + hh + rh, std::max(mSamplesH * bw, hw)};

            mLayoutLayer->Dirty(1, nullptr);
            unsigned char changed = 0;
            Check(mFilterContainer->DoPrepare(mLayoutRect, mLayoutRect, &map, mode, 1.0,
                                              mFilterContainer->GetSrcChannelMap(), mOutputDepth, &changed,
                                              mExportView));
            Check(mFilterContainer->DoFilter(nullptr, &mLayoutRect, mFilterContainer->GetSrcChannelMap(),
                                             &changed, nullptr, nullptr, mExportView));

            Prompt(String(16906));
            mPageRect = qelTypes::VRect{0, 0, height, width};
            char valid[256] = {0};
            std::snprintf(valid, sizeof valid, "%s", mExportName.c_str());
            Check(PSValidDocumentName(valid, sizeof valid, false));
            char hostProfile[513] = {0};
            std::snprintf(hostProfile, sizeof hostProfile, "%s", mLibraryProfileName.c_str());
            if (hostProfile[0])
                CStPrefColorSettings::PS2CMMProfileDesc(hostProfile, sizeof hostProfile);
            Check(PSDocumentNew(sPSActionControl.get(), sPSActionDescriptor.get(), width, height,
                                float(perInch()), documentClass, Code("Wht "), mOutputDepth, valid,
                                hostProfile));
            const int32_t made = TargetDocumentIndex();
            if (made < 0)
                throw kParm;
            mExportDocumentIndex = made;
            sPSCurrDocIndex = made;
            if (mode != 9 && hostProfile[0] &&
                !VerifyDocumentProfile(this, NString(mLibraryProfileName.c_str(), NString::kEncodingUTF8))) {
                AlertMessageStrRes(Plugin(), 16252, GetDialogRef());
                CloseExportDocument(mExportDocumentIndex);
                return kEndedAlerted;
            }
            if (const int32_t written = qelrun::SuspendTargetHistory(
                    kHistoryName, &ColorLibraryPagSetupDialog::SuspendExportColorLibrary, this,
                    mHistoryError))
                // The write's own failure was alerted inside the step already.
                throw mHistoryError != 0 ? kEndedAlerted : written;
            if (mSaveToDisk)
                SaveAndClose(mSaveFolder, valid, large, mExportDocumentIndex);
        }
    } catch (int32_t code) {
        // A host code goes to the caller, which alerts it; any other
        // failure reaches the caller as it is, to be told in words.
        return code;
    }
    return 0;
}

void ColorLibraryPagSetupDialog::WriteColorLibrary()
{
    Prompt(String(16903));
    const qelTypes::VRect rect{
        std::max(mLayoutRect.top, mPageRect.top), std::max(mLayoutRect.left, mPageRect.left),
        std::min(mLayoutRect.bottom, mPageRect.bottom), std::min(mLayoutRect.right, mPageRect.right)};
    if (rect.bottom <= rect.top || rect.right <= rect.left)
        return; // nothing of the layout lies on the page
    WritePort(mFilterContainer->GetLayerPort(mExportView), rect, false);
}

int32_t ColorLibraryPagSetupDialog::SuspendExportColorLibrary(void* data)
{
    auto* dialog = static_cast<ColorLibraryPagSetupDialog*>(data);
    dialog->mHistoryError = HistoryWrite([dialog] { dialog->WriteColorLibrary(); }, dialog->PluginRef(),
                                         16005, dialog->GetDialogRef());
    return dialog->mHistoryError;
}
