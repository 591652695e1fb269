#include "ProgressDialog.h"

#include "GlobalsADMItem.h"
#include "UDialogPlacement.h"
#include "UMacWindows.h"

#include <qelsdk/PIUSuites.h>

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

uint64_t hostTicks()
{
    const PSUIHooksSuite1* hooks = sPSUIHooks.get();
    return hooks && hooks->TickCount ? hooks->TickCount() : 0;
}

uint64_t (*gTicks)() = &hostTicks;

// A length-prefixed text as a zero-ended one.
std::string fromPascal(const unsigned char* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

} // namespace

ProgressDialog::~ProgressDialog()
{
    if (s_tracking == this)
        s_tracking = nullptr;
    if (wxDialog* dialog = GetDialogRef())
        Suite().SetTrackProc(dialog, nullptr);
}

void ProgressDialog::SetTickSource(uint64_t (*ticks)())
{
    gTicks = ticks ? ticks : &hostTicks;
}

std::string ProgressDialog::RemainingText(double done, double total, uint64_t elapsed)
{
    const double e = double(elapsed);
    const double remaining = std::trunc(total / done * e) - e;
    double seconds = std::trunc(remaining / 60.0);
    if (!(seconds > 0))
        seconds = 0;
    const long long s = seconds > 9.0e15 ? 0 : (long long)seconds;
    char text[32] = {};
    std::snprintf(text, sizeof text, "%02d:%02d:%02d\n", int(s / 3600 % 24), int(s / 60 % 60), int(s % 60));
    return text;
}

int ProgressDialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    _abort = false;
    _startTick = 0;
    const float scaleX = GlobalsADMItem::ScaleX();
    const float scaleY = GlobalsADMItem::ScaleY();
    dialogs.SetFont(dialog, 2);

    // Full screen: the dialog covers the main display, its content centred.
    int dx = 0, dy = 0;
    ADMRect display{};
    if (_fullScreen && UMacWindows::GetDisplayMainRect(display) && display.right > display.left &&
        display.bottom > display.top) {
        ADMRect former{};
        dialogs.GetBoundsRect(dialog, &former);
        dialogs.SetBoundsRect(dialog, display);
        dx = ((display.right - display.left) - (former.right - former.left)) / 2;
        dy = ((display.bottom - display.top) - (former.bottom - former.top)) / 2;
    }
    const ADMRGBColor* text = GlobalsADMItem::ColorPart(29);
    const ADMRGBColor* back = GlobalsADMItem::ColorPart(1);
    for (wxWindow* child : dialog->GetChildren()) {
        auto* item = dynamic_cast<wxControl*>(child);
        if (!item)
            continue;
        _items.SetFont(item, 2);
        if (!dynamic_cast<wxTextCtrl*>(item)) {
            item->SetForegroundColour(wxColour(text->red >> 8, text->green >> 8, text->blue >> 8));
            item->SetBackgroundColour(wxColour(back->red >> 8, back->green >> 8, back->blue >> 8));
        }
        if (dx != 0 || dy != 0) {
            ADMRect r{};
            _items.GetBoundsRect(item, &r);
            _items.Move(item, r.left + dx, r.top + dy);
        }
    }
    if (wxControl* picture = dialogs.GetItem(dialog, kItemPicture))
        _items.SetPictureID(picture, kPictureID, scaleX, scaleY);
    if (wxControl* bar = dialogs.GetItem(dialog, kItemBar))
        _bar = std::make_unique<ProgressBarPane>(_items, bar);
    if (wxControl* info = dialogs.GetItem(dialog, kItemInfo)) {
        _items.SetText(info, "\xEF\xBB\xBF");
        _items.SetJustify(info, 1);
    }
    if (wxControl* remaining = dialogs.GetItem(dialog, kItemRemaining))
        _items.SetJustify(remaining, 2);
    StopProgress();
    s_tracking = this;
    dialogs.SetTrackProc(dialog, &ProgressDialog::_track);
    CenterDialogMainScreen(dialogs, dialog);
    dialog->SetBackgroundColour(wxColour(back->red >> 8, back->green >> 8, back->blue >> 8));
    BaseADMDialog::Init();
    return 0;
}

void ProgressDialog::Destroy()
{
    _bar.reset();
    if (s_tracking == this)
        s_tracking = nullptr;
}

