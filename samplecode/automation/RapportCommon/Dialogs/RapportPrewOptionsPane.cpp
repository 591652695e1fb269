#include "RapportPrewOptionsPane.h"

#include "ButtonPaneSupport.h"
#include "UPopupMenu.h"
#include "qelADMList.h"

#include <cstring>

namespace {
constexpr const char* kMark = "\xEF\xBB\xBF";
constexpr size_t kPrefixLength = 8; // "Cmd+0 - "

std::string withoutMark(std::string text)
{
    return text.rfind(kMark, 0) == 0 ? text.substr(3) : text;
}
} // namespace

RapportPrewOptionsPane::RapportPrewOptionsPane(qelADMItemSuite& suite, IADMItem item,
                                               const std::vector<TChannelInfo>& channels, int mode, int64_t entry,
                                               void* userData, bool enabled, bool frame)
    : ArrowMenuButtonPane(suite, item, userData, enabled, frame), CCommander(ItemPane::MemoryController()),
      _channels(channels), _selected(entry), _count(int64_t(channels.size())), _mode(mode)
{
    FillMenu();
}

RapportPrewOptionsPane::~RapportPrewOptionsPane() = default;

int RapportPrewOptionsPane::ColourChannels(int mode)
{
    static constexpr int kCounts[] = {1, 1, 1, 3, 4, 3, 3, 0, 0, 3, 1, 3, 3, 4};
    return mode >= 0 && mode <= 13 ? kCounts[mode] : 0;
}

RapportPrewOptionsPane::TChoice RapportPrewOptionsPane::ChoiceOf(int64_t entry, int mode)
{
    TChoice choice{};
    choice.map.mode = -1;
    choice.mode = -1;
    choice.composite = 1;
    const int colours = ColourChannels(mode);
    if (entry != 0) {
        const int64_t k = entry - 2;
        choice.mode = mode;
        if (k >= 0 && k < colours)
            choice.map.groups[1] = uint64_t(1) << k;
        else if (k >= colours && k - colours < 64)
            choice.map.extra = uint64_t(1) << (k - colours);
        choice.composite = 0;
    } else if (colours != 0) {
        choice.mode = mode;
        choice.map.groups[1] = kAllChannels;
        choice.map.groups[2] = kAllChannels;
    } else {
        choice.mode = 3;
        choice.map.composite = 7;
        choice.map.groups[2] = kAllChannels;
        choice.substitute = 1;
    }
    choice.map.mode = int16_t(choice.mode);
    return choice;
}

std::string RapportPrewOptionsPane::KeyPrefix(int64_t entry)
{
    if (entry == 0)
        return "Cmd+0 - ";
    if (entry >= 2 && entry <= 10)
        return "Cmd+" + std::to_string(entry - 1) + " - ";
    return {};
}

int RapportPrewOptionsPane::DigitOf(uint16_t key)
{
    if (key >= 48 && key <= 57)
        return key - 48;
    if (key >= 224 && key <= 233)
        return key - 224;
    return -1;
}

void RapportPrewOptionsPane::FillMenu()
{
    IADMItem item = GetItemRef();
    if (!item)
        return;
    EmptyPopup(Suite(), item);
    AddStrResItemPopup(Suite(), item, kFirstModeString + _mode, -1);
    AddSeparatorPopup(Suite(), item, -1);
    FillPopupChannels(Suite(), item, _channels);
    Suite().Enable(item, true);
    qelADMList* list = Suite().GetList(item);
    if (!list)
        return;
    const int entries = list->NumberOfEntries();
    for (int entry = 0; entry < entries && entry <= 10; ++entry) {
        const std::string prefix = KeyPrefix(entry);
        if (prefix.empty())
            continue;
        qelADMEntry* e = list->IndexEntry(entry);
        if (!e)
            continue;
        const std::string text = kMark + prefix + EntryText(entry);
        e->SetText(text.c_str());
    }
}

std::string RapportPrewOptionsPane::EntryText(int entry)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    qelADMEntry* e = list && entry >= 0 ? list->IndexEntry(entry) : nullptr;
    if (!e)
        return {};
    // Room for every character at four bytes and the mark.
    const int32 length = e->GetTextLength();
    std::string text(size_t(length > 0 ? length : 0) * 4 + 8, '\0');
    e->GetText(text.data(), int32(text.size()));
    text.resize(std::strlen(text.c_str()));
    return withoutMark(text);
}

void RapportPrewOptionsPane::_check(int64_t entry, bool on)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    if (qelADMEntry* e = list && entry >= 0 ? list->IndexEntry(int32(entry)) : nullptr)
        e->Check(on);
}

bool RapportPrewOptionsPane::Checked(int entry)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    qelADMEntry* e = list && entry >= 0 ? list->IndexEntry(entry) : nullptr;
    return e && e->IsChecked();
}

int RapportPrewOptionsPane::Init()
{
    if (_firstDraw) {
        _firstDraw = false;
        if (_selected != -1) {
            const int64_t initial = _selected;
            _selected = -1;
            NotifyMenuMessage(int(initial));
        }
    }
    return ArrowMenuButtonPane::Init();
}

void RapportPrewOptionsPane::Notify(IADMNotifier notifier)
{
    if (!buttonpane::IsUserChange(notifier)) {
        ArrowMenuButtonPane::Notify(notifier);
        return;
    }
    qelADMList* list = Suite().GetList(GetItemRef());
    if (qelADMEntry* active = list ? list->GetActiveEntry() : nullptr)
        NotifyMenuMessage(active->GetIndex());
}

void RapportPrewOptionsPane::NotifyMenuMessage(int entry)
{
    // The separator and entries the menu does not have show nothing.
    if (entry == _selected || entry < 0 || entry == 1 || entry > _count + 1)
        return;
    if (_selected >= 0)
        _check(_selected, false);
    _selected = entry;
    _check(entry, true);

    TChoice choice = ChoiceOf(entry, _mode);
    std::string name = EntryText(entry);
    if (!KeyPrefix(entry).empty() && name.rfind(KeyPrefix(entry), 0) == 0)
        name = name.substr(kPrefixLength);
    char text[256] = {};
    std::strncpy(text, name.c_str(), sizeof text - 1);
    Announce(kMsgChannelName, text);
    Announce(kMsgSubstitute, &choice.substitute);
    Announce(kMsgChannelMap, &choice.map);
    Announce(kMsgMode, &choice.mode);
    Announce(kMsgComposite, &choice.composite);
}

bool RapportPrewOptionsPane::ObeyCommand(int32_t command, void*)
{
    const int digit = DigitOf(CommandKey(command));
    if (digit < 0 || CommandModifiers(command) != kCommandModifier)
        return false;
    if (_count >= digit)
        NotifyMenuMessage(digit == 0 ? 0 : digit + 1);
    return true;
}

void RapportPrewOptionsPane::ListenToMessage(int32_t message, void* data)
{
    ItemPane::ListenToMessage(message, data);
}
