/*
 * Shows and edits values held by dialog items: an editable integer, a read-only integer, a picture
 * and a colour chosen in a picker. The integer panes leave the number in the item and act as
 * translators, turning messages into calls on the item; the editable one also announces what the
 * user enters. Both try offset and inflate through movePane before their own messages. The colour
 * pane runs the picker from Notify and stores the result only when the picker returns 0.
 */
#include "ValuePanes.h"

#include "ButtonPaneSupport.h"
#include "GlobalsADMItem.h"
#include "UPSColorPickerDialog.h"
#include "qelADMDrawer.h"

#include <cstring>
#include <initializer_list>

using namespace buttonpane;

namespace {

void rename(int64_t& field, int oldMessage, int newMessage)
{
    if (field == int64_t(oldMessage))
        field = newMessage;
}

// Offset or inflate by a point (v, h).
bool movePane(ItemPane& pane, int64_t id, int64_t offset, int64_t inflate, const void* data)
{
    // The vertical value comes first, so {5, 10} offsets the pane by 10 across and 5 down. data
    // must not be null; both callers have checked it.
    const auto* point = static_cast<const int16_t*>(data);
    if (id == offset)
        pane.DoOffset(point[1], point[0]);
    else if (id == inflate)
        pane.DoInflate(point[1], point[0]);
    else
        return false;
    return true;
}

bool isNotifier(IADMNotifier notifier, const char* type)
{
    // Compares the text and not the pointer. A null notifier, or one without a type, matches
    // nothing.
    return notifier && notifier->type && std::strcmp(notifier->type, type) == 0;
}

} // namespace

// ---- editable integer ----

EditTextIntValuePane::EditTextIntValuePane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
    if (!item)
        return;
    // Unit 0 with its display switched off leaves a bare number, starting at 0.
    suite.SetUnits(item, 0);
    suite.ShowUnits(item, false);
    suite.SetIntValue(item, 0);
}

EditTextIntValuePane::~EditTextIntValuePane() = default;

void EditTextIntValuePane::Notify(IADMNotifier notifier)
{
    // The first pre-selection deactivates the item; clearing the flag keeps later ones from doing
    // so again.
    if (_firstActivation && isNotifier(notifier, kPreSelection)) {
        _firstActivation = false;
        Suite().Activate(GetItemRef(), false);
    }
    if (IsUserChange(notifier))
        NotifyValueMessage(long(Suite().GetIntValue(GetItemRef())));
    ItemADMPane::Notify(notifier);
}

void EditTextIntValuePane::NotifyValueMessage(long value)
{
    // long has only 32 bits on some platforms, while ListenToMessage reads 64 under this id, so
    // the value is widened before its address is passed.
    int64_t v = value;
    Announce(_msgAnnounce, &v);
}

void EditTextIntValuePane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    const int64_t id = message;
    IADMItem item = GetItemRef();
    // Tried first, so offset and inflate win if another message has been given the same id.
    if (movePane(*this, id, _msgOffset, _msgInflate, data))
        return;
    // The data differs in size by message: one byte for enable, 32 bits for the value and its
    // limits, 64 bits for the announce message. A sender must match this, or the wrong bytes are
    // read.
    if (id == _msgEnable)
        Suite().Enable(item, *static_cast<const unsigned char*>(data) != 0);
    else if (id == _msgSetValue)
        Suite().SetIntValue(item, *static_cast<const int32_t*>(data));
    else if (id == _msgAnnounce) {
        // The announcement repeats the value that was heard and does not read it back from the
        // item.
        const int64_t value = *static_cast<const int64_t*>(data);
        Suite().SetIntValue(item, int32_t(value));
        NotifyValueMessage(long(value));
    } else if (id == _msgMinimum)
        Suite().SetMinIntValue(item, *static_cast<const int32_t*>(data));
    else if (id == _msgMaximum)
        Suite().SetMaxIntValue(item, *static_cast<const int32_t*>(data));
}

void EditTextIntValuePane::ChangeMessage(int oldMessage, int newMessage)
{
    // If the new id is already in use, two fields share it and the earlier test in ListenToMessage
    // takes the message.
    for (int64_t* field :
         {&_msgOffset, &_msgInflate, &_msgEnable, &_msgSetValue, &_msgAnnounce, &_msgMinimum, &_msgMaximum})
        rename(*field, oldMessage, newMessage);
}

ItemPane* EditTextIntValuePane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new EditTextIntValuePane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}

void EditTextIntValuePane::Copy(EditTextIntValuePane* source)
{
    // Only the ids are taken; the value, minimum and maximum belong to the item.
    _msgOffset = source->_msgOffset;
    _msgInflate = source->_msgInflate;
    _msgEnable = source->_msgEnable;
    _msgSetValue = source->_msgSetValue;
    _msgAnnounce = source->_msgAnnounce;
    _msgMinimum = source->_msgMinimum;
    _msgMaximum = source->_msgMaximum;
}

// ---- static integer ----