unsigned char ProgressDialog::_track(wxDialog* dialog, qelADMTracker* tracker)
{
    ProgressDialog* self = s_tracking;
    if (!self || self->GetDialogRef() != dialog || !tracker)
        return 0;
    if (self->Suite().DefaultTrack(dialog, tracker))
        return 1;
    if (tracker->action != kKeyStrokeAction)
        return 0;
    return self->KeyDown(tracker->virtualKey, tracker->modifiers) ? 1 : 0;
}

void ProgressDialog::_showItems(bool show)
{
    wxDialog* dialog = GetDialogRef();
    if (!dialog)
        return;
    for (const long id : {kItemPrompt, kItemInfo, kItemBar})
        if (wxControl* item = Suite().GetItem(dialog, id))
            _items.Show(item, show);
}

void ProgressDialog::_setRemaining(const std::string& text)
{
    if (wxDialog* dialog = GetDialogRef())
        if (wxControl* item = Suite().GetItem(dialog, kItemRemaining)) {
            _items.SetText(item, text.c_str());
            _items.Update(item);
        }
}

wxTimer* ProgressDialog::StartProgress()
{
    _showItems(true);
    _startTick = 0;
    if (wxDialog* dialog = GetDialogRef())
        if (wxControl* item = Suite().GetItem(dialog, kItemRemaining)) {
            _items.SetText(item, "");
            _items.Show(item, true);
        }
    wxTimer* timer = _bar ? _bar->StartProgress() : nullptr;
    DoUpdate();
    return timer;
}

void ProgressDialog::StopProgress()
{
    if (_bar)
        _bar->StopProgress();
    _showItems(false);
    if (wxDialog* dialog = GetDialogRef())
        if (wxControl* item = Suite().GetItem(dialog, kItemRemaining))
            _items.Show(item, false);
}

void ProgressDialog::SetPrompt(const char* text)
{
    if (wxDialog* dialog = GetDialogRef())
        if (wxControl* item = Suite().GetItem(dialog, kItemPrompt)) {
            _items.SetText(item, text ? text : "");
            _items.Update(item);
        }
}

void ProgressDialog::SetInfo(const char* text)
{
    if (wxDialog* dialog = GetDialogRef())
        if (wxControl* item = Suite().GetItem(dialog, kItemInfo)) {
            _items.SetText(item, text ? text : "");
            _items.Update(item);
        }
}

void ProgressDialog::DoProgress(double done, double total)
{
    if (_bar) {
        _bar->DoProgress(done, total);
        if (wxDialog* dialog = GetDialogRef())
            if (wxControl* bar = Suite().GetItem(dialog, kItemBar))
                _items.Update(bar);
    }
    wxDialog* dialog = GetDialogRef();
    if (!dialog || !Suite().GetItem(dialog, kItemRemaining))
        return;
    if (done == total) {
        _startTick = 0;
        _setRemaining("");
    }
    const uint64_t now = gTicks();
    if (_startTick == 0) {
        _startTick = now;
        return;
    }
    const uint64_t elapsed = now - _startTick;
    if (elapsed < kFirstEstimate)
        return;
    _setRemaining(RemainingText(done, total, elapsed));
}

void ProgressDialog::DoUpdate()
{
    if (wxDialog* dialog = GetDialogRef())
        Suite().Update(dialog, false);
}

void ProgressDialog::CustomPromptProgress(const unsigned char* text)
{
    SetPrompt(fromPascal(text).c_str());
}

void ProgressDialog::CustomInfoProgress(const unsigned char* text)
{
    SetInfo(fromPascal(text).c_str());
}

void ProgressDialog::CustomStartProgress()
{
    if (wxDialog* dialog = GetDialogRef())
        Suite().Show(dialog, true);
    StartProgress();
}

void ProgressDialog::CustomStopProgress()
{
    if (wxDialog* dialog = GetDialogRef())
        Suite().Show(dialog, false);
    StopProgress();
}

int ProgressDialog::CustomTest()
{
    const bool asked = _abort;
    _abort = false;
    return asked ? 1 : 0;
}

bool ProgressDialog::KeyDown(int key, uint32_t modifiers)
{
    // Escape with any modifiers, or "." with the command key.
    if (key == 27 || (key == '.' && (modifiers & 0x40))) {
        _abort = true;
        return true;
    }
    return false;
}
