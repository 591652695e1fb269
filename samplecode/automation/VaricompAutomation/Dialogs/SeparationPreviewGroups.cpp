/*
 * Drives the preview's options menu, the tabs that follow the selected filter and the resizing of
 * the editing column. A menu choice passes from Notify through Choose to NotifyMenuMessage, which
 * announces the entry's message and then gives the preview its layer map and profile name. The
 * preview group listens to its options pane and turns those messages into the preview's
 * transparency setting; it reads the entry from the preferences before building the pane and
 * writes it back on destruction. The tab pane looks up one of its prepared tab sets by the class
 * ID of the announced filter.
 */
#include "SeparationPreviewGroups.h"

#include "ButtonPaneSupport.h"
#include "CSeparationFilter.h"
#include "CStPrefFileXML.h"
#include "PreviewPane.h"
#include "UPopupMenu.h"
#include "VaricompPreferencesTag.h"
#include "qelADMList.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kAllChannels = 0x01FFFFFFFFFFFFFFull;
using TEntry = TPreviewOptionsMenu::TEntry;
// Each row holds text, message and map kind. The row number is what the preferences store, so
// reordering rows changes the meaning of saved values. The messages do not rise with the rows: row
// 1 sends 16127 and row 2 sends 16126.
constexpr TEntry kSeparationEntries[SeparationPrewOptionsPane::kEntries] = {
    {16010, 16125, TPreviewOptionsMenu::kAll},       {16011, 16127, TPreviewOptionsMenu::kTransparencyOne},
    {16012, 16126, TPreviewOptionsMenu::kTransparencyOne}, {0, 0, TPreviewOptionsMenu::kUnchanged},
    {16013, 16128, TPreviewOptionsMenu::kComposite}, {16014, 16129, TPreviewOptionsMenu::kComposite},
    {16015, 16130, TPreviewOptionsMenu::kComposite}, {16016, 16131, TPreviewOptionsMenu::kComposite},
    {0, 0, TPreviewOptionsMenu::kUnchanged},         {16017, 16132, TPreviewOptionsMenu::kUnchanged}};

} // namespace

const TPreviewOptionsMenu SeparationPrewOptionsPane::kSeparationMenu = {
    kSeparationEntries, SeparationPrewOptionsPane::kEntries, SeparationPrewOptionsPane::kToggleEntry,
    int32_t(kVaricompSeparationPreviewModeDefault)};

// ---- the options menu ----

SeparationPrewOptionsPane::SeparationPrewOptionsPane(qelADMItemSuite& suite, IADMItem item, int32_t entry,
                                                     PreviewPane* preview, const char* profile, void* userData,
                                                     const TPreviewOptionsMenu* menu)
    : ArrowMenuButtonPane(suite, item, userData), CCommander(ItemPane::MemoryController()),
      _menu(menu ? *menu : kSeparationMenu), _preview(preview), _current(entry)
{
    if (profile && std::strlen(profile) <= 255)
        _profile = profile;
    // The pane keeps a reference to the menu, so a table passed in must outlive it. Although
    // FillMenu is virtual, a call from this constructor runs this class's version, not a
    // subclass's override.
    FillMenu();
}

SeparationPrewOptionsPane::~SeparationPrewOptionsPane() = default;

int32_t SeparationPrewOptionsPane::MessageOf(int entry) const
{
    return entry >= 0 && entry < _menu.count ? _menu.entries[entry].message : 0;
}

// Does no range check; callers must pass an index from 0 to count - 1.
bool SeparationPrewOptionsPane::_separator(int entry) const
{
    return _menu.entries[entry].text == 0;
}

// An index outside the menu is treated as kComposite. Entry 1, for example, gets transparency 1
// and all extra channels, while entry 4 leaves both at zero. A kUnchanged entry would also get the
// composite map, so NotifyMenuMessage returns before asking for one.
qelTypes::TChannelMap SeparationPrewOptionsPane::LayerMapOf(int entry, const TPreviewOptionsMenu& menu)
{
    qelTypes::TChannelMap map{};
    map.mode = -1;
    map.composite = kAllChannels;
    const TPreviewOptionsMenu::Map kind =
        entry >= 0 && entry < menu.count ? menu.entries[entry].map : TPreviewOptionsMenu::kComposite;
    if (kind == TPreviewOptionsMenu::kAll) {
        map.transparency = kAllChannels;
        map.extra = kAllChannels;
    } else if (kind == TPreviewOptionsMenu::kTransparencyOne) {
        map.transparency = 1;
        map.extra = kAllChannels;
    }
    return map;
}

