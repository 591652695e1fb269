/*
 * Keeps a grid of library views over one shared list of open libraries and one search bar.
 * SetViews clones or drops views and deals the libraries out among them; LoadPreferences restores
 * grid, libraries and selections in that order, and SavePreferences writes them back. Listener
 * links join the group, its views and the search bar; they are made when a view is added and
 * undone when it is dropped. Moving or resizing changes mBounds first and then calls DoOrganize,
 * which places the search bar and the views inside it.
 */
#include "ColorLibrarySuperViewGroup.h"

#include "ColorLibraryFindColorBtnPaneUI.h"
#include "ColorLibraryNewBtnPaneUI.h"
#include "ColorLibraryPanelGeometry.h"
#include "ColorLibraryPanelHostUI.h"
#include "ColorLibraryPanelLibrariesUI.h"
#include "ColorLibraryPreferencesBtnPaneUI.h"
#include "ColorLibraryProfileDialogs.h"
#include "ColorLibraryTitlePopupPaneUI.h"
#include "ColorLibraryViewContainerPaneUI.h"
#include "ColorationsPanelMessages.h"

#include "CDataContainer.h"
#include "CLayout.h"
#include "CLayoutFillFromVDB.h"
#include "CProofingInfo.h"
#include "CStPrefFileXML.h"
#include "CVDBMarked.h"
#include "ColorationsPrefKeys.h"
#include "GlobalsADMItem.h"
#include "NXML.h"

#include <algorithm>
#include <cstring>

namespace msg = colorationspanels;
namespace geo = colorlibrarypanel;

namespace {
// Not owned, and read once by each constructor, so it has to be set before the group is created; a
// later change does not reach an existing group.
TColorLibraryPanelHost* sTestHost = nullptr;

std::string OrganizeKey(const char* child)
{
    return std::string(kColorLibOrganizePrefStr) + "." + child;
}

} // namespace

void ColorLibrarySuperViewGroup::SetHostForTesting(TColorLibraryPanelHost* host)
{
    sTestHost = host;
}

// Builds the parts in order of dependence: the host, then the library list that works through it,
// then the first view that takes the list's address, then the search bar. The listener links come
// last because they need both the view and the search bar.
ColorLibrarySuperViewGroup::ColorLibrarySuperViewGroup(
    qelADMItemSuite& items, BaseADMDialog* dialog, int groupID, void* hostRef,
    const TViewContainerParams& list, IADMItem scroll, const TPictureButtonParams& play,
    const TPictureButtonParams& newButton, const TPictureButtonParams& sort,
    const TPictureButtonParams& space, const TPictureButtonParams& layoutButton, IADMItem findText,
    IADMItem findColor, const TPictureButtonParams& find, const TPictureButtonParams& searchPicture,
    const TPictureButtonParams& preferences, int searchGroupID, IADMItem titlePopup,
    const TPictureButtonParams& open, IADMItem countText, IADMItem lockIcon, std::vector<std::string> texts,
    IADMItem layoutText)
    : GroupPane(items, dialog, groupID), mFindText(findText)
{
    // A new panel starts without a spectrophotometer reading.
    ColorLibraryNewBtnPane::SpectroReadTimerReset();
    const auto plugin = static_cast<SPPluginRef>(hostRef);
    // Asks for a profile on the host's behalf. Without a dialog it answers false and leaves the
    // name alone; otherwise the name is filled in even when the question is cancelled, so the
    // return value decides whether it counts.
    auto assign = [dialog, &items, plugin](int16_t code, std::string& name) {
        if (!dialog)
            return false;
        ColorLibraryAssingProfileDialog ask(dialog->Suite(), items, code, NString(), false);
        const bool confirmed = ask.Run(plugin, ColorLibraryAssingProfileDialog::kResourceID) == 1;
        name = NString::RemoveBOMEncoding(ask._name.Data(NString::kEncodingUTF8));
        return confirmed;
    };
    // The host is made before any view exists, hence the check of mViews[0] inside the callback: a
    // width asked for too early is 0. The callback captures this, so the host must not be used
    // after the group is gone.
    mOwnHost = std::make_unique<ColorLibraryPanelDialogHost>(
        plugin, list.item,
        [this](CLayout* layout) { return mViews[0] ? mViews[0]->GetMinWidthByLayout(layout) : 0; }, assign);
    mHost = sTestHost ? sTestHost : mOwnHost.get();
    mProofing = std::make_unique<CProofingInfo>(this);
    mClipboard = std::make_unique<CDataContainer>(ItemPane::MemoryController(), "");
    mLibraries = std::make_unique<ColorLibraryPanelLibraries>(
        *mHost, list.controller ? list.controller : ItemPane::MemoryController(), this);
    GroupPane::GetBounds(&mBounds);

    mViews[0] = std::make_unique<ColorLibraryViewGroup>(
        items, dialog, plugin, this, mLibraries.get(), list, scroll, play, newButton, sort, space,
        layoutButton, titlePopup, open, lockIcon, countText, texts, mClipboard.get(), layoutText);
    AddItem(mViews[0].get());
    // The first view's panes are the dialog's own, shown.
    mViews[0]->DoShow(1);
    mSearch =
        std::make_unique<ColorLibrarySearchGroup>(items, dialog, plugin, this, findText, findColor, find,
                                                  searchPicture, preferences, searchGroupID, this);
    _linkSearchGroup(mViews[0].get());
    AddListener(mViews[0].get());
    AddListener(mSearch.get());
    mSearch->GetPreferencesButton()->AddListener(this);
}

