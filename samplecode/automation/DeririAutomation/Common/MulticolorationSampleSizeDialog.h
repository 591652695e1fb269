#pragma once

// MulticolorationSampleSizeDialog (resource 16041): the custom samples of a
// multicoloration sheet. Four lengths, each with its own unit popup: the
// origin of the design shown at a sample's top left corner (items 3, 4;
// units 8, 9), a point of the document measured at its resolution, and the
// sample's width and height (items 5, 6; units 10, 11), measured at the
// sheet resolution; horizontal lengths use the reference width, vertical
// ones the reference height (UUnitConvert). The origin accepts 0 to 30000
// pixels, the size 1 to 30000, in the field's unit, shown with two
// decimals. The scale (item 7) is shown in percent, 1 to 100, and kept as a
// fraction.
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
        double scale = 1;           // 0.01 .. 1
        double pageResolution = 72; // the sheet's, pixels per inch
        double originH = 0;         // in originHUnit
        double originV = 0;         // in originVUnit
        double width = 0;           // in widthUnit
        double height = 0;          // in heightUnit
        int32_t originHUnit = 0;
        int32_t originVUnit = 0;
        int32_t widthUnit = 0;
        int32_t heightUnit = 0;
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
    // One of the four length fields: its value, unit, resolution and reference.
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