void SeparationPrewOptionsPane::FillMenu()
{
    if (!GetItemRef())
        return;
    EmptyPopup(Suite(), GetItemRef());
    // Separators are added as rows of their own because _check, Checked and Notify use the list
    // index as the table index.
    for (int entry = 0; entry < _menu.count; ++entry) {
        if (_separator(entry))
            AddSeparatorPopup(Suite(), GetItemRef(), -1);
        else
            AddStrResItemPopup(Suite(), GetItemRef(), _menu.entries[entry].text, -1);
    }
}

// Does nothing when the item, its list or the entry is absent, so callers need not test for these.
void SeparationPrewOptionsPane::_check(int entry, bool on)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    if (qelADMEntry* e = list && entry >= 0 ? list->IndexEntry(entry) : nullptr)
        e->Check(on);
}

bool SeparationPrewOptionsPane::Checked(int entry)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    qelADMEntry* e = list && entry >= 0 ? list->IndexEntry(entry) : nullptr;
    return e && e->IsChecked();
}

int SeparationPrewOptionsPane::Init()
{
    if (!_initialised) {
        // Set before the announcement below, so that a Notify arriving during it does not start
        // Init again.
        _initialised = true;
        // A stored entry takes effect when the dialog opens.
        if (_current >= 0) {
            _check(_current, true);
            // Calls the notification directly because Choose would find the entry equal to
            // _current and announce nothing. Doing this here rather than in the constructor gives
            // the group time to add itself as a listener.
            NotifyMenuMessage(_current);
        }
    }
    return ArrowMenuButtonPane::Init();
}

void SeparationPrewOptionsPane::Notify(IADMNotifier notifier)
{
    // The stored entry must be applied before a user's choice, or a later Init would announce the
    // new choice a second time.
    if (!_initialised)
        Init();
    if (!buttonpane::IsUserChange(notifier)) {
        ArrowMenuButtonPane::Notify(notifier);
        return;
    }
    qelADMList* list = Suite().GetList(GetItemRef());
    qelADMEntry* active = list ? list->GetActiveEntry() : nullptr;
    if (active)
        Choose(active->GetIndex());
}

// Entries other than the toggle exclude one another. With _current at 4, choosing 1 unchecks 4,
// checks 1 and announces 16127; choosing 9 then flips _toggle and leaves _current at 1.
void SeparationPrewOptionsPane::Choose(int entry)
{
    if (entry < 0 || entry >= _menu.count || _separator(entry))
        return;
    if (entry == _menu.toggle) {
        _toggle = !_toggle;
        _check(_menu.toggle, _toggle);
        // The message is the same for on and off; Toggle() already returns the new state when it
        // goes out.
        NotifyMenuMessage(_menu.toggle);
        return;
    }
    if (entry == _current) {
        _check(entry, true);
        return;
    }
    if (_current >= 0)
        _check(_current, false);
    // Updated before the announcement, so a listener that calls Current() gets the new entry.
    _current = entry;
    _check(entry, true);
    NotifyMenuMessage(entry);
}

void SeparationPrewOptionsPane::NotifyMenuMessage(int entry)
{
    const int32_t message = MessageOf(entry);
    if (!message)
        return;
    // The view id is a local variable, so the announced pointer holds only during the broadcast.
    // Without a preview the id is 0 and the message is still sent.
    int64_t view = _preview ? _preview->GetViewID() : 0;
    Announce(message, &view);
    if (entry == _menu.toggle || !_preview || _menu.entries[entry].map == TPreviewOptionsMenu::kUnchanged)
        return;
    qelTypes::TChannelMap map = LayerMapOf(entry, _menu);
    _preview->SetLayerMap(&map);
    // Only entry 0 uses the stored profile, whatever menu is in use; the other entries that reach
    // this line clear the name.
    _preview->SetLayerProfileName(entry == 0 ? _profile.c_str() : "");
}

bool SeparationPrewOptionsPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command);
    // The modifiers must equal 0x40 exactly, so Command-Y with a further modifier does not toggle.
    // If the menu's toggle index is out of range, Choose ignores the call.
    if ((key == 'Y' || key == 'y') && CommandModifiers(command) == kCommandModifier)
        Choose(_menu.toggle);
    // Other commanders still see the key.
    return false;
}

void SeparationPrewOptionsPane::ListenToMessage(int32_t message, void* data)
{
    ItemPane::ListenToMessage(message, data);
}

