#pragma once

// MulticolorationSampleSizeDialog (resource 16041): the size of the samples
// on a multicoloration sheet. Four sizes, each with its own unit popup:
// the sample width and height (items 3, 4; units 8, 9), measured on the
// document at its resolution, and the colour-sample width and height
// (items 5, 6; units 10, 11), measured at the page resolution; widths use
// the reference width, heights the reference height (UUnitConvert). Each
// field accepts 0 (sample) or 1 (colour sample) to 30000 pixels, in its
// unit, shown with two decimals. The scale (item 7) is shown in percent,
// 1 to 100, and kept as a fraction.
//
// The caller fills the references, the document resolution and the value
// record between construction and the modal run, and listens to the
// dialog's broadcaster: every typed value (items 3 to 7) is broadcast at
// once as message 16041 with the value record, so the caller's preview
// follows the typing. A unit change converts the field's value to the new
// unit and limits it anew without a broadcast. OK ends with 1 (once the
// fields validate), Cancel with 2; the caller restores its values after
// Cancel. The position is kept under
// "Interface.DialogPosition.Multicoloration.SamplesSize".

#include "CBroadcaster.h"
#include "ColorationsDialogFrame.h"

#include <cstdint>
#include <memory>

class PopupPane;
class PushButtonPane;

class MulticolorationSampleSizeDialog : public ColorationsDialogFrame, public CBroadcaster {
public:
    static constexpr long kResourceID = 16041;
    static constexpr int32_t kMessage = 16041;
    // The largest size any field accepts, in pixels.
    static constexpr double sImageMaxSize = 30000;

    // What the dialog broadcasts and the caller reads.
    struct TValues {
        double scale = 1;            // 0.01 .. 1
        double pageResolution = 72;  // pixels per inch
        double sampleWidth = 0;      // in sampleWidthUnit
        double sampleHeight = 0;     // in sampleHeightUnit
        double colorSampleWidth = 0; // in colorSampleWidthUnit
        double colorSampleHeight = 0;
        int32_t sampleWidthUnit = 0;
        int32_t sampleHeightUnit = 0;
        int32_t colorSampleWidthUnit = 0;
        int32_t colorSampleHeightUnit = 0;
    };

    MulticolorationSampleSizeDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~MulticolorationSampleSizeDialog() override;

    void Notify(qelADMNotifier* notifier) override;
    // Broadcasts 16041 with the value record.
    void UpdatePreview();

    int64_t mReferenceWidth = 0;  // pixels: the document's size
    int64_t mReferenceHeight = 0;
    double mDocumentResolution = 72; // pixels per inch
    TValues mValues;

protected:
    int Init() override;
    void Destroy() override;

private:
    // One of the four size fields: its value, unit, resolution and reference.
    struct TField {
        long item, popup;
        double* value;
        int32_t* unit;
        double resolution, reference, lowerPixels;
    };
    TField _field(int which);
    void _limit(const TField& field);
    void _focus(long item);

    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<PopupPane> _units[4];
};
