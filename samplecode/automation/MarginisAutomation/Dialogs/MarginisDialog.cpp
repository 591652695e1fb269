/*
 * Builds the dialog's panes, wires them to the run's stages and to each other, and fits them to
 * the window. Init creates the preview, the channel list and the tolerance before the edit group,
 * which takes plain pointers to the last two; layout and zoom come after all of them. Window
 * notices arrive through a static function and reach the instance held in s_shown, so one dialog
 * hears them at a time. Destroy releases the panes in an order that respects the pointers between
 * them.
 */
#include "MarginisDialog.h"

#include "CLayout.h"
#include "CLayoutFillFromNColoration.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPILayerRepeater.h"
#include "CPILayerTrapping.h"
#include "CPIPreviewComponentCTNR.h"
#include "CTrapping.h"
#include "EditLayoutColor.h"
#include "GlobalsADMItem.h"
#include "MarginisRun.h"
#include "PSApplicationInfo.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "NColorationCommonMarked.h"
#include "TrappingEditGroup.h"
#include "TrappingPanes.h"
#include "TrappingParamsDialog.h"
#include "TrappingViewContainerPane.h"
#include "UDialogBanner.h"
#include "UMacWindows.h"
#include "UScale.h"

#include <wx/control.h>
#include <wx/dialog.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kBoundsChanged = "ADM Bounds Changed Notifier";
// The low 57 bits set. The one is widened to 64 bits first, as shifting a 32-bit value that far is
// undefined.
constexpr uint64_t kAllChannels = (uint64_t(1) << 57) - 1;

} // namespace

TrappingPreviewGroup::~TrappingPreviewGroup() = default;

// ---- tolerance group ----

TrappingParamsViewGroup::TrappingParamsViewGroup(qelADMItemSuite& items, wxControl* frame, int32_t tolerance,
                                                 wxControl* slider, wxControl* edit, wxControl* text,
                                                 wxControl* second, wxControl* third)
    : _items(items), _frame(frame), _others{text, second, third}
{
    // The frame stays in use while hidden: its rectangle is the group's bounds and the reference
    // point for moves.
    if (_frame)
        _items.Show(_frame, false);
    const int32_t percent = TolerancePercent(tolerance);
    if (slider)
        _slider = std::make_unique<TrappingSliderTolerancePane>(items, slider, percent);
    if (edit)
        _edit = std::make_unique<TrappingETextTolerancePane>(items, edit, percent);
    // Slider and field listen to each other, so a change in one can be followed by the other; a
    // lone pane needs no link.
    if (_slider && _edit) {
        _slider->AddListener(_edit.get());
        _edit->AddListener(_slider.get());
    }
    if (text)
        _items.SetJustify(text, 2);
}

TrappingParamsViewGroup::~TrappingParamsViewGroup() = default;

void TrappingParamsViewGroup::GetBounds(Rect* bounds)
{
    // Without a frame the bounds are all zero. Note the order: Rect is filled top, left, bottom,
    // right.
    ADMRect r{};
    if (_frame)
        _items.GetBoundsRect(_frame, &r);
    *bounds = Rect{r.top, r.left, r.bottom, r.right};
}

void TrappingParamsViewGroup::DoOffset(int dx, int dy)
{
    const auto shift = [&](wxControl* item) {
        if (!item)
            return;
        ADMRect r{};
        _items.GetBoundsRect(item, &r);
        // Move takes an absolute position, hence the bounds read just before.
        _items.Move(item, r.left + dx, r.top + dy);
    };
    shift(_frame);
    if (_slider)
        _slider->DoOffset(dx, dy);
    if (_edit)
        _edit->DoOffset(dx, dy);
    for (wxControl* item : _others)
        shift(item);
}

void TrappingParamsViewGroup::DoMove(int x, int y)
{
    Rect r{};
    GetBounds(&r);
    // With the frame at left 10, top 20, a move to 15, 50 shifts everything by 5 and 30, so the
    // spacing inside the group is kept.
    DoOffset(x - r.left, y - r.top);
}

void TrappingParamsViewGroup::DoShow(unsigned char show)
{
    // The frame is left out here: showing the group must not reveal it.
    if (_slider)
        show ? _slider->DoShow(1) : _slider->DoHide();
    if (_edit)
        show ? _edit->DoShow(1) : _edit->DoHide();
    for (wxControl* item : _others)
        if (item)
            _items.Show(item, show != 0);
    _visible = show ? 1 : 0;
}

// ---- the dialog ----

