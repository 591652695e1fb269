/*
 * Runs one dialog per call and reads its public fields after Run returns, while the dialog object
 * still exists. The sort run carries a mode in and out through the caller's reference. The stripe
 * run takes no start values for the dialog and reports both what it holds and what the preferences
 * hold.
 */
#include "probe_library_dialogs.h"

#include "CStPrefFileXML.h"
#include "CStSpectrometer.h"
#include "ColorationsPrefKeys.h"
#include "ColorLibrarySortColorsDialogUI.h"
#include "ColorLibraryStripeCountDialogUI.h"

#include <cstdio>
#include <memory>

namespace {

// An instrument that only tells its type.
class TypedSpectrometer : public CStSpectrometer {
public:
    explicit TypedSpectrometer(int32_t type) : CStSpectrometer(true), _type(type) {}
    int32_t GetType() const override { return _type; }

private:
    int32_t _type;
};

} // namespace

long runSortColors(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, int64_t& mode)
{
    ColorLibrarySortColorsDialog dialog(dialogs, items);
    dialog.mSortMode = mode;
    const long code = dialog.Run(self, ColorLibrarySortColorsDialog::kResourceID);
    mode = dialog.mSortMode;
    return code;
}

long runStripeCount(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, int32_t type,
                    std::string& result)
{
    // Declared before the dialog, so it is destroyed after it and lives through the whole run;
    // type 1 leaves it null.
    std::unique_ptr<TypedSpectrometer> device;
    if (type != 1)
        device = std::make_unique<TypedSpectrometer>(type);
    ColorLibraryViewContainerStripeCountDialog dialog(dialogs, items);
    const long code = dialog.Run(self, ColorLibraryViewContainerStripeCountDialog::kResourceID);
    int32_t storedCount = -1, storedWidth = -1;
    CStPrefFileXML::GetInt32(kColorationsSpectroStripeCountPrefStr, &storedCount);
    CStPrefFileXML::GetInt32(kColorationsSpectroPatchWidthMMPrefStr, &storedWidth);
    char width[32];
    std::snprintf(width, sizeof width, "%.2f", double(dialog.mPatchWidth));
    // A count of 3 and a width of 8 with neither preference stored give "3,8.00;-1,-1".
    result = std::to_string(dialog.mPatchCount) + "," + width + ";" + std::to_string(storedCount) + "," +
             std::to_string(storedWidth);
    return code;
}