StaticTextIntValuePane::StaticTextIntValuePane(qelADMItemSuite& suite, IADMItem item, ADMFont font,
                                               ADMJustify justify, bool flag, void* userData)
    : StaticTextPane(suite, item, font, justify, flag, userData)
{
    if (!item)
        return;
    suite.SetUnits(item, 0);
    suite.ShowUnits(item, false);
    suite.SetPrecision(item, 0);
    suite.SetIntValue(item, 0);
}

StaticTextIntValuePane::~StaticTextIntValuePane() = default;

void StaticTextIntValuePane::ChangeUnits(int units)
{
    if (!GetItemRef())
        return;
    // Units of 0 stand for none, so their display is switched off as well; any other value
    // switches it on.
    Suite().SetUnits(GetItemRef(), ADMUnits(units));
    Suite().ShowUnits(GetItemRef(), units != 0);
}

void StaticTextIntValuePane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    const int64_t id = message;
    if (movePane(*this, id, _msgOffset, _msgInflate, data))
        return;
    // Sets the number and announces nothing.
    if (id == _msgSetValue)
        Suite().SetIntValue(GetItemRef(), *static_cast<const int32_t*>(data));
}

void StaticTextIntValuePane::ChangeMessage(int oldMessage, int newMessage)
{
    for (int64_t* field : {&_msgOffset, &_msgInflate, &_msgSetValue})
        rename(*field, oldMessage, newMessage);
}

ItemPane* StaticTextIntValuePane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new StaticTextIntValuePane(Suite(), copy, ADMFont(2), ADMJustify(0), false, GetUserData());
    pane->Copy(this);
    return pane;
}

void StaticTextIntValuePane::Copy(StaticTextIntValuePane* source)
{
    _msgOffset = source->_msgOffset;
    _msgInflate = source->_msgInflate;
    _msgSetValue = source->_msgSetValue;
}

// ---- picture ----

PicturePane::PicturePane(qelADMItemSuite& suite, IADMItem item, long pictureID, void* userData, bool frame)
    : ItemADMPane(suite, item, userData), _picture(pictureID), _frame(frame ? 1 : 0)
{
}

PicturePane::~PicturePane() = default;

void PicturePane::Draw(IADMDrawer drawer)
{
    if (!Visible())
        return;
    WithSkinMatrix(drawer, [&] {
        qelADMDrawerSuite5 d;
        const ADMRect local = LocalRect(*this);
        // The frame is drawn before the clip is narrowed, because it lies on the outermost pixels
        // that the clip then shuts out.
        if (_frame) {
            d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(11));
            d.DrawRect(drawer, local, 1, 0);
        }
        ADMRect saved{};
        d.GetClipRect(drawer, &saved);
        // One pixel in on every side: a local rectangle of 0, 0, 20, 30 (top, left, bottom, right)
        // clips to 1, 1, 19, 29. A larger picture is cut off there and cannot paint over the
        // frame.
        const ADMRect inner{short(local.top + 1), short(local.left + 1), short(local.bottom - 1),
                            short(local.right - 1)};
        d.SetClipRect(drawer, inner);
        d.DrawRecoloredResPicture(drawer, Suite().GetPluginRef(GetItemRef()), int32(_picture),
                                  ADMPoint{inner.top, inner.left}, 0);
        // Put back, so later drawing through the same drawer is not confined to the picture.
        d.SetClipRect(drawer, saved);
    });
}

ItemPane* PicturePane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new PicturePane(Suite(), copy, long(_picture), GetUserData(), _frame != 0);
    pane->Copy(this);
    return pane;
}

void PicturePane::Copy(PicturePane* source)
{
    _picture = source->_picture;
    _frame = source->_frame;
}

// ---- colour with the picker ----

ColorProfilePane::ColorProfilePane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ColorPane(suite, item, userData)
{
}

ColorProfilePane::~ColorProfilePane() = default;

short ColorProfilePane::RunPicker(unsigned char* colour, short* space, char* name, CListener* listener)
{
    // Required by the call but not passed on; the caller goes by the returned code alone.
    unsigned char changed = 0;
    return UPSColorPickerDialog::PickColor(colour, space, name, &changed, listener, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, 0, 0, nullptr, nullptr);
}

void ColorProfilePane::Notify(IADMNotifier notifier)
{
    if (!IsUserChange(notifier))
        return;
    // The picker works on these local copies, so the pane's own colour is untouched when the
    // picker returns anything but 0.
    unsigned char colour[5] = {};
    short space = 0;
    char name[256] = {};
    // Loaded first, so the picker is handed the current colour. The size of the buffer goes along
    // with the name.
    GetColor(colour, &space, name, int(sizeof name));
    if (RunPicker(colour, &space, name, this) == 0) {
        SetColor(colour, space, name, nullptr, nullptr);
        Suite().Invalidate(GetItemRef());
    }
    // Sent whatever the picker returned, so listeners hear a push even when the colour has not
    // changed.
    NotifyPushMessage();
}

ItemPane* ColorProfilePane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ColorProfilePane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}