MarginisDialog::MarginisDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, MarginisRun& run,
                               SPPluginRef plugin, CStDraw* draw)
    : CommanderDialog(dialogs), CBroadcaster(ItemPane::MemoryController()), CListener(ItemPane::MemoryController()),
      _items(items), _run(run), _plugin(plugin), _draw(draw)
{
}

MarginisDialog::~MarginisDialog()
{
    // Another dialog may have become the shown one, so the pointer is cleared only if it is this
    // one.
    if (s_shown == this)
        s_shown = nullptr;
}

long MarginisDialog::Run()
{
    return Modal(_plugin, nullptr, kDialogID);
}

wxControl* MarginisDialog::_item(long id)
{
    return Suite().GetItem(GetDialogRef(), id);
}

int MarginisDialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    Suite().SetFont(dialog, 2);
    ADMRect designed{};
    // The designed size has to be read before the dialog is stretched over the display. It serves
    // as the window's minimum size and as the limit below which the layout does nothing.
    Suite().GetBoundsRect(dialog, &designed);
    _designedWidth = designed.right - designed.left;
    _designedHeight = designed.bottom - designed.top;
    ADMRect display{};
    if (UMacWindows::GetDisplayMainRect(display)) {
        Suite().SetBoundsRect(dialog, display);
        Suite().SetMinWidth(dialog, designed.right - designed.left);
        Suite().SetMinHeight(dialog, designed.bottom - designed.top);
    }
    CPILayerTrapping* stage = _run.TrappingStage();
    // The stage listens to the dialog, which is itself a broadcaster.
    if (stage)
        AddListener(stage);

    const ADMRGBColor back = *GlobalsADMItem::ColorPart(1);
    SkinTrappingItems(_items, dialog);
    // The column's frame only measures the column.
    if (wxControl* frame = _item(22))
        _items.Show(frame, false);
    UpdateDialogBanner(Suite(), _items, dialog, 3, 4, "8.5", "", BannerPictureOfPluginFile(PluginFilePath(_plugin)),
                       10);

    // The coloration stage gives the preview a composite image in the
    // coloration's colour space.
    const TDocumentInfo& doc = _run.DocumentInfo();
    CPILayerNColoration* coloration = _run.ColorationStage();
    // Both maps are members because the preview group receives their addresses and outlives this
    // call. Without a coloration stage the space is 0, which gives the RGB map.
    _layerMap = PreviewMap(coloration ? coloration->GetColorSpace() : int16_t(0));
    _documentMap = _run.ChannelMap();
    // Created before the preview, which gets a plain pointer to it.
    _components = std::make_unique<CPIPreviewComponentCTNR>(_run.Memory());
    const qelTypes::VRect bounds{-1000000, -1000000, 1000000, 1000000};
    _preview = std::make_unique<TrappingPreviewGroup>(
        _items, _item(5), _item(6), _item(7), _item(8), _item(9), _item(10), _item(11), bounds, &_layerMap,
        _layerMap.mode, "", doc.width, doc.height, doc.resolution, &_documentMap, _draw,
        short(PSApplicationMeasureUnits()), _run.FilterContainer(), _components.get());
    if (CPILayerRepeater* repeater = _run.Repeater())
        repeater->AddListener(_preview->GetPreviewPane());

    _buildChannelList();

    CTrapping* trapping = _run.Trapping();
    // Without trapping settings the tolerance starts at 255. The parameters button, item 19, is
    // passed as the last member, so it moves along with the slider and field.
    _tolerance = std::make_unique<TrappingParamsViewGroup>(_items, _item(20), trapping ? trapping->GetTolerance() : 255,
                                                           _item(15), _item(16), _item(17), _item(18), _item(19));
    if (stage) {
        if (_tolerance->Slider())
            _tolerance->Slider()->AddListener(stage);
        if (_tolerance->Edit())
            _tolerance->Edit()->AddListener(stage);
    }
    if (wxControl* title = _item(21)) {
        _items.SetText(title, _run.Title().c_str());
        _items.SetJustify(title, 1);
    }

    // List and tolerance must exist by now; the group only borrows them, and the dialog remains
    // the owner.
    _editGroup = std::make_unique<TrappingEditGroup>(_items, this, _list.get(), _item(13), _tolerance.get());
    _layOut();
    // Has to follow the layout, since the zoom is worked out from the preview item's final size.
    _zoomToRepeat();

    const int tabs[2] = {8, 16};
    Suite().SetTabOrder(dialog, tabs, 2);
    Suite().SetDefaultItemID(dialog, 0);
    Suite().SetCancelItemID(dialog, 0);
    for (long id : {1L, 2L, 14L, kParamsButton})
        if (wxControl* button = _item(id))
            _buttons.push_back(std::make_unique<PushButtonPane>(_items, button));
    if (wxControl* item = _item(5))
        _items.Activate(item, true);
    Suite().SetDialogBackgroundColour(dialog, back);
    // Set before the notify function is installed, so that the first notice already finds its
    // dialog.
    s_shown = this;
    Suite().SetNotifyProc(dialog, &MarginisDialog::_notify);
    return CommanderDialog::Init();
}

