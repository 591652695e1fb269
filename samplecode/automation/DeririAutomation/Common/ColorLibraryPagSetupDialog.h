#pragma once

// ColorLibraryPagSetupDialog (resource 16030): a colour library printed as
// sheets. A page holds the library layout's header, its rules and
// samplesV rows of samplesH body cells, one library record a cell; each
// page takes the next records. The dialog sets the page size (in its
// units, pixels at the page resolution), the orientation (landscape swaps
// width and height), the cells, the scale (1 = 100 %, or fitted to the
// page) and the range of pages, previews the first page of the range, and
// keeps its settings under "ColorLib.Library.ExportSamples". Its opener
// (the library's play button) gives it the library's marked records, the
// library layout and the layout's filler; the dialog borrows them.
//
// Generate makes one host document a page: white, of the page's size and
// resolution, in the library's mode (RGB, CMYK or Lab) and profile, named
// "<library>_<page>", the page's pixels in one history step
// "ColorLibrary"; with Save to disk each is saved as PSD (PSB above 30000
// pixels either way) into the folder the user chose and closed. A page
// that fails ends the run: the document of that page is closed, earlier
// ones stay; a host code is alerted with string 16005.
//
// A resolution per centimetre is brought to per inch for the pixel sizes
// and the documents.

#include "ColorLibraryPageGeometry.h"
#include "NString.h"
#include "PagSetupDialogShape.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CColorLibraryProperties;
class CContainerMarked;
class CLayout;
class CLayoutFillData;
class CPILayerFilterCTNR;
class CPILayerLayout;
class CPSProperties;
class CheckBoxPane;
class PopupPagSetupPane;
class PopupPane;
class PreviewGroup3;
class PushButtonPane;
class RadioButtonPane;

class ColorLibraryPagSetupDialog : public PagSetupDialogShape {
public:
    static constexpr long kResourceID = 16030;

    explicit ColorLibraryPagSetupDialog(qelADMDialogSuite5& dialogs);
    ~ColorLibraryPagSetupDialog() override;

    // Inputs.
    CContainerMarked* mContainer = nullptr; // the library's records (a CVDBMarked)
    CLayout* mLayoutTemplate = nullptr;
    CLayoutFillData* mLayoutFillData = nullptr;

    void Notify(qelADMNotifier* notifier) override;
    void ListenToMessage(int32_t message, void* data) override;

    // The page setup as it stands.
    double Scale() const { return mScale; }
    int32_t SamplesH() const { return mSamplesH; }
    int32_t SamplesV() const { return mSamplesV; }
    int32_t PageCount() const { return mRange.count; }
    int32_t FirstPage() const { return mRange.start; }
    int32_t LastPage() const { return mRange.end; }
    int32_t RecordCount() const { return mRecordCount; }
    int32_t PageWidth() const;
    int32_t PageHeight() const;
    const std::string& LibraryName() const { return mLibraryName; }
    SPPluginRef PluginRef() { return Plugin(); }

    // Geometry over the current settings.
    double CalculateFactor(double* composedHeight = nullptr) const;
    void UpdateScale();
    void CalculateSamples(int32_t& across, int32_t& down) const;
    int32_t CalculatePageRange();
    void UpdatePageRange();
    int32_t CalculateBodyWidth() const;
    int32_t CalculateBodyHeight() const;
    void UpdateInfo();
    void UpdatePreview();
    void UpdatePagSetupMenu();

    // The export.
    void Generate();
    int32_t DoColoration(unsigned char mode) override;
    int32_t StartColorLibrary();
    int32_t ExportColorLibrary(unsigned char mode);
    void WriteColorLibrary();
    static int32_t SuspendExportColorLibrary(void* dialog);
    int32_t FinishColorLibrary();

protected:
    int Init() override;
    void Destroy() override;
    bool PreviewBusy() override;
    std::vector<long> StatusItems() const override;

private:
    TColorLibraryLayoutSizes layoutSizes() const;
    double perInch() const;
    int32_t toPixels(double size, int32_t unit) const;
    void readPreferences();
    void writePreferences();
    void refit();
    void showSizes();
    void setUnitLimits(long field, int32_t unit);
    void setResolutionLimits();
    void focus(long field);
    void setRadio(long on, long off);
    std::string profileText();

    int16_t mLibraryColorSpace = 0;
    std::string mLibraryProfileName;
    std::string mLibraryName;
    int32_t mRecordCount = 0;
    std::unique_ptr<CLayout> mLayout;
    std::unique_ptr<CPILayerLayout> mLayoutLayer;
    std::unique_ptr<CPILayerFilterCTNR> mFilterContainer;
    std::unique_ptr<PreviewGroup3> mPreviewGroup;
    CPSProperties* mSavedProperties = nullptr;
    std::unique_ptr<CColorLibraryProperties> mLibraryProperties;
    int32_t mOutputDepth = 8;
    int mExportView = -1;
    int32_t mDocumentIndex = 0;
    std::string mDocumentTitle;
    int32_t mExportDocumentIndex = 0;
    std::string mExportName;
    qelTypes::VRect mLayoutRect{};
    qelTypes::VRect mPageRect{};
    std::string mSaveFolder;
    std::vector<std::unique_ptr<PushButtonPane>> mButtons;
    std::unique_ptr<PopupPagSetupPane> mPagSetupPopup;
    std::unique_ptr<PopupPane> mWidthUnitsPopup, mHeightUnitsPopup, mResUnitsPopup;
    std::vector<std::unique_ptr<RadioButtonPane>> mRadios;
    std::unique_ptr<CheckBoxPane> mSaveToDiskBox, mScaleAutoBox;

    double mScale = 1.0;
    double mDocResolution = 300.0;
    int32_t mDocResUnits = 0;
    int32_t mDocWidthPixels = 0, mDocHeightPixels = 0;
    double mDocWidthSize = 297.0, mDocHeightSize = 420.0;
    int32_t mDocWidthUnits = 3, mDocHeightUnits = 3;
    TColorLibraryPageRange mRange;
    bool mDocHorizontal = false;
    bool mBodyDirecction = false;
    bool mScaleAuto = false;
    bool mSaveToDisk = false;
    int32_t mSamplesH = 1, mSamplesV = 1;
    int32_t mHistoryError = 0;
    bool mListening = true;
};
