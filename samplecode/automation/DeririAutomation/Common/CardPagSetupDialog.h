#pragma once

// CardPagSetupDialog (resource 16050): the colour card of the document's
// colorations, previewed, and sent out as new host documents (Generate), as
// PSD or PSB files in a folder (Save to disk, PSB above 30000 pixels either
// way) or as job tickets for the RIP. Its opener (the card play button)
// fills the inputs below after construction; the dialog borrows them.
//
// The card is the default A4 portrait card (210 x 297 mm at the document's
// resolution) or the card file last loaded (preference
// "Card.ExportConfig.cardPath"). Its slots show the selected colorations
// from a position; in multiple mode each further card takes the next slots'
// worth, and the export makes one document or ticket per card. The export
// name follows the document and the first coloration ("<base>_<name>")
// until the user edits it, then later cards are numbered ("Card-2").
//
// Local exports run from the export timer; a card that fails ends the run
// with its code (alert 16001; 16005 for the samples' history step). Job
// tickets go on after a failing card and report the first failure. The
// status items are given back whatever the outcome.

#include "CList.h"
#include "NPath.h"
#include "NString.h"
#include "PagSetupDialogShape.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCardColorations;
class CheckBoxPane;
class CStDraw;
class CLayoutElement;
class CLayoutFillData;
class CPICardSelectorComponent;
class CPILayerCard;
class CPILayerFilterCTNR;
class CPILayerLayout;
class CPIPreviewComponentCTNR;
class NColoration;
class NColorationMarked;
class NColorations;
class PopupPane;
class PreviewGroup3;
class PushButtonPane;
struct TDocumentInfo;
struct TExportColorationConfig;

class CardPagSetupDialog : public PagSetupDialogShape {
public:
    static constexpr long kResourceID = 16050;
    static constexpr int32_t kLargeDocument = 30000;

    explicit CardPagSetupDialog(qelADMDialogSuite5& dialogs);
    ~CardPagSetupDialog() override;

    // Inputs.
    TDocumentInfo* mDocumentInfo = nullptr;
    std::string mDocumentPath;
    TExportColorationConfig* mPageSetup = nullptr; // the design rectangle of the colorations' export
    NColorations* mColorations = nullptr;
    NColoration* mCurrentColoration = nullptr;
    CPILayerFilterCTNR* mDocumentFilters = nullptr;
    int32_t mColorationFilterIndex = -1;
    int32_t mHiddenFilterIndex1 = -1, mHiddenFilterIndex2 = -1;
    CPILayerLayout* mLayoutLayer = nullptr;
    CLayoutFillData* mLayoutFillData = nullptr;
    uint16_t mGuidesColor[3] = {0, 0, 0};
    CStDraw* mDraw = nullptr; // the plug-in's drawer (the preview's own when null)
    CList mIndexes;           // the selected colorations' indexes (32-bit items), in order

    void ListenToMessage(int32_t message, void* data) override;
    void Notify(qelADMNotifier* notifier) override;

    // The card and what the export reads of it.
    CCardColorations* Card() const { return mCard.get(); }
    const std::string& ExportName() const { return mExportName; }
    bool AutoName() const { return mAutoName; }
    bool Multiple() const { return mMultiple; }
    int32_t SlotsPerCard() const { return mSlotsPerCard; }
    int32_t ExportMode() const { return mExportMode; }
    int16_t ExportImageMode() const { return mExportImageMode; }
    bool Exporting() const { return mExporting; }
    SPPluginRef PluginRef() { return Plugin(); }

    void UpdateExportDocName();
    // A name typed in the field replaces the automatic one.
    void TakeTypedExportName();
    void UpdateColorationName(int32_t index);
    void UpdateExportModeInterface();
    int32_t VerifyAllSpaceAndProfile();
    void UpdateCardInfo();
    int32_t UpdateCardColorations(int32_t& position);
    void CalculateLayerSpaceAndProfile();
    void InfoColorProfile();
    void InvalidatePreview();
    void DefaultCard();
    int16_t LoadCard(const std::string& path);

    // The export (the Generate button and the timer's run).
    void Generate();
    int32_t DoColoration(unsigned char print) override;
    int32_t StartColoration();
    int32_t ExportColoration(unsigned char print);
    int32_t FinishColoration();
    void WriteColoration();
    void WriteSamples();
    static int32_t SuspendExportColorationCard(void* dialog);
    static int32_t SuspendExportSamplesCard(void* dialog);
    int32_t ExportJobs(int32_t settings);

protected:
    int Init() override;
    void Destroy() override;
    bool PreviewBusy() override;
    std::vector<long> StatusItems() const override;

private:
    int32_t selectedAt(int32_t position);
    int32_t selectedCount();
    double cardPixelWidth() const;
    double cardPixelHeight() const;
    void fillExportModes();
    void storeExportMode();
    void selectExportMode(int32_t index);
    void enableEntry(int32_t index, bool enable);
    void writePixels(bool samples);
    void afterChange();
    void closeExportDocument();
    // The next card of a multiple export from `next` (advanced); false when
    // the run ends.
    bool nextCard(int32_t& next);
    // After an export: the card shows its first colorations again.
    void showFirstCard();

    int16_t mDocumentColorSpace = 0;
    bool mExporting = false;
    std::unique_ptr<PushButtonPane> mOKButton, mCancelButton, mGenerateButton, mLoadCardButton,
        mEnableChannelsButton;
    std::unique_ptr<PopupPane> mColorationPopup, mExportModePopup;
    std::unique_ptr<CheckBoxPane> mMultipleCheckBox;
    std::unique_ptr<CCardColorations> mCard;
    int32_t mSlotsPerCard = 0;
    std::unique_ptr<CPILayerCard> mCardLayer;
    std::unique_ptr<CPILayerFilterCTNR> mFilterContainer;
    std::unique_ptr<CPIPreviewComponentCTNR> mComponentContainer;
    std::unique_ptr<CPICardSelectorComponent> mCardSelector;
    CLayoutElement* mSelectedElement = nullptr;
    std::unique_ptr<PreviewGroup3> mPreviewGroup;
    std::vector<std::unique_ptr<NColorationMarked>> mMarkedColorations;
    NPath mCardPath;
    bool mSaveToDisk = false;
    int mExportView = -1;
    int32_t mDocumentIndex = 0;
    std::string mDocumentTitle;
    int32_t mExportDocumentIndex = 0;
    std::string mExportName;
    bool mAutoName = true;
    bool mMultiple = false;
    std::string mColorationName;
    std::string mSaveFolder;
    bool mCardFilled = false;
    std::string mLayerProfileName;
    int16_t mExportImageMode = -1;
    bool mProfileAlert = false;
    int32_t mExportMode = 0;
    int32_t mOutputDepth = 8;
    std::vector<std::string> mSchemes; // the local RIP settings' names offered
    bool mHiddenWasOn[2] = {false, false};
    int32_t mHistoryError = 0;
};
