/*
 * Keeps one selected flag that a press or a kMsgSelect message can change, and picks the picture
 * from it at each draw. A press also announces itself, while a change by message only redraws, so
 * a dialog can clear the other buttons of a group without setting off further radio messages.
 */
#include "PictureRadioButtonPane.h"

#include "ButtonPaneSupport.h"
#include "GlobalsADMItem.h"
#include "qelADMDrawer.h"
#include "qelADMItem.h"
#include "qelADMTracker.h"

#include <cstring>

PictureRadioButtonPane::PictureRadioButtonPane(qelADMItemSuite& suite, IADMItem item, int32_t offPicture,
                                               int32_t onPicture, int32_t disabledPicture, void* userData,
                                               bool selected, bool enabled, bool framed)
    : ItemADMPane(suite, item, userData), _enabledAtStart(enabled), _selected(selected), _off(offPicture),
      _on(onPicture), _disabled(disabledPicture), _framed(framed)
{
}

// Runs from the first Draw, as the item's enabled state is applied here and not in the
// constructor.
int PictureRadioButtonPane::Init()
{
    _firstDraw = false;
    Suite().Enable(GetItemRef(), _enabledAtStart);
    return 0;
}

int32_t PictureRadioButtonPane::CurrentPicture() const
{
    // Disabled wins over selected: a selected button that is disabled shows the disabled picture.
    if (!Suite().IsEnabled(GetItemRef()))
        return _disabled;
    return _selected ? _on : _off;
}

void PictureRadioButtonPane::Draw(IADMDrawer drawer)
{
    // Comes before the visibility test, so a hidden pane still gets its starting enabled state.
    if (_firstDraw)
        Init();
    if (!Visible())
        return;
    buttonpane::WithSkinMatrix(drawer, [&] {
        qelADMDrawerSuite5 d;
        const ADMRect local = buttonpane::LocalRect(*this);
        d.DrawRecoloredResPicture(drawer, Suite().GetPluginRef(GetItemRef()), CurrentPicture(),
                                  ADMPoint{short(local.top + 1), short(local.left + 1)}, 0);
        if (_framed) {
            d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(11));
            d.DrawRect(drawer, local, 1, 0);
        }
    });
}

bool PictureRadioButtonPane::Track(IADMTracker tracker)
{
    // The flag is set before the message goes out, so a listener that asks IsSelected already sees
    // the new state. The base class tracks the event whether or not the selection changed.
    if (tracker && tracker->action == 2 && !_selected) {
        _selected = true;
        Suite().Invalidate(GetItemRef());
        NotifyRadioMessage();
    }
    return ItemADMPane::Track(tracker);
}

void PictureRadioButtonPane::Notify(IADMNotifier notifier)
{
    buttonpane::PreSelection(*this, notifier, _firstDraw);
}

void PictureRadioButtonPane::NotifyRadioMessage()
{
    Announce(_message, nullptr);
}

int32_t PictureRadioButtonPane::ChangeMessage(int32_t oldID, int32_t newID)
{
    // An id that does not match changes nothing, and the answer is the current id either way.
    if (oldID == _message)
        _message = newID;
    return _message;
}

void PictureRadioButtonPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgSelect) {
        // A null payload leaves the selection alone, yet the message still counts as handled and
        // does not reach the base class.
        if (data) {
            const bool selected = *static_cast<const uint8_t*>(data) != 0;
            if (selected != _selected) {
                _selected = selected;
                Suite().Invalidate(GetItemRef());
            }
        }
        return;
    }
    ItemPane::ListenToMessage(message, data);
}

void PictureRadioButtonPane::Copy(PictureRadioButtonPane* source)
{
    ItemADMPane::Copy(source);
    _off = source->_off;
    _on = source->_on;
    _disabled = source->_disabled;
    _framed = source->_framed;
    _selected = source->_selected;
    _message = source->_message;
}

// Answers null when the dialog item cannot be copied. The enabled state is read live from the
// item, not from _enabledAtStart, because the copy's own first draw will apply it. Copy then
// brings over a renumbered message id, which the constructor does not take.
ItemPane* PictureRadioButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new PictureRadioButtonPane(Suite(), copy, _off, _on, _disabled, GetUserData(), _selected,
                                            Suite().IsEnabled(GetItemRef()) != 0, _framed);
    pane->Copy(this);
    return pane;
}