// The order matters: the views let go of their library records while the records still exist, and
// only then is the list destroyed. The search bar goes before the views it was linked to.
ColorLibrarySuperViewGroup::~ColorLibrarySuperViewGroup()
{
    for (auto& view : mViews)
        if (view)
            view->SetSelectedLibrary(nullptr);
    mLibraries.reset();
    ReleaseMembers(*this);
    mSearch.reset();
    for (auto& view : mViews)
        view.reset();
}

// Ties a view to the group and the search bar. It needs mSearch, so the constructor calls it only
// after the search bar is made, and SetViews calls it for each clone.
void ColorLibrarySuperViewGroup::_linkSearchGroup(ColorLibraryViewGroup* view)
{
    view->AddListener(this);
    if (ColorLibraryViewContainerPane* list = view->GetListPane())
        list->AddListener(mSearch->GetFindColorButton());
    mSearch->AddListener(view);
}

// Takes a place in the visible grid and answers null outside it. The slot is row * kGrid + column,
// not row * mColumns + column, so row 1, column 0 is slot kGrid however many columns are shown.
ColorLibraryViewGroup* ColorLibrarySuperViewGroup::GetView(int row, int column) const
{
    if (row < 0 || column < 0 || row >= mRows || column >= mColumns)
        return nullptr;
    return mViews[size_t(row * kGrid + column)].get();
}

// Indexes the slots directly, including those outside the visible grid, so null is an ordinary
// answer for an index in range.
ItemPane* ColorLibrarySuperViewGroup::SearchView(int index)
{
    return index >= 0 && index < kGrid * kGrid ? mViews[size_t(index)].get() : nullptr;
}

// Only compares addresses and never follows the pointer, so it can be asked about a view that has
// already been destroyed; SetViews relies on this.
ColorLibraryViewContainerPane* ColorLibrarySuperViewGroup::SearchList(ItemPane* view)
{
    for (auto& v : mViews)
        if (v && (v.get() == view || static_cast<ItemPane*>(v.get()) == view))
            return v->GetListPane();
    return nullptr;
}

// Gives the same search field to each open library's record. Null clears it, and a name longer
// than the buffer is cut to leave room for the closing zero.
void ColorLibrarySuperViewGroup::SetFindField(const char* name)
{
    for (int i = 0; i < mLibraries->Count(); ++i) {
        CColorLibraryViewData* record = mLibraries->At(i);
        std::strncpy(record->fieldFind, name ? name : "", sizeof record->fieldFind - 1);
        record->fieldFind[sizeof record->fieldFind - 1] = 0;
    }
}

