/*
 * Runs the exchange between a drawn rule and the model's scale. Prepare turns the rule's pixel
 * length into the dialog's values, the dialog lets the user edit the real length and its unit, and
 * Apply turns the answer back into a rate. Prepare must come first, since Apply relies on the unit
 * and resolution held by the dialog.
 */
#include "LumetraRealSizeDialog.h"

#include "CLumetraData.h"
#include "LumetraPreferenceKeys.h"
#include "UDialogPlacement.h"
#include "UUnitConvert.h"
#include "qelADMBasic.h"
#include "qelADMTracker.h"
#include "qelADMUtils.h"

#include <cmath>

namespace {

constexpr const char* kShowWindow = "ADM Show Window Notifier";
constexpr char kBOM[] = "\xEF\xBB\xBF";

} // namespace

LumetraRealSizeDialog::LumetraRealSizeDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                             SPPluginRef plugin)
    : LumetraADMDialog(dialogs, items), _plugin(plugin)
{
}

std::string LumetraRealSizeDialog::MeasuredText() const
{
    char number[64] = {};
    qelADMUtils::ValueToString(float(measured), number, sizeof number, 3, true);
    char unit[256] = {};
    qelADMBasicSuite4::GetIndexString(_plugin, 17000 + units, 1, unit, sizeof unit);
    // Strings come as UTF-8 behind the byte-order mark; the text keeps it
    // in front so the item reads it as UTF-8.
    std::string name = unit;
    // The mark is taken off the name because one is put in front of the whole text; otherwise a
    // second would stand in the middle.
    if (name.compare(0, 3, kBOM) == 0)
        name.erase(0, 3);
    return std::string(kBOM) + number + " " + name;
}

int LumetraRealSizeDialog::Init()
{
    const int result = LumetraADMDialog::Init();
    LoadDialogPosition(Suite(), GetDialogRef(), kLumetraRealSizePositionDLOGStr);
    return result;
}

void LumetraRealSizeDialog::InitItems()
{
    for (long label : {6L, 7L})
        if (wxControl* item = Item(label))
            _items.SetJustify(item, 2);
    Separator(8);
    NumberField(3, real, 3, 0, 0);
    UnitPopup(4, units);
    if (wxControl* item = Item(5))
        _items.SetText(item, MeasuredText().c_str());
    _focusLength();
}

void LumetraRealSizeDialog::_focusLength()
{
    FocusField(3);
}

void LumetraRealSizeDialog::Destroy()
{
    // Saved before the base class destroys the dialog, since the bounds are read through its
    // reference.
    SaveDialogBoundsRect(Suite(), GetDialogRef(), kLumetraRealSizePositionDLOGStr);
    LumetraADMDialog::Destroy();
}

void LumetraRealSizeDialog::Notify(qelADMNotifier* notifier)
{
    qelADMNotifierSuite2 n;
    // The focus is set again once the window is shown, in addition to InitItems. The notifier goes
    // on to the base class in either case.
    if (notifier && n.IsNotifierType(notifier, kShowWindow))
        _focusLength();
    LumetraADMDialog::Notify(notifier);
}

void LumetraRealSizeDialog::Changed(long id)
{
    if (id == 3)
        real = FieldValue(3);
    else if (id == 4 && UnitChanged(4, 3, real, units, resolution))
        _focusLength();
}

float LumetraRealSize::RuleLength(const qelTypes::VPoint& from, const qelTypes::VPoint& to)
{
    const float dx = float(to.h - from.h), dy = float(to.v - from.v);
    return std::sqrt(dx * dx + dy * dy);
}

bool LumetraRealSize::Prepare(CLumetraData& data, const qelTypes::VPoint& from, const qelTypes::VPoint& to,
                              int32_t units, double resolution, LumetraRealSizeDialog& dialog)
{
    const float length = RuleLength(from, to);
    // Written as a negated comparison so that a length that is not a number is refused too.
    if (!(length >= 1.0f))
        return false;
    dialog.units = units;
    dialog.resolution = resolution;
    dialog.measured = UUnitConvert::Convert(length, resolution, 0, 0, short(units));
    // The proposed real length follows the current rate, so confirming it unchanged gives about
    // the same rate again.
    dialog.real = dialog.measured * data.GetOriginalRate();
    dialog.upperBound = dialog.measured * data.GetMaxOriginalRate();
    dialog.lowerBound = dialog.upperBound / 10;
    return true;
}

bool LumetraRealSize::Apply(CLumetraData& data, const qelTypes::VPoint& from, const qelTypes::VPoint& to,
                            const LumetraRealSizeDialog& dialog)
{
    const float length = RuleLength(from, to);
    if (!(length >= 1.0f))
        return false;
    // The unit is the one chosen last in the dialog, which may differ from the one Prepare set.
    const double pixels = UUnitConvert::Convert(dialog.real, dialog.resolution, 0, short(dialog.units), 0);
    // A rule from 0, 0 to 300, 400 is 500 pixels long; a real length of 10 inches at 72 pixels per
    // inch is 720 pixels, so the rate is 1.44.
    const double rate = pixels / length;
    // A real length of zero or less ends here, before either setter has touched the data.
    if (!std::isfinite(rate) || rate <= 0)
        return false;
    data.SetOriginalRate(rate, true);
    data.SetRuleSegment(from, to);
    return true;
}
