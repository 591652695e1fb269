#pragma once

// MulticolorationPagSetupDialog (resource 16040): a sheet of several
// colorations of the open design, a grid of samples each showing the design
// through one coloration, optionally with a block of the coloration's
// colours along one edge. The sheet is previewed and sent out as new host
// documents (Generate), as PSD or PSB files in a folder (Save to disk, PSB
// above 30000 pixels either way) or as job tickets for the RIP. Its opener
// (the colorations list) fills the inputs below after construction; the
// dialog borrows them.
//
// The settings come from the preferences, then the document's 'mccf'
// resource; OK writes both, Cancel neither. Lengths are in the units each
// setting names, the sheet's resolution is the document's, per inch.
//
// With several marked colorations and the multiple box on, the export pages
// through them: each further sheet takes the next samplesH x samplesV.
// Names follow the document ("design_M", "design_M_1", or the first
// sample's coloration) until the user edits the name, then later sheets
// are numbered ("proof-2"). A sheet that fails ends the local run with its
// code; job tickets go on and the first failure is alerted. The status
// items are given back whatever the outcome.
//
// Its item tables: the keyboard order of seven items, and the 28 items an
// export greys and gives back.

#include "CList.h"
#include "MulticolorationPagSetupSettings.h"
#include "NPath.h"
#include "NString.h"
#include "PagSetupDialogShape.h"
#include "TPagSetupDefault.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int32 MulticolorationPagSetup_itemTab[] = {55, 4, 5, 17, 18, 19, 20};
inline constexpr int32 MulticolorationPagSetup_itemStatus[] = {
    1, 2, 42, 66, 68, 55, 3, 4, 5, 7, 8, 10, 11, 72, 73, 57, 17, 18, 19, 20, 21, 22, 27, 28, 29, 33, 34, 35};

class CCardColorations;
class CheckBoxPane;
class CLayout;
class CLayoutElement;
class CLayoutFillData;
class CPICardSelectorComponent;
class CPILayerCard;
class CPILayerFilterCTNR;
class CPILayerLayout;
class CPIPreviewComponentCTNR;
class CStDraw;
class NColorationMarked;
class NColorations;
class PopupPagSetupPane;
class PopupPane;
class PreviewGroup3;
class PushButtonPane;
class RadioButtonPane;
class wxTimer;
struct TDocumentInfo;
struct TExportColorationConfig;
struct TSheetGeometryInput;

class MulticolorationPagSetupDialog : public PagSetupDialogShape {
public:
    static constexpr long kResourceID = 16040;
    static constexpr size_t kStatusCount = std::size(MulticolorationPagSetup_itemStatus);

    explicit MulticolorationPagSetupDialog(qelADMDialogSuite5& dialogs);
    ~MulticolorationPagSetupDialog() override;

    // Inputs.
    TDocumentInfo* mDocumentInfo = nullptr;
    std::string mDocumentPath;
    TExportColorationConfig* mPageSetup = nullptr; // the export setup (the sheet's size unless adjusted)
    NColorations* mColorations = nullptr;
    CPILayerFilterCTNR* mSourceFilters = nullptr;
    int32_t mSourceFilterIndex = -1;
    int32_t mSuspendedFilterA = -1, mSuspendedFilterB = -1;
    CPILayerLayout* mLayerLayout = nullptr;
    CLayoutFillData* mLayoutFillData = nullptr;
    CLayout* mDefaultSamplesLayout = nullptr; // the colour samples' layout when none is stored
    uint16_t mGuidesColor[3] = {0, 0, 0};
    CStDraw* mDraw = nullptr;
    CList mIndexes; // the marked colorations' indexes (32-bit items), in order

    void Notify(qelADMNotifier* notifier) override;
    void ListenToMessage(int32_t message, void* data) override;

    virtual void UpdateOrganizationStartTimer();
    virtual void UpdateOrganizationStopTimer();

    // What tests and the export read.
    const TMulticolorationPagSetupSettings& Settings() const { return mSettings; }
    const std::string& DocName() const { return mDocName; }
    bool AutoDocName() const { return mAutoDocName; }
    int32_t DocCounter() const { return mDocCounter; }
    bool MultipleColorations() const { return mMultipleColorations; }
    int32_t ExportMode() const { return mExportMode; }
    int16_t LayerMode() const { return mLayerMode; }
    const std::vector<int32_t>& SampleColorations() const { return mSampleColorations; }
    CCardColorations* Card() const { return mCard.get(); }
    bool OrganizationPending() const { return mOrganizationTimer != nullptr; }
    SPPluginRef PluginRef() { return Plugin(); }