// This getter and the two after it speak for the first view only, whatever the size of the grid,
// and need slot 0 to be filled.
ColorLibraryTitlePopupPane* ColorLibrarySuperViewGroup::GetTitlePopup()
{
    return mViews[0]->GetTitlePopup();
}

ColorLibraryViewContainerPane* ColorLibrarySuperViewGroup::GetListPane()
{
    return mViews[0]->GetListPane();
}

CColorLibraryViewData* ColorLibrarySuperViewGroup::GetSelectedLibrary() const
{
    return mViews[0]->GetSelectedLibrary();
}

ItemADMPane* ColorLibrarySuperViewGroup::GetFindColorButton()
{
    return mSearch->GetFindColorButton();
}

// Changes the grid in fixed steps: note what is shown, add missing views, drop surplus ones, set
// the new counts, then assign the libraries. The old counts are needed until the drops are done,
// and the new ones before messages go out, since GetView checks against them.
void ColorLibrarySuperViewGroup::SetViews(int rows, int columns, bool makeFirstTarget)
{
    // Counts from the preference file and from 17450 arrive unchecked.
    rows = geo::ClampCount(rows, kGrid);
    columns = geo::ClampCount(columns, kGrid);
    // The records travel as plain integers so that the arrangement works without knowing their
    // type; they are cast back below. Views showing nothing enter as 0.
    std::vector<uint64_t> shown, open;
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c)
            if (ColorLibraryViewGroup* view = mViews[size_t(r * kGrid + c)].get())
                shown.push_back(reinterpret_cast<uint64_t>(view->GetSelectedLibrary()));
    for (int i = 0; i < mLibraries->Count(); ++i)
        open.push_back(reinterpret_cast<uint64_t>(mLibraries->At(i)));
    const std::vector<uint64_t> order = geo::ArrangeViews(shown, open, rows, columns);

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto& place = mViews[size_t(r * kGrid + c)];
            if (place)
                continue;
            // New views are clones of the first one, and a failed clone leaves the slot empty,
            // which is why later loops test each view for null.
            place.reset(dynamic_cast<ColorLibraryViewGroup*>(mViews[0]->Clone()));
            if (!place)
                continue;
            AddItem(place.get());
            _linkSearchGroup(place.get());
            AddListener(place.get());
            // A view added while the panel is hidden must stay hidden; mVisible remembers the last
            // DoShow.
            place->DoShow(mVisible ? 1 : 0);
        }
    const auto drop = [this](std::unique_ptr<ColorLibraryViewGroup>& place) {
        if (!place)
            return;
        // The panel's target must not be a pane that goes with the view.
        if (void* target = GetTarget())
            for (int i = 0; i < place->CountMembers(); ++i)
                if (static_cast<void*>(place->Member(i)) == target) {
                    SetTarget(nullptr);
                    break;
                }
        // All links to the view are cut before it is destroyed, so that neither the group nor the
        // search bar is left with a pointer to it.
        RemoveListener(place.get());
        mSearch->RemoveListener(place.get());
        RemoveItem(place.get());
        place.reset();
    };
    // Surplus columns go first, from the old rows, then whole surplus rows. Going from 2 by 2 to 1
    // by 1, this loop drops (0,1) and (1,1), and the next drops (1,0) and passes over the slots
    // already empty.
    for (int r = 0; r < mRows; ++r)
        for (int c = columns; c < mColumns; ++c)
            drop(mViews[size_t(r * kGrid + c)]);
    for (int r = rows; r < mRows; ++r)
        for (int c = 0; c < kGrid; ++c)
            drop(mViews[size_t(r * kGrid + c)]);
    mRows = rows;
    mColumns = columns;
    // The search bar must not keep a view that is gone as its active one.
    if (ItemPane* active = mSearch->ActiveView(); active && !SearchList(active)) {
        // The group does not listen while the search bar is handed its new active view, and
        // listens again afterwards only if it did before.
        const bool listening = IsListening();
        StopListening();
        mSearch->ListenToMessage(msg::kMsgActiveLibraryView, mViews[0].get());
        if (listening)
            StartListening();
    }

    // The arranged order is dealt out row by row; views left over once it runs out show no
    // library.
    size_t next = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (ColorLibraryViewGroup* view = mViews[size_t(r * kGrid + c)].get())
                _showIn(view, next < order.size() ? reinterpret_cast<CColorLibraryViewData*>(order[next++])
                                                  : nullptr);
    if (makeFirstTarget)
        _sendTo(mViews[0].get(), msg::kMsgActiveLibraryView, mViews[0].get());
    _send(msg::kMsgRefreshSearchBar, nullptr);
    _send(msg::kMsgFitLibraryPanel, nullptr);
}

