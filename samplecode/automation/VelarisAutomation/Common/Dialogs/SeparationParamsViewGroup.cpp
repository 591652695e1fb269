/*
 * Presents a separation's quality, RGB export and overprint settings, and greys out popup entries
 * that its item count rules out. The two popups depend on each other: each listens for the other's
 * message and works out its entries again, because the limit of one depends on the setting of the
 * other. The separation is only read here, for start values and limits, and the popups keep a
 * plain pointer to it, so it must outlive them. The group itself handles the messages of the two
 * check boxes.
 */
#include "SeparationParamsViewGroup.h"

#include "NMSeparation.h"

#include "TogglePanes.h"
#include "UPopupMenu.h"
#include "qelADMList.h"

// ---- popups ----

SepParamsPopupPane::SepParamsPopupPane(qelADMItemSuite& suite, IADMItem item, int initial,
                                       NMSeparation* separation, int32_t message, int32_t otherMessage)
    : PopupPane(suite, item, initial), _separation(separation), _otherMessage(otherMessage)
{
    ChangeMessage(int(AnnounceMessage()), message);
}

// No separation counts as 0 items, which is within each limit below, so the count then disables
// nothing.
int SepParamsPopupPane::Count() const
{
    return _separation ? int(_separation->Size()) : 0;
}

void SepParamsPopupPane::EnableEntry(int index, bool on)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    // A missing list or an index past its end is ignored; the lower bound is not tested, so the
    // index must be 0 or more.
    if (qelADMEntry* entry = list && index < list->NumberOfEntries() ? list->IndexEntry(index) : nullptr)
        entry->Enable(on);
}

void SepParamsPopupPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgItemRemoved || message == kMsgChanged)
        UpdateOptions(message);
    else if (message == _otherMessage)
        UpdateOptions(kMsgChanged);
    else
        PopupPane::ListenToMessage(message, data);
}

SepQualityPopupPane::SepQualityPopupPane(qelADMItemSuite& suite, IADMItem item, int initial,
                                         NMSeparation* separation)
    : SepParamsPopupPane(suite, item, initial, separation, kMsgQuality, kMsgExportRGB)
{
    // The menu comes first, since UpdateOptions enables entries by index and skips those that
    // don't exist yet.
    FillMenu();
    UpdateOptions(kMsgChanged);
}

int SepQualityPopupPane::EntryOf(const NMSeparation* separation)
{
    // Entry 0 stands for a non-zero quality and entry 1 for quality 0; without a separation entry
    // 0 is taken.
    return separation && separation->Quality() == 0 ? 1 : 0;
}

void SepQualityPopupPane::FillMenu()
{
    if (!GetItemRef())
        return;
    EmptyPopup(Suite(), GetItemRef());
    AddStrResItemPopup(Suite(), GetItemRef(), 16210, -1);
    AddStrResItemPopup(Suite(), GetItemRef(), 16211, -1);
    SelectItemPopup(Suite(), GetItemRef(), int(InitialIndex()));
}

void SepQualityPopupPane::UpdateOptions(int32_t message)
{
    const int n = Count();
    const bool rgb = Separation() && Separation()->ExportRGB() != 0;
    bool on = true;
    // The removal limits are one higher than those for a change, which allows for a count that
    // still includes the leaving item. Without RGB export, 13 items disable the entry on a change
    // but keep it enabled on a removal, where 12 will remain.
    if (message == kMsgItemRemoved)
        on = n <= (rgb ? 10 : 13);
    else if (message == kMsgChanged)
        on = n <= (rgb ? 9 : 12);
    EnableEntry(0, on);
}

SepExportRGBPopupPane::SepExportRGBPopupPane(qelADMItemSuite& suite, IADMItem item, int initial,
                                             NMSeparation* separation)
    : SepParamsPopupPane(suite, item, initial, separation, kMsgExportRGB, kMsgQuality)
{
    FillMenu();
    UpdateOptions(kMsgChanged);
}

void SepExportRGBPopupPane::FillMenu()
{
    if (!GetItemRef())
        return;
    EmptyPopup(Suite(), GetItemRef());
    for (int id : {16090, 16091, 16092, 16093})
        AddStrResItemPopup(Suite(), GetItemRef(), id, -1);
    SelectItemPopup(Suite(), GetItemRef(), int(InitialIndex()));
}

void SepExportRGBPopupPane::UpdateOptions(int32_t message)
{
    const int n = Count();
    const bool quality = Separation() && Separation()->Quality() != 0;
    bool on = true;
    // The same one-item allowance applies: with quality on, 10 items pass on a removal but only 9
    // on a change; with it off the limits are 54 and 53.
    if (message == kMsgItemRemoved)
        on = n <= (quality ? 10 : 54);
    else if (message == kMsgChanged)
        on = n <= (quality ? 9 : 53);
    EnableEntry(1, on);
    // Entry 2 stays disabled whatever the count, and entry 0 is not touched, so one choice remains
    // when the limit is passed.
    EnableEntry(2, false);
    EnableEntry(3, on);
}

// ---- the group ----

SeparationParamsViewGroup::SeparationParamsViewGroup(qelADMItemSuite& items,
                                                     const TSeparationParamsItems& ids,
                                                     NMSeparation* separation)
    : SepFilterViewGroup(items, ids.frame)
{
    _quality = Own(std::make_unique<SepQualityPopupPane>(
        items, ids.quality, SepQualityPopupPane::EntryOf(separation), separation));
    _two = Own(std::make_unique<CheckBoxPane>(items, ids.twoColours,
                                              separation && separation->AllowOverprint2Colors()));
    // Both boxes would otherwise announce the same kMsgCheck; separate messages let the group tell
    // them apart.
    _two->ChangeMessage(int(CheckBoxPane::kMsgCheck), kMsgTwoColours);
    _three = Own(std::make_unique<CheckBoxPane>(items, ids.threeColours,
                                                separation && separation->AllowOverprint3Colors()));
    _three->ChangeMessage(int(CheckBoxPane::kMsgCheck), kMsgThreeColours);
    if (ids.twoColours)
        items.SetBooleanValue(ids.twoColours, separation && separation->AllowOverprint2Colors());
    if (ids.threeColours) {
        items.SetBooleanValue(ids.threeColours, separation && separation->AllowOverprint3Colors());
        items.Enable(ids.threeColours, false);
    }
    // The stored value serves directly as the popup index, with no mapping like EntryOf, so the
    // order of the four strings in FillMenu must follow the values 0 to 3.
    _export = Own(std::make_unique<SepExportRGBPopupPane>(
        items, ids.exportRGB, separation ? separation->ExportRGB() : 0, separation));
    for (IADMItem label : {ids.label1, ids.label2, ids.label3})
        Label(label);
    _two->AddListener(this);
    _three->AddListener(this);
}

void SeparationParamsViewGroup::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgTwoColours) {
        if (IADMItem three = _three->GetItemRef()) {
            Items().SetBooleanValue(three, false);
            Items().Enable(three, false);
        }
        return;
    }
    // Stopped here, so the base class sees neither check-box message.
    if (message == kMsgThreeColours)
        return;
    SepFilterViewGroup::ListenToMessage(message, data);
}
