/*
 * Puts the model's drop, the tile's size and the resolutions into the main dialogs' items, and
 * tells listeners when the window grows. The alert's draw procedure gets only a control, so a map
 * shared by these dialogs leads from the control to its dialog, whose model decides whether the
 * sign appears. Growth is sent as a difference: KeepInside records the client size, and
 * FollowInside compares with it, broadcasts and records the new one.
 */
#include "RepeatMainDialog.h"

#include "GlobalsADMItem.h"
#include "ItemPane.h"
#include "UPopupMenu.h"
#include "UUnitConvert.h"
#include "qelADMDrawer.h"
#include "qelADMTracker.h"

#include <wx/dialog.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

std::map<wxControl*, RepeatMainDialog*>& owners()
{
    static std::map<wxControl*, RepeatMainDialog*> map;
    return map;
}

} // namespace

RepeatMainDialog::RepeatMainDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                   long dialogID, const qelTypes::TVRapportInfo& tile, int32_t limit,
                                   double resolution, int32_t unit)
    : RepeatDialogBase(dialogs, items, plugin, dialogID), CBroadcaster(ItemPane::MemoryController()),
      CListener(ItemPane::MemoryController()), _model(tile, limit, resolution, unit)
{
}

RepeatMainDialog::~RepeatMainDialog()
{
    // The draw procedure dereferences the mapped dialog, so its entries must go with it. erase
    // returns the next iterator, which keeps the loop valid while entries are removed.
    for (auto it = owners().begin(); it != owners().end();)
        it = it->second == this ? owners().erase(it) : std::next(it);
}

int32_t RepeatMainDialog::ScriptUnit(int32_t unit)
{
    static constexpr int32_t kCodes[] = {5, 6, 3, 0, 1, 7, 9, 2};
    // Unit 2 gives 3; a unit outside 0 to 7 falls back to 5, the code for pixels.
    return unit >= 0 && unit <= 7 ? kCodes[unit] : 5;
}

double RepeatMainDialog::CutZoom(double zoom)
{
    // 0.66667 becomes 6666.7, then 6666, then 0.6666, where rounding would give 0.6667.
    return std::floor(zoom * 10000) / 10000;
}

void RepeatMainDialog::Broadcast(int32_t message, void* data)
{
    // A listener may answer with a broadcast of its own; with listening off, that cannot call back
    // into this dialog halfway through its change.
    StopListening();
    BroadcastMessage(message, data);
    StartListening();
}

void RepeatMainDialog::InstallAlert(long id)
{
    if (wxControl* alert = Item(id)) {
        // The owner is entered before the procedure is installed, so the first drawing already
        // finds it.
        owners()[alert] = this;
        Items().SetDrawProc(alert, &RepeatMainDialog::_alertDrawProc);
    }
}

void RepeatMainDialog::_alertDrawProc(wxControl* item, NDrawer* drawer)
{
    const auto it = owners().find(item);
    if (it == owners().end())
        return;
    RepeatMainDialog& self = *it->second;
    self.Items().DefaultDraw(item, drawer);
    // The model is asked at each drawing, so after a change of the drop a redraw of the item is
    // enough to show or remove the sign.
    if (!self._model.Uneven())
        return;
    qelADMDrawerSuite5 drawers;
    drawers.DrawResPicture(drawer, self.Plugin(), int32(kAlertPicture), ADMPoint{0, 0});
}

void RepeatMainDialog::ShowDrop(long text, long popup, long horizontalRadio, long verticalRadio)
{
    SetText(text, _model.Text());
    if (wxControl* units = Item(popup))
        SelectItemPopup(Items(), units, _model.unit());
    if (wxControl* radio = Item(horizontalRadio))
        Items().SetBooleanValue(radio, _model.horizontal());
    // Both radios are set from the same flag, so one is on and the other off.
    if (wxControl* radio = Item(verticalRadio))
        Items().SetBooleanValue(radio, !_model.horizontal());
}

void RepeatMainDialog::ShowTileSize(long widthItem, long heightItem, long resolutionItem, double width,
                                    double height, double resolution, int32_t unit)
{
    const auto size = [&](double pixels) {
        // Only the pixel count is rounded: 1199.6 shows as 1200, while the value in brackets is
        // converted from the unrounded width or height.
        std::string text = std::to_string(std::lround(pixels)) + " " + String(17000);
        if (unit != 0) {
            char more[64];
            std::snprintf(more, sizeof more, " (%.3f %s)", UUnitConvert::Convert(pixels, resolution, pixels, 0, short(unit)),
                          String(17000 + unit).c_str());
            text += more;
        }
        return text;
    };
    SetText(widthItem, size(width));
    SetText(heightItem, size(height));
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %s", resolution, String(17010).c_str());
    SetText(resolutionItem, text);
}

void RepeatMainDialog::ShowResolutions(long first, const qelTypes::TRepeatInfo& repeat, double firstPercentage,
                                       double secondPercentage, uint8_t showLines)
{
    const auto resolution = [&](double perInch) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f %s", perInch, String(17010).c_str());
        return std::string(text);
    };
    const auto percentage = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f %%", value);
        return std::string(text);
    };
    SetText(first, resolution(repeat.firstResolution));
    SetText(first + 1, percentage(firstPercentage));
    SetText(first + 2, resolution(repeat.secondResolution));
    SetText(first + 3, percentage(secondPercentage));
    // Only the bit of value 128 counts: 128 and 129 choose string 17045, 127 chooses 17046.
    SetText(first + 4, String((showLines & 128) ? 17045 : 17046));
}

void RepeatMainDialog::KeepInside()
{
    const wxSize inside = GetDialogRef()->GetClientSize();
    _insideWidth = inside.GetWidth();
    _insideHeight = inside.GetHeight();
}

bool RepeatMainDialog::FollowInside(qelADMNotifier* notifier)
{
    if (!notifier || !notifier->type || std::strcmp(notifier->type, "ADM Bounds Changed Notifier") != 0)
        return false;
    wxDialog* dialog = GetDialogRef();
    const wxSize inside = dialog->GetClientSize();
    // A kept width of 0 means KeepInside has not run, so there is nothing to compare with. A size
    // below the minimum leaves the kept size alone, so the next accepted change carries the whole
    // difference.
    if (_insideWidth == 0 || inside.GetWidth() < dialog->GetMinWidth() || inside.GetHeight() < dialog->GetMinHeight())
        return true;
    int16_t growth[2] = {int16_t(inside.GetHeight() - _insideHeight), int16_t(inside.GetWidth() - _insideWidth)};
    // From 800 by 600 to 1000 by 650 the listeners get 50, then 200. An unchanged size sends
    // nothing.
    if (growth[0] != 0 || growth[1] != 0)
        Broadcast(18102, growth);
    _insideWidth = inside.GetWidth();
    _insideHeight = inside.GetHeight();
    return true;
}

// Main dialogs end their Init with this in place of Finish, which would make items 1 and 2 the
// default and cancel items and centre the window.
void RepeatMainDialog::FinishMain(std::initializer_list<int> tabOrder)
{
    wxDialog* dialog = GetDialogRef();
    Suite().SetDefaultItemID(dialog, 0);
    Suite().SetCancelItemID(dialog, 0);
    const std::vector<int> order(tabOrder);
    if (!order.empty())
        Suite().SetTabOrder(dialog, order.data(), int(order.size()));
    Suite().SetDialogBackgroundColour(dialog, *GlobalsADMItem::ColorPart(1));
}
