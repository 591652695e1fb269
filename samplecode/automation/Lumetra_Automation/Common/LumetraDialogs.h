#pragma once

// The simulation plug-in's small modal dialogs over the SDK's dialog
// wrapper, on their resources in the plug-in's dialog resources:
//
// | dialog               | id    | asks                                          |
// |----------------------|-------|-----------------------------------------------|
// | LumetraScaleDialog   | 16014 | two factors, shown in percent (1 to 10000)     |
// | LumetraRotateDialog  | 16015 | an angle in degrees (-360 to 360)              |
// | LumetraOffsetDialog  | 16016 | two offsets, each in a measure unit            |
// | kLumetraResolutionAlert | 16020 | whether to go on at another resolution      |
// | LumetraSizeAlert     | 16021 | rescale (0) or move by an offset (1)           |
//
// Item 1 is OK (ends with 1), item 2 Cancel (ends with 2). The caller fills
// the values before Modal and reads them after it answers 1. The common
// look: font 2, the skin's text colour (part 29) and background (part 1)
// on every item but the text edits, the separator (item 9, or 4 and 12 in
// the alerts) on part 11, centred on the main screen. Only the dialog
// manager's "ADM User Changed Notifier" is acted on.

#include "BaseADMDialog.h"
#include "LumetraTransformAsk.h"
#include "qelADMItem.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>

class LumetraADMDialog : public BaseADMDialog {
public:
    LumetraADMDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~LumetraADMDialog() override;

    // Runs the dialog on its resource; 1 OK, 2 Cancel.
    long Run(SPPluginRef plugin, wxDialog* parent = nullptr);
    virtual long ResourceID() const = 0;
    virtual void Notify(qelADMNotifier* notifier);

protected:
    int Init() override;
    void Destroy() override;
    // The dialog's own items, after the common look is set.
    virtual void InitItems() = 0;
    // An item the user changed (not OK or Cancel).
    virtual void Changed(long) {}
    wxControl* Item(long id);
    void NumberField(long id, double value, int precision, double low, double high);
    double FieldValue(long id);
    // A unit popup filled with the measure units, showing `unit`.
    void UnitPopup(long id, int32_t unit);
    int32_t PopupIndex(long id);
    // The popup's new unit: the value converted into it at the resolution
    // and shown again in its field; false when no entry is chosen.
    bool UnitChanged(long popup, long field, double& value, int32_t& unit, double resolution);
    void Separator(long id);
    // The field takes the focus with its text selected.
    void FocusField(long id);

    qelADMItemSuite& _items;

private:
    static void notifyProc(wxDialog* dialog, qelADMNotifier* notifier);
};

class LumetraOffsetDialog : public LumetraADMDialog {
public:
    using LumetraADMDialog::LumetraADMDialog;
    long ResourceID() const override { return 16016; }

    double horizontal = 0, vertical = 0;
    int32_t horizontalUnit = 0, verticalUnit = 0;
    double resolution = 72;

protected:
    void InitItems() override;
    void Changed(long id) override;
};

class LumetraRotateDialog : public LumetraADMDialog {
public:
    using LumetraADMDialog::LumetraADMDialog;
    long ResourceID() const override { return 16015; }

    double angle = 0;

protected:
    void InitItems() override;
    void Changed(long id) override;
};

class LumetraScaleDialog : public LumetraADMDialog {
public:
    using LumetraADMDialog::LumetraADMDialog;
    long ResourceID() const override { return 16014; }

    double horizontal = 1, vertical = 1;

protected:
    void InitItems() override;
    void Changed(long id) override;
};

class kLumetraResolutionAlert : public LumetraADMDialog {
public:
    using LumetraADMDialog::LumetraADMDialog;
    long ResourceID() const override { return 16020; }

protected:
    void InitItems() override;
};

class LumetraSizeAlert : public LumetraADMDialog {
public:
    using LumetraADMDialog::LumetraADMDialog;
    long ResourceID() const override { return 16021; }

    int32_t choice = 0; // 0 rescale, 1 move by the offsets
    double horizontal = 0, vertical = 0;
    int32_t horizontalUnit = 0, verticalUnit = 0;
    double resolution = 72;

    // The offset fields and their popups are enabled only for a move.
    void Update();

protected:
    void InitItems() override;
    void Changed(long id) override;
};

// The grid components' questions answered by the three dialogs above,
// current while it lives.
class CLumetraTransformDialogs : public CLumetraTransformAsk {
public:
    CLumetraTransformDialogs(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                             wxDialog* parent = nullptr);
    ~CLumetraTransformDialogs() override;

    long AskOffset(TLumetraOffsetAsk& values) override;
    long AskRotate(double& angle) override;
    long AskScale(double& horizontal, double& vertical) override;

private:
    qelADMDialogSuite5& _dialogs;
    qelADMItemSuite& _items;
    SPPluginRef _plugin;
    wxDialog* _parent;
};