void ColorLibrarySuperViewGroup::UpdateProfingInfo(int index)
{
    mLibraries->UpdateProofingInfo(*mProofing, index);
}

// The grid comes first because the stored selections refer to places in it, and the libraries come
// before the selections because those are positions in the library list.
void ColorLibrarySuperViewGroup::LoadPreferences()
{
    int32_t rows = 0, columns = 0;
    // Both counts must be readable; with one missing, the present grid stays.
    if (CStPrefFileXML::GetInt32(OrganizeKey(kColorLibOrganizePrefStr_rows).c_str(), &rows) &&
        CStPrefFileXML::GetInt32(OrganizeKey(kColorLibOrganizePrefStr_columns).c_str(), &columns)) {
        SetViews(rows, columns, false);
        // The views the grid added take their places at once, whatever the
        // main dialog's layout moves afterwards.
        DoOrganize();
    }
    // Each record gets its proofing data before its opening is announced, so listeners see it
    // complete.
    mLibraries->LoadLibraries([this](CColorLibraryViewData* record) {
        mLibraries->UpdateProofingInfo(*mProofing, mLibraries->IndexOf(record));
        _send(kMsgLibraryOpened, record);
    });
    // Entries are read until the first missing key and mapped row by row: with 3 columns, entry 4
    // is row 1, column 1. An entry beyond the grid is passed over, and a negative position shows
    // no library.
    for (int k = 0;; ++k) {
        int32_t position = -1;
        if (!CStPrefFileXML::GetInt32(colorationsprefs::LibraryEntryKey(kColorLibSubSelectedStr, k).c_str(),
                                      &position))
            break;
        if (ColorLibraryViewGroup* view = GetView(k / mColumns, k % mColumns))
            _showIn(view, position >= 0 ? mLibraries->At(position) : nullptr);
    }
    unsigned char all = 0;
    if (!CStPrefFileXML::GetBoolean(kColorLibSearchAllPrefStr, &all))
        all = 0;
    _sendTo(mViews[0].get(), msg::kMsgActiveLibraryView, mViews[0].get());
    mSearch->SetSearchAll(all);
}

void ColorLibrarySuperViewGroup::SavePreferences()
{
    CStPrefFileXML::SetInt32(OrganizeKey(kColorLibOrganizePrefStr_rows).c_str(), mRows);
    CStPrefFileXML::SetInt32(OrganizeKey(kColorLibOrganizePrefStr_columns).c_str(), mColumns);
    // Old entries are removed first, because loading reads on until a key is missing: after
    // shrinking from four views to two, entries 2 and 3 would otherwise remain.
    CStPrefFileXML::RemoveKey(colorationsprefs::SubKey(kColorLibPrefStr, kColorLibSubSelectedStr).c_str());
    int k = 0;
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c, ++k) {
            ColorLibraryViewGroup* view = GetView(r, c);
            CStPrefFileXML::SetInt32(colorationsprefs::LibraryEntryKey(kColorLibSubSelectedStr, k).c_str(),
                                     view ? mLibraries->IndexOf(view->GetSelectedLibrary()) : -1);
        }
    mLibraries->SaveLibraries();
    CStPrefFileXML::SetBoolean(kColorLibSearchAllPrefStr, mSearch->GetSearchAll());
}

// mView names the receiving view while the import runs and is put back afterwards, so the callback
// for each record works with the right view.
int16_t ColorLibrarySuperViewGroup::ImportLibrariesXML(NXML* document, void* viewGroup,
                                                       const std::string& folder, bool shared)
{
    ColorLibraryViewGroup* former = mView;
    mView = _viewOf(viewGroup);
    // Each library imported into the view replaces the one before it there.
    const int16_t code =
        mLibraries->ImportLibrariesXML(document, NString::RemoveBOMEncoding(folder), shared,
                                       [this](CColorLibraryViewData* record) { _announce(record); });
    mView = former;
    return code;
}

