#include "ProgressDialog.h"

#include "GlobalsADMItem.h"
#include "UDialogPlacement.h"

#include <wx/control.h>
#include <wx/dialog.h>

#include <string>

namespace {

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

int ProgressDialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    _abort = false;
    dialogs.SetFont(dialog, 2);
    for (wxWindow* child : dialog->GetChildren())
        if (auto* item = dynamic_cast<wxControl*>(child))
            _items.SetFont(item, 2);
    if (wxControl* bar = dialogs.GetItem(dialog, kItemBar))
        _bar = std::make_unique<ProgressBarPane>(_items, bar);
    StopProgress();
    s_tracking = this;
    dialogs.SetTrackProc(dialog, &ProgressDialog::_track);
    CenterDialogMainScreen(dialogs, dialog);
    const ADMRGBColor* back = GlobalsADMItem::ColorPart(1);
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

wxTimer* ProgressDialog::StartProgress()
{
    _showItems(true);
    wxTimer* timer = _bar ? _bar->StartProgress() : nullptr;
    DoUpdate();
    return timer;
}

void ProgressDialog::StopProgress()
{
    if (_bar)
        _bar->StopProgress();
    _showItems(false);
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
    if (_bar)
        _bar->DoProgress(done, total);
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