    void CalculateDocName();
    void CalculateSampleSize();
    void CalculateColorSamplesSize();
    void UpdatePreviewSamplesSize();
    void UpdatePreviewColorSamplesSize();
    void UpdatePreviewSize();
    void UpdatePreviewOrganization(bool sync);
    void UpdatePreviewSampleIndex();
    void UpdateSamplesSizeMenu();
    void InfoSamplesSize();
    void InfoColorSamples();
    void InfoColorProfile();
    void InvalidatePreview();
    void CalculateLayerSpaceAndProfile();
    void UpdateExportModeInterface();
    int32_t VerifyAllSpaceAndProfile();
    int32_t DialogSampleSize();
    int32_t DialogColorSamplesOptions();

    // The export (the export button and the timer's run).
    void Export();
    int32_t DoColoration(unsigned char print) override;
    int32_t StartColoration();
    int32_t ExportColoration(unsigned char print);
    int32_t FinishColoration();
    void WriteColoration();
    void WriteSamples();
    static int32_t SuspendExportColoration(void* dialog);
    static int32_t SuspendExportSamples(void* dialog);
    int32_t ExportJobs(int32_t scheme);

protected:
    int Init() override;
    void Destroy() override;
    bool PreviewBusy() override;
    std::vector<long> StatusItems() const override;

private:
    static unsigned char organizationTimerProc(wxDialog* dialog, wxTimer* timer);
    TSheetGeometryInput geometry() const;
    double sheetResolution() const;
    int32_t sheetPixelWidth() const;
    int32_t sheetPixelHeight() const;
    int32_t selectedAt(int32_t position);
    int32_t selectedCount();
    std::vector<int32_t> selected();
    void fullRecalculation();
    void colorSamplesRecalculation();
    void sampleChange();
    void showSizes();
    void setLengthLimits(long field, int32_t unit, bool horizontal, double minimum);
    void setRadio(long on, long off);
    void giveCardSize();
    void enableGrid(bool on);
    void refreshFilled();
    void fillExportModes();
    void storeExportMode();
    void selectExportMode(int32_t index);
    void enableEntry(int32_t index, bool enable);
    void followingSamples(int32_t entry);
    // The next sheet of a paged export from `next` (advanced); false when
    // the run ends.
    bool nextSheet(int32_t& next);
    // After an export: the sheet shows the colorations it showed before.
    void showSheetAgain(const std::vector<int32_t>& kept);
    void writePixels(bool samples);

    TMulticolorationPagSetupSettings mSettings;
    TPagSetupDefault mPresetPagSetup{};
    bool mListening = true;
    std::string mDocumentTitle;
    int32_t mDocumentIndex = 0;
    std::string mDocName;
    bool mAutoDocName = true;
    int32_t mDocCounter = 0;
    bool mMultipleColorations = false;
    int32_t mExportMode = 0;
    int32_t mOutputDepth = 8;
    std::vector<std::string> mSchemes;
    std::string mLayoutPath;
    std::unique_ptr<CLayout> mLayout;
    std::unique_ptr<CCardColorations> mCard;
    std::unique_ptr<CPILayerCard> mLayerCard;
    std::unique_ptr<CPILayerFilterCTNR> mFilterContainer;
    std::unique_ptr<CPIPreviewComponentCTNR> mComponentContainer;
    std::unique_ptr<CPICardSelectorComponent> mCardSelector;
    std::unique_ptr<PreviewGroup3> mPreviewGroup;
    std::unique_ptr<PopupPagSetupPane> mPagSetupPopup;
    std::vector<std::unique_ptr<PopupPane>> mPopups;
    std::vector<std::unique_ptr<PushButtonPane>> mButtons;
    std::vector<std::unique_ptr<RadioButtonPane>> mRadios;
    std::vector<std::unique_ptr<CheckBoxPane>> mBoxes;
    std::vector<std::unique_ptr<NColorationMarked>> mMarkedColorations;
    std::vector<int32_t> mSampleColorations;
    CLayoutElement* mSelectedElement = nullptr;
    double mColorSamplesRatioH = 1.0, mColorSamplesRatioV = 1.0, mColorSamplesScale = 1.0;
    int16_t mLayerMode = -1;
    std::string mProfileName;
    bool mProfileAlert = false;
    bool mSuspendedWasOn[2] = {false, false};
    wxTimer* mOrganizationTimer = nullptr;
    // The export's state.
    int mExportView = -1;
    int32_t mCreatedDocIndex = 0;
    std::string mSaveFolder;
    int32_t mHistoryError = 0;
    bool mExporting = false;
};
