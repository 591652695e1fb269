#pragma once

// The real size of the model: the user has drawn a measuring rule over a
// known distance, LumetraRealSizeDialog (resource 16011) shows its length
// as measured on the image and asks for its real length in a measure unit
// (0 pixels, 1 points, 2 inches, 3 millimetres, 4 centimetres, 5 picas,
// 7 metres; the popup's entry index is the unit). Its position is kept under
// "Interface.RealSize.PositionDLOG". Items: 1 OK (default), 2 Cancel, 3 the
// real length (3 decimals), 4 the unit popup, 5 the measured length text,
// 6 and 7 labels, 8 the separator.
//
// LumetraRealSize prepares the dialog's values from the rule and the
// simulation data and applies the answer: the new original rate is the
// real length in pixels divided by the rule's length in pixels. A rule
// shorter than one pixel is refused (no rate can come of it), and the rate
// is stored only when it is finite and positive.

#include "LumetraDialogs.h"
#include "qelTypes.h"

#include <cstdint>

class CLumetraData;

class LumetraRealSizeDialog : public LumetraADMDialog {
public:
    LumetraRealSizeDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin);
    long ResourceID() const override { return 16011; }
    void Notify(qelADMNotifier* notifier) override;

    double measured = 0;
    double real = 0;
    int32_t units = 0;
    double lowerBound = 0, upperBound = 0; // set by the caller, unused here
    double resolution = 72;

    // The text of item 5: the measured length with 3 decimals, a blank and
    // the unit's name (string 17000 + unit).
    std::string MeasuredText() const;

protected:
    int Init() override;
    void InitItems() override;
    void Destroy() override;
    void Changed(long id) override;

private:
    void _focusLength();

    SPPluginRef _plugin;
};

class LumetraRealSize {
public:
    LumetraRealSize() = delete;

    // The rule's length in pixels, in single precision.
    static float RuleLength(const qelTypes::VPoint& from, const qelTypes::VPoint& to);
    // Fills the dialog's values for a rule; false (nothing filled) for a
    // rule shorter than one pixel.
    static bool Prepare(CLumetraData& data, const qelTypes::VPoint& from, const qelTypes::VPoint& to,
                        int32_t units, double resolution, LumetraRealSizeDialog& dialog);
    // The answer after OK: the rate set with rescaling and the rule stored;
    // false, changing nothing, when no finite positive rate comes of it.
    static bool Apply(CLumetraData& data, const qelTypes::VPoint& from, const qelTypes::VPoint& to,
                      const LumetraRealSizeDialog& dialog);
};