// Matches by address alone, so null or an unknown pointer falls back to the first view. The
// pointer must be the address of the ColorLibraryViewGroup itself.
ColorLibraryViewGroup* ColorLibrarySuperViewGroup::_viewOf(void* view) const
{
    for (const auto& v : mViews)
        if (v && static_cast<void*>(v.get()) == view)
            return v.get();
    return mViews[0].get();
}

// --- Geometry ------------------------------------------------------------

int ColorLibrarySuperViewGroup::GetMarginH() const
{
    return geo::MarginH(GlobalsADMItem::ScaleX());
}

int ColorLibrarySuperViewGroup::GetSingleMinHeight() const
{
    return geo::kSingleMinHeight;
}

// The widest need among all open libraries, shown or not, measured by the first view; 0 when none
// is open. GetMinWidth, by contrast, asks only the views in the grid.
int ColorLibrarySuperViewGroup::GetSingleMinWidth()
{
    int widest = 0;
    for (int i = 0; i < mLibraries->Count(); ++i)
        widest = std::max(widest, mViews[0]->GetMinWidthByLayout(mLibraries->At(i)->layout));
    return widest;
}

// A zero from SetLayoutArea means that no area is set, and the present bounds serve instead; the
// height below follows the same rule.
int ColorLibrarySuperViewGroup::GetMaxWidth() const
{
    return mMaxWidth != 0 ? mMaxWidth : mBounds.right - mBounds.left;
}

int ColorLibrarySuperViewGroup::GetMaxHeight() const
{
    return mMaxHeight != 0 ? mMaxHeight : mBounds.bottom - mBounds.top;
}

int ColorLibrarySuperViewGroup::GetMinWidth()
{
    int widest = 0;
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c)
            if (ColorLibraryViewGroup* view = GetView(r, c))
                widest = std::max(widest, view->GetMinWidth());
    return geo::PanelMinWidth(mColumns, widest, GlobalsADMItem::ScaleX());
}

// Splits the width among the columns, lets each view holding a library adjust its share, and gives
// every column the widest result. With 2 columns and a margin of 10, a width of 610 offers each
// view 300; if the widest answers 280, the result is 2 * 280 + 10 = 570. A result below
// GetMinWidth becomes 0, which GetBestWidth passes on.
void ColorLibrarySuperViewGroup::AdjustSize(int* width, int*, int limit, int)
{
    if (!width)
        return;
    const int gaps = GetMarginH() * (mColumns - 1);
    const int perColumn = (*width - gaps) / mColumns;
    // No limit stays no limit.
    const int perLimit = limit != 0 ? (limit - gaps) / mColumns : 0;
    int best = 0;
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c) {
            ColorLibraryViewGroup* view = GetView(r, c);
            if (!view || !view->GetSelectedLibrary())
                continue;
            int w = perColumn, h = 0;
            view->AdjustSize(&w, &h, perLimit, 0);
            best = std::max(best, w);
        }
    // No view showed a library, so the even share stands.
    if (best == 0)
        best = perColumn;
    *width = mColumns * best + gaps;
    if (*width < GetMinWidth())
        *width = 0;
}

int ColorLibrarySuperViewGroup::GetBestWidth(int limit)
{
    int width = mBounds.right - mBounds.left, height = 0;
    AdjustSize(&width, &height, limit, 0);
    return width;
}

void ColorLibrarySuperViewGroup::SetLayoutArea(int width, int height)
{
    mMaxWidth = width;
    mMaxHeight = height;
}

// Reduces the grid when the area from SetLayoutArea cannot hold it at the width the widest open
// library needs. The first view then becomes the active one, since the former active view may be
// gone.
void ColorLibrarySuperViewGroup::AdjustViews()
{
    int rows = mRows, columns = mColumns;
    geo::FittingGrid(GetMaxWidth(), GetMaxHeight(), GetSingleMinWidth(), GlobalsADMItem::ScaleX(), &rows,
                     &columns);
    // The grid never grows here.
    if (rows < mRows || columns < mColumns)
        SetViews(rows, columns, true);
}