qelTypes::TChannelMap MarginisDialog::PreviewMap(int16_t space)
{
    qelTypes::TChannelMap map{};
    // Stays -1 for a space the switch does not know. In the known cases the composite mask has one
    // bit per colour channel: 7 for the three of RGB or Lab, 15 for the four of CMYK.
    map.mode = -1;
    switch (space) {
    case 0:
        map.mode = 3;
        map.composite = 7;
        break;
    case 2:
        map.mode = 4;
        map.composite = 15;
        break;
    case 3:
        map.mode = 9;
        map.composite = 7;
        break;
    default:
        break;
    }
    map.transparency = kAllChannels;
    return map;
}

void MarginisDialog::_buildChannelList()
{
    CPILayerNColoration* coloration = _run.ColorationStage();
    // Skins 2 and 3 use the picture set based at 19000, the others the one at 18000.
    const int32_t pictures = GlobalsADMItem::Skin() == 2 || GlobalsADMItem::Skin() == 3 ? 19000 : 18000;
    if (wxControl* item = _item(12)) {
        _list = std::make_unique<TrappingViewContainerPane>(_items, item, _run.Memory(), _run.MarkedColoration(),
                                                            _run.RowLayout(), _run.LayoutFiller(), pictures,
                                                            _run.Trapping());
        _list->SetSkinColors();
        if (coloration)
            _list->AddListener(coloration);
    }
    _editor = std::make_unique<EditLayoutColor>();
    // The editor's two messages take the list's numbers before any listener is added, so the
    // coloration stage can treat changes from either source alike.
    _editor->ChangeMessage(int(EditLayoutColor::kMsgEdit), TrappingViewContainerPane::kMsgEditColor);
    _editor->ChangeMessage(int(EditLayoutColor::kMsgChanged), TrappingViewContainerPane::kMsgChanged);
    if (coloration)
        _editor->AddListener(coloration);
    // The link goes both ways: the list asks the editor to edit a colour, and the editor reports
    // the change back.
    if (_list) {
        _editor->AddListener(_list.get());
        _list->AddListener(_editor.get());
    }
}

void MarginisDialog::_layOut()
{
    // The items are laid out over the window's inside: the frame the
    // window system draws around it (its title bar) takes the rest of the
    // dialog's rectangle.
    const wxSize inside = GetDialogRef()->GetClientSize();
    const int height = inside.GetHeight(), width = inside.GetWidth();
    if (width < _designedWidth || height < _designedHeight)
        return;
    // The column reaches one pixel below the dialog, so that its frame's
    // bottom line falls outside.
    Rect column{};
    _editGroup->GetBounds(&column);
    // For an inside height of 800 and a column 601 high, grow is 801 - 601 = 200. A second call
    // finds the column at 801 and changes nothing, so the layout can be repeated on every bounds
    // notice.
    const int grow = height + 1 - (column.bottom - column.top);
    if (grow != 0)
        _editGroup->DoInflate(0, grow);
    _editGroup->GetBounds(&column);
    Rect preview{};
    _preview->GetBounds(&preview);
    // The preview gets the width the column leaves: 1000 wide with a column of 200 and a preview
    // of 600 gives dw = 200. Negative values shrink it when the window gets smaller.
    const int dw = width - (column.right - column.left) - (preview.right - preview.left);
    const int dh = height - (preview.bottom - preview.top);
    if (dw != 0 || dh != 0)
        _preview->DoInflate(dw, dh);
}

