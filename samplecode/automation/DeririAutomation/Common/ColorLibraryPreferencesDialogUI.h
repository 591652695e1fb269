#pragma once

// ColorLibraryPreferencesDialog (resource 16027): how many library views the
// colour library panel shows, in columns (item 3) and rows (item 4), each
// from 1 to the number of views that fit the panel and at most 8: columns
// up to maxWidth / (horizontal margin + minimum view width), rows up to
// maxHeight / (vertical margin + minimum view height), divisions truncated.
// The opener sets the values and limits; OK (1) ends when both entries are
// in range and leaves the values for the opener to read; Cancel (2) ends at
// once. Its position is kept under "Interface.DialogPosition.PrefColors".

#include "ColorationsDialogFrame.h"

#include <cstdint>
#include <memory>

class PushButtonPane;

class ColorLibraryPreferencesDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16027;
    static constexpr int32_t kMaxViews = 8;

    ColorLibraryPreferencesDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorLibraryPreferencesDialog() override;
    void Notify(qelADMNotifier* notifier) override;

    // The largest value each entry takes for the limits below.
    int32_t MaxColumns() const;
    int32_t MaxRows() const;

    int32_t mColumns = 1, mRows = 1;
    int32_t mMinViewWidth = 0, mMinViewHeight = 150;
    int32_t mMarginH = 9, mMarginV = 0;
    int32_t mMaxWidth = 0, mMaxHeight = 0;

protected:
    int Init() override;
    void Destroy() override;

private:
    std::unique_ptr<PushButtonPane> _ok, _cancel;
};