// ---- the preview group ----

const char* SeparationPreviewGroup::KeyOf(int32_t kind)
{
    return kind == kOriginal     ? kVaricompOriginalPreviewModeEnableStr
           : kind == kSeparation ? kVaricompSeparationPreviewModeEnableStr
                                 : nullptr;
}

int32_t SeparationPreviewGroup::StoredEntry(int32_t kind, const TPreviewOptionsMenu& menu)
{
    const char* key = KeyOf(kind);
    if (!key)
        return 0;
    // Holds the default before the lookup. The result is not checked against the menu: a stored 42
    // in a ten-entry menu finds no message in MessageOf, so nothing is announced.
    uint32_t entry = kind == kSeparation ? uint32_t(menu.separationDefault) : kVaricompOriginalPreviewModeDefault;
    CStPrefFileXML::GetUInt32(key, &entry);
    return int32_t(entry);
}

SeparationPreviewGroup::SeparationPreviewGroup(qelADMItemSuite& items, IADMItem preview, IADMItem scrollH,
                                               IADMItem scrollV, IADMItem zoomEdit, IADMItem ruleH, IADMItem ruleV,
                                               IADMItem origin, IADMItem options, int32_t kind,
                                               qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap,
                                               int layerMode, const char* profileName, double documentWidth,
                                               double documentHeight, double resolution,
                                               qelTypes::TChannelMap* documentMap, CStDraw* draw, short units,
                                               CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components,
                                               const TPreviewOptionsMenu* menu)
    : PreviewSPRGroup(items, preview, scrollH, scrollV, zoomEdit, ruleH, ruleV, origin, layerRect, layerMap,
                      layerMode, profileName, documentWidth, documentHeight, resolution, documentMap, draw, units,
                      filters, components),
      _kind(kind)
{
    // The same table must serve both StoredEntry and the pane, since the stored number is an index
    // into it.
    const TPreviewOptionsMenu& table = menu ? *menu : SeparationPrewOptionsPane::kSeparationMenu;
    _options = std::make_unique<SeparationPrewOptionsPane>(items, options, StoredEntry(kind, table), GetPreviewPane(),
                                                           profileName, nullptr, &table);
    _options->AddListener(this);
}

// The entry is saved however the dialog ended; the toggle's state is not. _options is still alive
// here because members are destroyed after this body.
SeparationPreviewGroup::~SeparationPreviewGroup()
{
    if (const char* key = KeyOf(_kind))
        CStPrefFileXML::SetUInt32(key, uint32_t(_options->Current()));
}

void SeparationPreviewGroup::DoOffset(int dx, int dy)
{
    PreviewSPRGroup::DoOffset(dx, dy);
    _options->DoOffset(dx, dy);
}

void SeparationPreviewGroup::DoInflate(int dx, int dy)
{
    PreviewSPRGroup::DoInflate(dx, dy);
    // The button keeps its size and horizontal place and follows the height only: DoInflate(30,
    // 20) moves it by (0, 20).
    _options->DoOffset(0, dy);
}

void SeparationPreviewGroup::DoMove(int x, int y)
{
    // x and y go only to MovePreview; the controls and the options button shift by the offset it
    // returns, which keeps them together.
    const Point moved = MovePreview(x, y);
    OffsetControls(moved.h, moved.v);
    _options->DoOffset(moved.h, moved.v);
}

void SeparationPreviewGroup::DoShow(unsigned char show)
{
    PreviewSPRGroup::DoShow(show);
    _options->DoShow(show);
}

void SeparationPreviewGroup::DoHide()
{
    PreviewSPRGroup::DoHide();
    _options->DoHide();
}

void SeparationPreviewGroup::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case 16126:
    case 16127:
        GetPreviewPane()->SetLayerForceTransparency(true);
        break;
    case 16125:
    case 16128:
    case 16129:
    case 16130:
    case 16131:
        GetPreviewPane()->SetLayerForceTransparency(false);
        break;
    // The toggle's 16132 also ends up here and leaves the transparency setting alone.
    default:
        ItemPane::ListenToMessage(message, data);
        break;
    }
}

// ---- the options tab ----

const uint32_t SepOptionsTabPane::kKindOrder[kKinds] = {
    QelFourCC("sHSL"), QelFourCC("sHSB"), QelFourCC("sCMY"), QelFourCC("sK  "), QelFourCC("sW  "),
    QelFourCC("sChn"), QelFourCC("sSep"), QelFourCC("sCID"), QelFourCC("sLAB"), QelFourCC("sMed")};