void MarginisDialog::_zoomToRepeat()
{
    ADMRect p{};
    if (wxControl* item = _item(5))
        _items.GetBoundsRect(item, &p);
    const double wp = p.right - p.left, hp = p.bottom - p.top;
    const qelTypes::TVRapportInfo& repeat = _run.Rapport();
    qelTypes::VRect r = repeat.rapportRect;
    // Without a usable repeat the whole document is shown instead. VRect is filled top, left,
    // bottom, right, hence height before width.
    if (r.right <= r.left || r.bottom <= r.top)
        r = qelTypes::VRect{0, 0, int32_t(_run.DocumentInfo().height), int32_t(_run.DocumentInfo().width)};
    const double wr = r.right - r.left, hr = r.bottom - r.top;
    // The factor 1.5 leaves a margin, so the repeat takes at most two thirds of the pane either
    // way. A 600 by 600 pane and a repeat 2000 wide and 1000 high give min(0.2, 0.4) = 0.2.
    double z = std::min(wp / (wr * 1.5), hp / (hr * 1.5));
    z = std::min(z, 1.0);
    // Rounded down to four decimals, never up, so that the margin is not eaten into: 0.33339
    // becomes 0.3333.
    z = std::floor(z * 10000) / 10000;
    UScale::ZoomAjust(z);
    _zoom = z;
    // This reaches the dialog's listeners; the preview pane is told directly further down.
    BroadcastMessage(PreviewPane::kMsgRate, &_zoom);
    qelTypes::VPoint centre{int32_t((r.bottom - r.top) / 2 + repeat.offsetVertical),
                            int32_t((r.right - r.left) / 2 + repeat.offsetHorizontal)};
    UScale::ScaleVPoint(centre, z);
    // Taking off half the pane puts the scaled centre in its middle: centre 500 in a pane 600 wide
    // scrolls to 200, and centre 200 to -100.
    int64_t h = int64_t(centre.h - wp / 2), v = int64_t(centre.v - hp / 2);
    if (PreviewPane* pane = _preview->GetPreviewPane()) {
        // The rate goes first because both scroll positions are counted in pixels at the new zoom.
        pane->ListenToMessage(PreviewPane::kMsgRate, &_zoom);
        pane->ListenToMessage(18020, &h);
        pane->ListenToMessage(18021, &v);
    }
}

void MarginisDialog::_notify(wxDialog*, qelADMNotifier* notifier)
{
    // The callback carries no instance, and a notice that comes while no dialog is registered is
    // dropped.
    if (s_shown)
        s_shown->Notify(notifier);
}

void MarginisDialog::Notify(qelADMNotifier* notifier)
{
    // The window system frames the window after Init: the items follow the
    // inside the window ends up with.
    if (notifier && notifier->type && std::strcmp(notifier->type, kBoundsChanged) == 0) {
        if (_editGroup && _preview)
            _layOut();
        return;
    }
    // The slider gets its notices of every type except bounds changes, so this test must stay
    // ahead of the filter that lets only user changes through.
    if (notifier && notifier->control && _tolerance && _tolerance->Slider() &&
        notifier->control == _tolerance->Slider()->GetItemRef()) {
        _tolerance->Slider()->Heard(notifier);
        return;
    }
    if (!notifier || !notifier->control || !notifier->type || std::strcmp(notifier->type, kUserChanged) != 0)
        return;
    // Each ending button passes its own ID to EndModal; cancel alone passes 1 as the last
    // argument.
    switch (_items.GetID(notifier->control)) {
    case 1:
        Suite().EndModal(GetDialogRef(), 1, 0);
        break;
    case 2:
        Suite().EndModal(GetDialogRef(), 2, 1);
        break;
    case 14:
        Suite().EndModal(GetDialogRef(), 14, 0);
        break;
    case kParamsButton: {
        TrappingParamsDialog params(Suite(), _items, _plugin);
        // The grid works on the run's own trapping settings, not on a copy made here.
        params.SetTrapping(_run.Trapping());
        NColorations* colorations = _run.Colorations();
        params.SetColoration(colorations ? colorations->GetAt(0) : nullptr);
        params.SetDisplayUnits(0);
        params.SetResolution(_run.DocumentInfo().resolution);
        params.SetMainListener(this);
        params.SetMainBroadcaster(this);
        // While the nested dialog runs, notices must not be handled by this one; it registers
        // itself again once the other has returned.
        s_shown = nullptr;
        params.Run(GetDialogRef());
        s_shown = this;
        break;
    }
    default:
        break;
    }
}

void MarginisDialog::Destroy()
{
    // Unregistered first, so that no notice reaches a dialog whose panes are partly gone.
    if (s_shown == this)
        s_shown = nullptr;
    _buttons.clear();
    // The column's members ask it for the target as they go: they go first.
    _editor.reset();
    _list.reset();
    _tolerance.reset();
    _editGroup.reset();
    // The preview goes before the component container it points to.
    _preview.reset();
    _components.reset();
}
