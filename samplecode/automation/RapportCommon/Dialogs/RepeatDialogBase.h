#pragma once

// What the repeat plug-ins' small modal dialogs share on the dialog
// manager: items addressed by number, the plug-in's strings, the common
// styling (font 2, the skin's text colour part 29 and item background on
// every item that is not a text edit, right-justified labels), unit popups
// filled from the strings 17000 + unit code, number items with a range and
// three decimals, and the notifications handed to the shown dialog's
// Notify. Run answers the item that ended the dialog (1 OK, 2 Cancel).

#include "BaseADMDialog.h"
#include "qelADMItem.h"

#include <qelsdk/SPPlugins.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class ItemADMPane;
struct qelADMNotifier;

class RepeatDialogBase : public BaseADMDialog {
public:
    RepeatDialogBase(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, long dialogID);
    ~RepeatDialogBase() override;

    long Run(wxDialog* parent = nullptr);
    qelADMItemSuite& Items() { return _items; }

protected:
    // Runs first in Init; then the subclass fills its items.
    void Style(std::initializer_list<long> rightJustified);
    // Ends Init: default and cancel items, tab order, centred, background.
    void Finish(std::initializer_list<int> tabOrder);
    void Destroy() override;
    virtual void Notify(qelADMNotifier* notifier) = 0;

    wxControl* Item(long id);
    std::string String(long id);
    void SetText(long id, const std::string& text);
    // A popup of `count` entries from the strings first, first + 1, ...
    void FillPopup(long id, long first, int count, int selected);
    int Selection(long id);
    void SetNumber(long id, double value, double minimum, double maximum, int precision = 3);
    double Number(long id);
    void ActivateAndSelect(long id);
    void End(long item);
    // Panes the dialog keeps until it is destroyed.
    void Keep(std::unique_ptr<ItemADMPane> pane);
    void ButtonPanes(std::initializer_list<long> ids);

    static bool IsUserChanged(const qelADMNotifier* notifier);
    static bool IsShowWindow(const qelADMNotifier* notifier);
    long ItemOf(const qelADMNotifier* notifier);

    SPPluginRef Plugin() const { return _plugin; }

private:
    static void _notify(wxDialog* dialog, qelADMNotifier* notifier);

    qelADMItemSuite& _items;
    SPPluginRef _plugin;
    long _dialogID;
    std::vector<std::unique_ptr<ItemADMPane>> _panes;
    RepeatDialogBase* _previous = nullptr;
    static inline RepeatDialogBase* s_shown = nullptr;
};