SepOptionsTabPane::SepOptionsTabPane(qelADMItemSuite& suite, IADMItem tabItem, IADMItem menuItem,
                                     const TTabData* tabs, long normalID, long pressedID, long disabledID,
                                     bool hideIfEmpty)
    : SepOptionsTabPane(suite, tabItem, menuItem, tabs, kKinds, normalID, pressedID, disabledID, hideIfEmpty)
{
}

SepOptionsTabPane::SepOptionsTabPane(qelADMItemSuite& suite, IADMItem tabItem, IADMItem menuItem,
                                     const TTabData* tabs, int blocks, long normalID, long pressedID,
                                     long disabledID, bool hideIfEmpty)
    : TabMenuGroup(suite, tabItem, menuItem, normalID, pressedID, disabledID, hideIfEmpty)
{
    // Every kind gets a block, even beyond the ones supplied, so Block and ListenToMessage can
    // dereference any valid index. With blocks = 3, indices 3 to 9 hold empty sets.
    for (int k = 0; k < kKinds; ++k) {
        _blocks[k] = std::make_unique<TTabData>();
        if (k < blocks)
            *_blocks[k] = tabs[k];
        else {
            TabPane::InitTabData(_blocks[k].get());
            _blocks[k]->count = 0;
        }
        // The limit keeps the loop inside the pages array if a count is negative or too large.
        const int64_t count = std::clamp<int64_t>(_blocks[k]->count, 0, TTabData::kMaxTabs);
        for (int64_t t = 0; t < count; ++t)
            if (ItemPane* page = _blocks[k]->pages[t])
                page->DoHide();
    }
    _empty = std::make_unique<TTabData>();
    TabPane::InitTabData(_empty.get());
    _empty->count = 0;
}

SepOptionsTabPane::~SepOptionsTabPane() = default;

int SepOptionsTabPane::KindIndex(uint32_t classID)
{
    for (int k = 0; k < kKinds; ++k)
        if (kKindOrder[k] == classID)
            return k;
    return -1;
}

// Kind 1 with tab 3 keeps 3; kind 5 with tab 3 falls back to 1, but with tab 0 keeps 0.
long SepOptionsTabPane::TabIndexFor(int kindIndex, long current)
{
    if (kindIndex <= 2)
        return current;
    return current < 2 ? current : 1;
}

void SepOptionsTabPane::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgFilterSelected) {
        Tabs()->ListenToMessage(message, data);
        return;
    }
    auto* filter = static_cast<CSeparationFilter*>(data);
    if (!filter) {
        Tabs()->SetTabData(_empty.get(), 0);
        return;
    }
    const int kind = KindIndex(filter->GetClassID());
    // A filter of an unlisted class leaves the tabs as they are, unlike a null filter, which
    // empties them.
    if (kind < 0)
        return;
    Tabs()->SetTabData(_blocks[kind].get(), TabIndexFor(kind, Tabs()->GetTabIndex()));
}

// ---- the editing column ----

SeparationEditGroup::SeparationEditGroup(qelADMItemSuite& items, BaseADMDialog* dialog, int groupID,
                                         const int (&ids)[kMembers], ItemPane* const (&panes)[kMembers])
    : GroupPane(items, dialog, groupID)
{
    // The same index refers to an id and its pane in both arrays. An id is registered even when
    // its pane is null.
    for (int i = 0; i < kMembers; ++i) {
        _ids[i] = ids[i];
        _panes[i] = panes[i];
        AddID(ids[i]);
    }
    for (ItemPane* pane : _panes)
        if (pane)
            AddItem(pane);
}

// The width change is ignored. Indices here count from 0, so 4 and 5 are the two panes that grow.
void SeparationEditGroup::DoInflate(int, int dy)
{
    for (int i : {4, 5})
        if (_panes[i])
            _panes[i]->DoInflate(0, dy);
    for (int i : {5, 6}) {
        if (wxControl* item = ItemOf(_ids[i])) {
            ADMRect r{};
            Items().GetBoundsRect(item, &r);
            // Move takes a position, not an offset, so the bounds are read first: a top of 100
            // with dy 20 becomes 120.
            Items().Move(item, r.left, r.top + dy);
        }
    }
    for (int i : {0, 1, 2, 3, 6})
        if (_panes[i])
            _panes[i]->DoOffset(0, dy);
}
