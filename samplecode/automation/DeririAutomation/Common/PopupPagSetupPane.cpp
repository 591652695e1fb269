#include "PopupPagSetupPane.h"

#include "ButtonPaneSupport.h"
#include "UPopupMenu.h"
#include "UUnitConvert.h"
#include "qelADMList.h"

#include <cmath>
#include <cstring>

namespace {

TPagSetupDefault preset(const char* title, double width, double height)
{
    TPagSetupDefault record;
    std::strncpy(record.title, title, TPagSetupDefault::kTitleSize - 1);
    record.widthSize = width;
    record.heightSize = height;
    return record;
}

// A value brought to three decimals, halves away from zero.
double thousandths(double value)
{
    return double(int32_t(std::round(value * 1000.0))) / 1000.0;
}

} // namespace

// The titles of A2 to A4 name the longer side first; matching ignores the
// orientation anyway.
const TPagSetupDefault PopupPagSetupPane::kStandard[5] = {
    preset("A0 840 x 1188 mm", 840, 1188), preset("A1 594 x 840 mm", 594, 840),
    preset("A2 594 x 420 mm", 420, 594),   preset("A3 420 x 297 mm", 297, 420),
    preset("A4 297 x 210 mm", 210, 297),
};

PopupPagSetupPane::PopupPagSetupPane(qelADMItemSuite& suite, IADMItem item, double referenceWidth,
                                     double referenceHeight, double resolution,
                                     const TPagSetupDefault* current, const TPagSetupDefault* presets,
                                     long count, void* userData)
    : PopupPane(suite, item, 0, userData), _referenceWidth(referenceWidth), _referenceHeight(referenceHeight),
      _resolution(resolution)
{
    FillMenu(presets, count);
    if (current) {
        SearchPreset(current);
        _current = *current;
    }
}

ItemPane* PopupPagSetupPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new PopupPagSetupPane(Suite(), copy, _referenceWidth, _referenceHeight, _resolution, nullptr,
                                       nullptr, 0, GetUserData());
    pane->_notifyMessage = _notifyMessage;
    pane->_setMessage = _setMessage;
    pane->SelectMenuItem(int(_selected));
    pane->_current = _current;
    return pane;
}

void PopupPagSetupPane::_append(const char* title, const TPagSetupDefault& record)
{
    AddItemPopup(Suite(), GetItemRef(), title, -1);
    _records.push_back(record);
}

void PopupPagSetupPane::_separator()
{
    AddSeparatorPopup(Suite(), GetItemRef(), -1);
    _records.push_back(kPagSetupNULL);
}

void PopupPagSetupPane::FillMenu(const TPagSetupDefault* presets, long count)
{
    EmptyPopup(Suite(), GetItemRef());
    _records.clear();
    if (presets && count > 0) {
        for (long i = 0; i < count; ++i) {
            const TPagSetupDefault& p = presets[i];
            _append(std::string(p.title, strnlen(p.title, sizeof p.title)).c_str(), p);
        }
        _separator();
    }
    for (const TPagSetupDefault& p : kStandard)
        _append(p.title, p);
    _separator();
    AddStrResItemPopup(Suite(), GetItemRef(), kCustomString, -1);
    _records.push_back(kPagSetupNULL);
    _custom = long(_records.size()) - 1;
}

long PopupPagSetupPane::SearchPreset(const TPagSetupDefault* size)
{
    long found = -1;
    if (size) {
        const double width = thousandths(size->widthSize), height = thousandths(size->heightSize);
        for (size_t i = 0; i < _records.size() && found < 0; ++i) {
            const TPagSetupDefault& r = _records[i];
            if (long(i) == _custom || (r.widthSize == 0 && r.heightSize == 0))
                continue;
            const auto convert = [&](double value, double reference, int32_t from, int32_t to) {
                return thousandths(
                    UUnitConvert::Convert(value, _resolution, reference, short(from), short(to)));
            };
            const bool straight =
                convert(r.widthSize, _referenceWidth, r.widthUnits, size->widthUnits) == width &&
                convert(r.heightSize, _referenceHeight, r.heightUnits, size->heightUnits) == height;
            const bool turned =
                convert(r.widthSize, _referenceWidth, r.widthUnits, size->heightUnits) == height &&
                convert(r.heightSize, _referenceHeight, r.heightUnits, size->widthUnits) == width;
            if (straight || turned)
                found = long(i);
        }
    }
    SelectMenuItem(int(found >= 0 ? found : _custom));
    return _selected;
}

void PopupPagSetupPane::SelectMenuItem(int index)
{
    _selected = index;
    SelectItemPopup(Suite(), GetItemRef(), index);
    Suite().Enable(GetItemRef(), true);
}

void PopupPagSetupPane::NotifyMenuMessage(int index)
{
    if (index < 0 || size_t(index) >= _records.size())
        return;
    _current = _records[size_t(index)];
    Announce(_notifyMessage, &_current);
}

void PopupPagSetupPane::ChangeMessage(int oldMessage, int newMessage)
{
    if (_setMessage == oldMessage)
        _setMessage = newMessage;
    if (_notifyMessage == oldMessage)
        _notifyMessage = newMessage;
}

void PopupPagSetupPane::ListenToMessage(int32_t message, void* data)
{
    if (!data || (message != _setMessage && message != _notifyMessage))
        return;
    const auto* record = static_cast<const TPagSetupDefault*>(data);
    SearchPreset(record);
    _current = *record;
    if (message == _notifyMessage && _selected != _custom)
        NotifyMenuMessage(int(_selected));
}

void PopupPagSetupPane::Notify(IADMNotifier notifier)
{
    if (buttonpane::IsUserChange(notifier)) {
        qelADMList* list = Suite().GetList(GetItemRef());
        qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
        if (entry && entry->GetIndex() != _custom) {
            SelectMenuItem(entry->GetIndex());
            NotifyMenuMessage(int(_selected));
        }
    }
    Suite().Activate(GetItemRef(), false);
}
