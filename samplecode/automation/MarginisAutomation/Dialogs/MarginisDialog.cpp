#include "MarginisDialog.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerTrapping.h"
#include "CPIPreviewComponentCTNR.h"
#include "CTrapping.h"
#include "GlobalsADMItem.h"
#include "MarginisRun.h"
#include "PSApplicationInfo.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "TrappingPanes.h"
#include "TrappingParamsDialog.h"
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
constexpr uint64_t kAllChannels = (uint64_t(1) << 57) - 1;

} // namespace

TrappingPreviewGroup::~TrappingPreviewGroup() = default;

// ---- tolerance group ----

TrappingParamsViewGroup::TrappingParamsViewGroup(qelADMItemSuite& items, wxControl* frame, int32_t tolerance,
                                                 wxControl* slider, wxControl* edit, wxControl* text,
                                                 wxControl* second, wxControl* third)
    : _items(items), _frame(frame), _others{text, second, third}
{
    if (_frame)
        _items.Show(_frame, false);
    const int32_t percent = TolerancePercent(tolerance);
    if (slider)
        _slider = std::make_unique<TrappingSliderTolerancePane>(items, slider, percent);
    if (edit)
        _edit = std::make_unique<TrappingETextTolerancePane>(items, edit, percent);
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
    DoOffset(x - r.left, y - r.top);
}

void TrappingParamsViewGroup::DoShow(unsigned char show)
{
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
    Suite().GetBoundsRect(dialog, &designed);
    ADMRect display{};
    if (UMacWindows::GetDisplayMainRect(display)) {
        Suite().SetBoundsRect(dialog, display);
        Suite().SetMinWidth(dialog, designed.right - designed.left);
        Suite().SetMinHeight(dialog, designed.bottom - designed.top);
    }
    CPILayerTrapping* stage = _run.TrappingStage();
    if (stage)
        AddListener(stage);

    const ADMRGBColor back = *GlobalsADMItem::ColorPart(1);
    SkinTrappingItems(_items, dialog);
    // The column's frame only measures the column.
    if (wxControl* frame = _item(22))
        _items.Show(frame, false);
    UpdateDialogBanner(Suite(), _items, dialog, 3, 4, "8.5", "", BannerPictureOfPluginFile(PluginFilePath(_plugin)),
                       10);

    // The container gives the document's channels; the preview draws them
    // as the display's channels of the document map.
    const TDocumentInfo& doc = _run.DocumentInfo();
    _layerMap = qelTypes::TChannelMap{};
    _layerMap.mode = -1;
    _layerMap.extra = kAllChannels;
    _documentMap = _run.ChannelMap();
    _components = std::make_unique<CPIPreviewComponentCTNR>(_run.Memory());
    const qelTypes::VRect bounds{-1000000, -1000000, 1000000, 1000000};
    _preview = std::make_unique<TrappingPreviewGroup>(
        _items, _item(5), _item(6), _item(7), _item(8), _item(9), _item(10), _item(11), bounds, &_layerMap, -1, "",
        doc.width, doc.height, doc.resolution, &_documentMap, _draw, short(PSApplicationMeasureUnits()),
        _run.FilterContainer(), _components.get());
    if (stage)
        stage->AddListener(_preview->GetPreviewPane());

    CTrapping* trapping = _run.Trapping();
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

    // The column on the left takes the dialog's height, the preview the rest.
    ADMRect now{}, column{}, preview{};
    Suite().GetBoundsRect(dialog, &now);
    if (wxControl* frame = _item(22))
        _items.GetBoundsRect(frame, &column);
    if (wxControl* item = _item(5))
        _items.GetBoundsRect(item, &preview);
    const int dw = (now.right - now.left) - (designed.right - designed.left);
    const int dh = (now.bottom - now.top) - (designed.bottom - designed.top);
    if (dw > 0 || dh > 0) {
        _preview->DoInflate(std::max(dw, 0), std::max(dh, 0));
        for (long id : {1L, 2L, 14L})
            if (wxControl* button = _item(id)) {
                ADMRect r{};
                _items.GetBoundsRect(button, &r);
                _items.Move(button, r.left, r.top + std::max(dh, 0));
            }
    }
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
    s_shown = this;
    Suite().SetNotifyProc(dialog, &MarginisDialog::_notify);
    return CommanderDialog::Init();
}

void MarginisDialog::_zoomToRepeat()
{
    ADMRect p{};
    if (wxControl* item = _item(5))
        _items.GetBoundsRect(item, &p);
    const double wp = p.right - p.left, hp = p.bottom - p.top;
    const qelTypes::TVRapportInfo& repeat = _run.Rapport();
    qelTypes::VRect r = repeat.rapportRect;
    if (r.right <= r.left || r.bottom <= r.top)
        r = qelTypes::VRect{0, 0, int32_t(_run.DocumentInfo().height), int32_t(_run.DocumentInfo().width)};
    const double wr = r.right - r.left, hr = r.bottom - r.top;
    double z = std::min(wp / (wr * 1.5), hp / (hr * 1.5));
    z = std::min(z, 1.0);
    z = std::floor(z * 10000) / 10000;
    UScale::ZoomAjust(z);
    _zoom = z;
    BroadcastMessage(PreviewPane::kMsgRate, &_zoom);
    qelTypes::VPoint centre{int32_t((r.bottom - r.top) / 2 + repeat.offsetVertical),
                            int32_t((r.right - r.left) / 2 + repeat.offsetHorizontal)};
    UScale::ScaleVPoint(centre, z);
    int64_t h = int64_t(centre.h - wp / 2), v = int64_t(centre.v - hp / 2);
    if (PreviewPane* pane = _preview->GetPreviewPane()) {
        pane->ListenToMessage(PreviewPane::kMsgRate, &_zoom);
        pane->ListenToMessage(18020, &h);
        pane->ListenToMessage(18021, &v);
    }
}

void MarginisDialog::_notify(wxDialog*, qelADMNotifier* notifier)
{
    if (s_shown)
        s_shown->Notify(notifier);
}

void MarginisDialog::Notify(qelADMNotifier* notifier)
{
    if (notifier && notifier->control && _tolerance && _tolerance->Slider() &&
        notifier->control == _tolerance->Slider()->GetItemRef()) {
        _tolerance->Slider()->Heard(notifier);
        return;
    }
    if (!notifier || !notifier->control || !notifier->type || std::strcmp(notifier->type, kUserChanged) != 0)
        return;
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
        params.SetTrapping(_run.Trapping());
        NColorations* colorations = _run.Colorations();
        params.SetColoration(colorations ? colorations->GetAt(0) : nullptr);
        params.SetDisplayUnits(0);
        params.SetResolution(_run.DocumentInfo().resolution);
        params.SetMainListener(this);
        params.SetMainBroadcaster(this);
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
    if (s_shown == this)
        s_shown = nullptr;
    _buttons.clear();
    _tolerance.reset();
    _preview.reset();
    _components.reset();
}
