/*
 * Runs the modal settings dialog by moving values between toolkit items and a
 * DotScreenDialogModel. Init fills the items from the model and registers a static callback, which
 * passes notifications through the shared pointer s_shown to Notify. Notify reads the changed
 * item, updates the model, then refreshes the items that depend on it. The caller's settings are
 * written only in the OK branch, from the model's Accepted result. Destroy releases the pane
 * objects and clears s_shown.
 */
#include "DotScreenDialog.h"

#include "GlobalsADMItem.h"
#include "ItemTextFormat.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "UDialogBanner.h"
#include "UDialogPlacement.h"
#include "UNavigationDialogs.h"
#include "qelADMBasic.h"

#include <qelsdk/PISuiteNames.h>
#include <qelsdk/PIUSuites.h>

#include <wx/choice.h>
#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstring>

namespace {
constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kShowWindow = "ADM Show Window Notifier";
constexpr ADMJustify kRightJustify = 2;


// Compares the type by its text, not its pointer, and answers false for a null notifier or a null
// type.
bool isNotifier(const qelADMNotifier* notifier, const char* type)
{
    return notifier && notifier->type && std::strcmp(notifier->type, type) == 0;
}
} // namespace

// The model takes its own copies here, so edits stay away from the caller's settings. Those are
// held by reference and must outlive the dialog.
DotScreenDialog::DotScreenDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                 DotScreenSettings& settings, double documentResolution)
    : BaseADMDialog(dialogs), _items(items), _plugin(plugin), _settings(settings),
      _documentResolution(documentResolution), _model(settings)
{
}

DotScreenDialog::~DotScreenDialog()
{
    // Clears the pointer only if it still names this object, so destroying one dialog cannot cut
    // off another that registered later.
    if (s_shown == this)
        s_shown = nullptr;
}

long DotScreenDialog::Run() { return Modal(_plugin, nullptr, kDialogID); }

wxControl* DotScreenDialog::_item(long id) { return Suite().GetItem(GetDialogRef(), id); }

// The index is fixed at 1, so each string has its own id and consecutive popup entries use
// consecutive ids. The zeroed buffer makes the result empty if nothing is written to it.
std::string DotScreenDialog::_string(long id)
{
    char text[256] = {};
    qelADMBasicSuite4::GetIndexString(_plugin, int32(id), 1, text, sizeof text);
    return text;
}

// Fills a popup up to count entries and selects one. Entry i takes string firstString + i, so item
// 15 uses 16010 to 16013.
void DotScreenDialog::_fillPopup(long id, long firstString, int count, int selected)
{
    auto* popup = dynamic_cast<wxChoice*>(_item(id));
    if (!popup)
        return;
    const bool wasEmpty = popup->GetCount() == 0;
    // Starts at the present count, so entries the popup already has are kept and not added twice.
    for (int i = int(popup->GetCount()); i < count; ++i)
        popup->Append(wxString::FromUTF8(_string(firstString + i)));
    if (wasEmpty)
        popup->SetSelection(0);
    popup->SetSelection(selected);
    popup->Enable(true);
}

void DotScreenDialog::_setLimits(long id, DotScreenDialogModel::Limits limits)
{
    if (wxControl* field = _item(id)) {
        _items.SetMinFloatValue(field, float(limits.min));
        _items.SetMaxFloatValue(field, float(limits.max));
    }
}

int DotScreenDialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    dialogs.SetFont(dialog, 2);
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(29);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(1);
    for (wxWindow* child : dialog->GetChildren()) {
        auto* item = dynamic_cast<wxControl*>(child);
        if (!item)
            continue;
        _items.SetFont(item, 2);
        const char* type = _items.GetItemType(item);
        // Text edit items have received the font by now but keep their own colours.
        if (type && std::strcmp(type, kADMTextEditType) == 0)
            continue;
        _items.SetItemForegroundColour(item, text);
        _items.SetItemBackgroundColour(item, back);
    }
    for (long id : {9L, 10L, 21L, 22L, 23L, 24L})
        if (wxControl* label = _item(id))
            _items.SetJustify(label, kRightJustify);
    UpdateDialogBanner(dialogs, _items, dialog, 3, 4, "8.5", "", BannerPictureOfPluginFile(PluginFilePath(_plugin)),
                       10);
    if (wxControl* document = _item(7)) {
        char shown[64];
        std::snprintf(shown, sizeof shown, "%.3f pixels/inch", _documentResolution);
        _items.SetText(document, shown);
    }
    for (long id : {8L, 16L, 17L})
        if (wxControl* field = _item(id))
            _items.SetPrecision(field, 3);
    _setLimits(17, {-180, 180});
    if (wxControl* angle = _item(17))
        _items.SetFloatValue(angle, float(_model.angle));
    _fillPopup(12, 16020, 2, _model.resolutionUnit);
    // Items 12 and 19 are filled from the same strings, so the resolution popup gets its own
    // wording here. The order must stay inch, then centimetre, because the entry index is the
    // model's unit value.
    if (auto* unit = dynamic_cast<wxChoice*>(_item(12))) {
        unit->SetString(0, "pixels/inch");
        unit->SetString(1, "pixels/cm");
    }
    _fillPopup(15, 16010, 4, _model.MethodEntry());
    _fillPopup(18, 16030, 6, _model.ShapeEntry());
    _fillPopup(19, 16020, 2, _model.frequencyUnit);
    // Filled above: the panes keep the entries chosen there (no initial entry of their own).
    for (long id : {12L, 15L, 18L, 19L})
        if (wxControl* popup = _item(id))
            _popups.push_back(std::make_unique<PopupPane>(_items, popup, -1));
    if (wxControl* bitmap = _item(5))
        _bitmapBox = std::make_unique<CheckBoxPane>(_items, bitmap, _model.applyBitmap);
    if (wxControl* curve = _item(25))
        _curveBox = std::make_unique<CheckBoxPane>(_items, curve, _model.applyCurve);
    // Keeps the label the item came with, to show again whenever no curves file is set. This must
    // happen before _showModel, which may overwrite the label with a path.
    if (wxControl* path = _item(28))
        _emptyPathText = wxString(path->GetLabel()).utf8_string();
    for (long id : {1L, 2L, 27L})
        if (wxControl* button = _item(id))
            _buttons.push_back(std::make_unique<PushButtonPane>(_items, button));
    _showModel();
    const int order[] = {8, 16, 17};
    dialogs.SetTabOrder(dialog, order, 3);
    dialogs.SetDefaultItemID(dialog, 1);
    dialogs.SetCancelItemID(dialog, 2);
    CenterDialogMainScreen(dialogs, dialog);
    dialogs.SetDialogBackgroundColour(dialog, back);
    // Set before the notify procedure is installed, because _notify drops any notification that
    // arrives while s_shown is null.
    s_shown = this;
    dialogs.SetNotifyProc(dialog, &DotScreenDialog::_notify);
    BaseADMDialog::Init();
    return 0;
}

// Sets each field's limits before its value, so the value is placed under the range of its current
// unit.
void DotScreenDialog::_showModel()
{
    _setLimits(8, _model.ResolutionLimits());
    if (wxControl* resolution = _item(8))
        _items.SetFloatValue(resolution, float(_model.resolution));
    _setLimits(16, _model.FrequencyLimits());
    if (wxControl* frequency = _item(16))
        _items.SetFloatValue(frequency, float(_model.frequency));
    if (wxControl* box = _item(5))
        _items.SetBooleanValue(box, _model.applyBitmap);
    if (wxControl* box = _item(25))
        _items.SetBooleanValue(box, _model.applyCurve);
    HalftoneUpdate();
    CurvePathUpdate();
}

void DotScreenDialog::HalftoneUpdate()
{
    for (long id : {8L, 12L, 15L})
        if (wxControl* item = _item(id))
            _items.Enable(item, _model.BitmapItemsEnabled());
    for (long id : {16L, 17L, 18L, 19L})
        if (wxControl* item = _item(id))
            _items.Enable(item, _model.ScreenItemsEnabled());
}

// Only the displayed text is cropped in the middle; the model keeps the full path for Accepted.
void DotScreenDialog::CurvePathUpdate()
{
    wxControl* path = _item(28);
    if (!path)
        return;
    if (_model.curvePath.empty())
        _items.SetText(path, _emptyPathText.c_str());
    else
        SetTextMiddleCrop(_items, path, _model.curvePath.c_str());
}

