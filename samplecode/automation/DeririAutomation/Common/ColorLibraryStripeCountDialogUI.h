#pragma once

// ColorLibraryViewContainerStripeCountDialog (resource 16029): how many
// patches a stripe of the spectrophotometer's scan has and how wide they
// are in millimetres. It starts from the preferences
// "Colorations.Spectro.StripeCount" (16) and
// "Colorations.Spectro.PatchWidthMM" (15). The count's range follows the
// active instrument's type: 1 to 99 for a SpectroBridge instrument (7), 1 to
// 64 for the i1 (3), none otherwise; the width (1 to 600, two decimals) is
// asked of SpectroBridge instruments only. OK (1) ends only when the fields
// validate and stores the count and the width in whole millimetres;
// Cancel (2) ends at once.

#include "ColorationsDialogFrame.h"

#include <cstdint>
#include <memory>

class PushButtonPane;

class ColorLibraryViewContainerStripeCountDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16029;
    static constexpr int32_t kDefaultCount = 16;
    static constexpr float kDefaultWidth = 15;

    ColorLibraryViewContainerStripeCountDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorLibraryViewContainerStripeCountDialog() override;
    void Notify(qelADMNotifier* notifier) override;

    int32_t mPatchCount = kDefaultCount; // out, after OK
    float mPatchWidth = kDefaultWidth;   // millimetres; out, after OK

protected:
    int Init() override;
    void Destroy() override;

private:
    std::unique_ptr<PushButtonPane> _ok, _cancel;
};