// Lays out the search strip and the views from mBounds alone, so callers update mBounds first. If
// no arrangement is found, everything stays where it is.
void ColorLibrarySuperViewGroup::DoOrganize()
{
    const geo::TRect bounds{mBounds.top, mBounds.left, mBounds.bottom, mBounds.right};
    geo::TRect search;
    std::vector<geo::TRect> areas;
    if (!geo::OrganizePanel(bounds, mRows, mColumns, GetMinWidth(), GlobalsADMItem::ScaleX(),
                            GlobalsADMItem::ScaleY(), &search, &areas))
        return;
    Rect strip{int16_t(search.top), int16_t(search.left), int16_t(search.bottom), int16_t(search.right)};
    mSearch->DoArea(&strip);
    // The areas come row by row, and the counter advances even past an empty slot, so each later
    // view still gets its own area.
    size_t at = 0;
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c, ++at)
            if (ColorLibraryViewGroup* view = GetView(r, c)) {
                const geo::TRect& a = areas[at];
                Rect area{int16_t(a.top), int16_t(a.left), int16_t(a.bottom), int16_t(a.right)};
                view->DoArea(&area);
            }
}

void ColorLibrarySuperViewGroup::GetBounds(Rect* bounds)
{
    *bounds = mBounds;
}

void ColorLibrarySuperViewGroup::DoOffset(int dx, int dy)
{
    mBounds.left = int16_t(mBounds.left + dx);
    mBounds.right = int16_t(mBounds.right + dx);
    mBounds.top = int16_t(mBounds.top + dy);
    mBounds.bottom = int16_t(mBounds.bottom + dy);
    if (wxControl* frame = ItemOf(FrameID()))
        Items().Move(frame, mBounds.left, mBounds.top);
    DoOrganize();
}

// Changes the size without going below the minimum width and keeps the part it could not shrink in
// mOwedWidth. At width 300 and minimum 250, dw -100 wants 200, gives 250 and owes 50; a following
// dw +30 wants 230, stays at 250 and owes 20. Thus shrinking and growing by equal steps returns to
// the starting width.
void ColorLibrarySuperViewGroup::DoInflate(int dw, int dh)
{
    const int width = mBounds.right - mBounds.left, wanted = width - mOwedWidth + dw;
    // A panel already narrower than the minimum is not widened by this; its present width is then
    // the floor.
    const int floor = std::min(width, GetMinWidth());
    const int real = std::max(wanted, floor);
    mOwedWidth = real - wanted;
    mBounds.right = int16_t(mBounds.left + real);
    mBounds.bottom = int16_t(mBounds.bottom + dh);
    if (wxControl* frame = ItemOf(FrameID()))
        Items().Size(frame, mBounds.right - mBounds.left, mBounds.bottom - mBounds.top);
    DoOrganize();
}

void ColorLibrarySuperViewGroup::DoMove(int x, int y)
{
    DoOffset(x - mBounds.left, y - mBounds.top);
}

void ColorLibrarySuperViewGroup::DoSize(int width, int height)
{
    // Adding the owed width cancels its subtraction in DoInflate, so the width asked for here is
    // absolute and earlier debts do not distort it.
    DoInflate(width - (mBounds.right - mBounds.left) + mOwedWidth, height - (mBounds.bottom - mBounds.top));
}

void ColorLibrarySuperViewGroup::DoShow(unsigned char show)
{
    mSearch->DoShow(show);
    for (auto& view : mViews)
        if (view)
            view->DoShow(show);
    // The search bar's frame keeps its width and is given a height of 1 when shown and 0 when
    // hidden.
    if (wxControl* extra = ItemOf(mSearch->GetFrameID())) {
        ADMRect r{};
        Items().GetBoundsRect(extra, &r);
        Items().Size(extra, r.right - r.left, show ? 1 : 0);
    }
    mVisible = show != 0;
}

void ColorLibrarySuperViewGroup::DoHide()
{
    DoShow(0);
}