// Succeeds only if the file dialog returns 0 and the path is not empty. Notify passes this to the
// model as its chooser.
bool DotScreenDialog::CurvePathSet(std::string& path)
{
    const std::vector<std::string> types = {"amp", "acv"};
    return CustomGetFileExtDlg(GetDialogRef(), path, &types, "", _string(16000), "") == 0 && !path.empty();
}

void DotScreenDialog::Destroy()
{
    _buttons.clear();
    _bitmapBox.reset();
    _curveBox.reset();
    _popups.clear();
    if (s_shown == this)
        s_shown = nullptr;
}

// The callback is static and has no object of its own, so s_shown supplies it; only one dialog at
// a time can receive notifications.
void DotScreenDialog::_notify(wxDialog*, qelADMNotifier* notifier)
{
    if (s_shown)
        s_shown->Notify(notifier);
}

void DotScreenDialog::Notify(qelADMNotifier* notifier)
{
    if (isNotifier(notifier, kShowWindow)) {
        // Once the window is shown, the resolution field gets the focus with its text selected, so
        // typing replaces the value.
        if (wxControl* resolution = _item(8)) {
            _items.Activate(resolution, true);
            _items.SelectAll(resolution);
        }
        return;
    }
    if (!isNotifier(notifier, kUserChanged) || !notifier->control)
        return;
    const long id = _items.GetID(notifier->control);
    auto choice = [&](long item) {
        auto* popup = dynamic_cast<wxChoice*>(_item(item));
        // A popup with no selection yields -1. The model ignores that for method and shape and
        // reads it as unit 0 for the two units.
        return popup ? popup->GetSelection() : 0;
    };
    auto value = [&](long item) { return double(_items.GetFloatValue(_item(item))); };
    auto chooser = [this](std::string& path) { return CurvePathSet(path); };
    switch (id) {
    case 1:
        // Reads the three number fields again, so OK takes what they hold now even if no change
        // notification came for the last edit. The settings must be assigned before the modal loop
        // ends.
        _model.resolution = value(8);
        _model.frequency = value(16);
        _model.angle = value(17);
        _settings = _model.Accepted();
        Suite().EndModal(GetDialogRef(), 1, 0);
        break;
    case 2:
        Suite().EndModal(GetDialogRef(), 2, 1);
        break;
    case 5:
        _model.applyBitmap = !_model.applyBitmap;
        _items.SetBooleanValue(_item(5), _model.applyBitmap);
        HalftoneUpdate();
        break;
    case 8:
        _model.resolution = value(8);
        _setLimits(16, _model.FrequencyLimits());
        break;
    case 12:
        // The typed value must be read while the model still has the old unit, since
        // SetResolutionUnit converts from it: 300 per inch becomes about 118.11 per centimetre.
        // The new limits go in before the converted value, because 1 per inch becomes about 0.394,
        // below the old minimum of 1.
        _model.resolution = value(8);
        _model.SetResolutionUnit(choice(12));
        _setLimits(8, _model.ResolutionLimits());
        _items.SetFloatValue(_item(8), float(_model.resolution));
        _items.Activate(_item(8), true);
        _items.SelectAll(_item(8));
        break;
    case 15:
        _model.SetMethodEntry(choice(15));
        // Items 16 to 19 depend on the method, so their enabled state is worked out again.
        HalftoneUpdate();
        break;
    case 16:
        _model.frequency = value(16);
        break;
    case 17:
        _model.angle = value(17);
        break;
    case 18:
        _model.SetShapeEntry(choice(18));
        break;
    case 19:
        // Unlike the resolution, the number is not converted or written back; only its unit and
        // the field's limits change.
        _model.frequency = value(16);
        _model.SetFrequencyUnit(choice(19));
        _setLimits(16, _model.FrequencyLimits());
        break;
    case 25:
        _model.ToggleCurve(chooser);
        CurvePathUpdate();
        // The box is set from the model, not from the click: if the user cancels the file dialog
        // with no path set, it must go back to off.
        _items.SetBooleanValue(_item(25), _model.applyCurve);
        break;
    case 27:
        _model.ChooseCurve(chooser);
        CurvePathUpdate();
        _items.SetBooleanValue(_item(25), _model.applyCurve);
        break;
    default:
        break;
    }
}
