/*
 * A press becomes a modal edit of a stored pair of rows and columns, followed by a broadcast of
 * the result. The press loads the pair, gives it to the dialog with the limits in force, and on
 * end code 1 writes it back and announces it packed into one value. The limits come from an
 * installed source or are measured from the panel at the time of the press. RunDialog is virtual,
 * so a subclass can replace the modal step and keep the rest of the sequence.
 */
#include "ColorLibraryPreferencesBtnPaneUI.h"

#include "CStPrefFileXML.h"
#include "ColorLibraryPreferencesDialogUI.h"
#include "ColorLibrarySuperViewGroup.h"
#include "ColorationsLog.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"

#include <cmath>
#include <string>

namespace {

std::string OrganizeKey(const char* child)
{
    return std::string(kColorLibOrganizePrefStr) + "." + child;
}

} // namespace

ColorLibraryPreferencesBtnPane::ColorLibraryPreferencesBtnPane(qelADMItemSuite& suite, IADMItem item,
                                                               int normalID, int pressedID, int disabledID,
                                                               ColorLibrarySuperViewGroup* panel, void* userData)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false), _panel(panel)
{
}

ColorLibraryPreferencesBtnPane::~ColorLibraryPreferencesBtnPane() = default;

void ColorLibraryPreferencesBtnPane::ListenToMessage(int32_t message, void* data)
{
    ItemPane::ListenToMessage(message, data);
}

int64_t ColorLibraryPreferencesBtnPane::PackGrid(int32_t rows, int32_t columns)
{
    // Rows 2 and columns 3 give 2 + 3 * 65536 = 196610, which UnpackGrid splits into 2 and 3
    // again. Columns are shifted as unsigned so that a set top bit does not overflow a signed
    // shift.
    const int32_t low = int32_t(int16_t(rows)) & 0xFFFF;
    return int64_t(int32_t(uint32_t(low) | (uint32_t(columns & 0xFFFF) << 16)));
}

void ColorLibraryPreferencesBtnPane::UnpackGrid(int64_t value, int32_t* rows, int32_t* columns)
{
    *rows = int16_t(value & 0xFFFF);
    *columns = int16_t((value >> 16) & 0xFFFF);
}

ColorLibraryPreferencesBtnPane::Limits ColorLibraryPreferencesBtnPane::CurrentLimits()
{
    if (_limits)
        return _limits();
    Limits limits;
    // Rounds to the nearest pixel, halves away from zero: a scale of 1.5 gives 13.5 and so 14.
    limits.marginH = int32_t(std::lround(9.0 * GlobalsADMItem::ScaleX()));
    if (_panel) {
        Rect bounds{};
        _panel->GetBounds(&bounds);
        limits.maxWidth = bounds.right - bounds.left;
        limits.maxHeight = bounds.bottom - bounds.top;
    }
    return limits;
}

long ColorLibraryPreferencesBtnPane::RunDialog(ColorLibraryPreferencesDialog& dialog)
{
    return dialog.Run(mPlugin, ColorLibraryPreferencesDialog::kResourceID);
}

void ColorLibraryPreferencesBtnPane::NotifyPushMessage()
{
    qelADMDialogSuite5* dialogs = sDialogSuite;
    if (!dialogs)
        return;
    ColorLibraryPreferencesDialog dialog(*dialogs, Suite());
    int32_t rows = 1, columns = 1;
    // One failed read resets both values, so a stored number is never paired with a made-up one.
    if (!CStPrefFileXML::GetInt32(OrganizeKey(kColorLibOrganizePrefStr_rows).c_str(), &rows) ||
        !CStPrefFileXML::GetInt32(OrganizeKey(kColorLibOrganizePrefStr_columns).c_str(), &columns))
        rows = columns = 1;
    dialog.mRows = rows;
    dialog.mColumns = columns;
    const Limits limits = CurrentLimits();
    dialog.mMinViewWidth = limits.minViewWidth;
    dialog.mMinViewHeight = limits.minViewHeight;
    dialog.mMarginH = limits.marginH;
    dialog.mMarginV = limits.marginV;
    dialog.mMaxWidth = limits.maxWidth;
    dialog.mMaxHeight = limits.maxHeight;
    if (RunDialog(dialog) != 1)
        return;
    // The panel takes the grid even when the preference file refuses it.
    if (!CStPrefFileXML::SetInt32(OrganizeKey(kColorLibOrganizePrefStr_rows).c_str(), dialog.mRows) ||
        !CStPrefFileXML::SetInt32(OrganizeKey(kColorLibOrganizePrefStr_columns).c_str(), dialog.mColumns))
        AddLogMessage(NString("View grid not stored"));
    // The announced pointer refers to this local, so a listener must copy the value during the
    // call.
    int64_t grid = PackGrid(dialog.mRows, dialog.mColumns);
    Announce(PushMessage(), &grid);
}
