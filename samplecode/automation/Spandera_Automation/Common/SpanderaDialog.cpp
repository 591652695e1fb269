// The coverage dialog (resource 16000): the channel list with each row's
// thumbnail, name and readings, the report kind popup (text or XML file),
// OK and Cancel. The readings appear after a one-shot 100 ms timer has run
// the measurement (the list shows "---" until then). OK asks where to save
// the report (not for "no file"), stores the report kind, writes the report
// and closes; cancelling the save question keeps the dialog open. The
// dialog may only grow taller: the buttons, the popup, its label and the
// rule keep their distance to the bottom, the list grows. Its bounds are
// kept under "Interface.DialogPosition".
#include "SpanderaDialog.h"

#include "BaseADMDialog.h"
#include "CStPrefFileXML.h"
#include "CLayoutFillFromChnlViewList.h"
#include "ChnlViewListGroup.h"
#include "GlobalsADMItem.h"
#include "ItemTextFormat.h"
#include "NVectorMarked.h"
#include "SliderPanes.h"
#include "SpanderaLayout.h"
#include "SpanderaPlugin.h"
#include "UDialogBanner.h"
#include "UDialogPlacement.h"
#include "UNavigationDialogs.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <wx/choice.h>
#include <wx/dialog.h>

#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kBoundsChanged = "ADM Bounds Changed Notifier";
constexpr const char* kExportModeKey = "Interface.ExportMode";
constexpr const char* kPositionKey = "Interface.DialogPosition";
constexpr long kOK = 1, kCancel = 2, kTitleName = 5, kTitleGray = 6, kTitleCoverage = 7, kList = 9, kScroll = 10, kPopup = 11, kLabel = 12, kRule = 13;
constexpr unsigned long kTimerMilliseconds = 100;
constexpr int32_t kScrollTo = 18021;
constexpr int kPaletteFont = 2;
constexpr int kTextColorPart = 29, kBackColorPart = 1, kRulePart = 11;

class SpanderaDialog;
std::map<wxDialog*, SpanderaDialog*>& dialogs()
{
    static std::map<wxDialog*, SpanderaDialog*> all;
    return all;
}

class SpanderaDialog : public BaseADMDialog {
public:
    SpanderaDialog(qelADMDialogSuite5& suite, qelADMItemSuite& items, SpanderaPlugin& plugin)
        : BaseADMDialog(suite), _items(items), _plugin(plugin)
    {
    }
    ~SpanderaDialog() override
    {
        for (auto it = dialogs().begin(); it != dialogs().end();)
            it = it->second == this ? dialogs().erase(it) : std::next(it);
    }

    long Run() { return Modal(_plugin.GetPluginRef(), nullptr, 16000, 8); }

protected:
    int Init() override
    {
        wxDialog* dialog = GetDialogRef();
        qelADMDialogSuite5& suite = Suite();
        dialogs()[dialog] = this;
        ADMRect bounds{};
        suite.GetBoundsRect(dialog, &bounds);
        _inside = dialog->GetClientSize();
        const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
        suite.SetMinWidth(dialog, width);
        suite.SetMaxWidth(dialog, width);
        suite.SetMinHeight(dialog, height);
        suite.SetText(dialog, SpanderaString(_plugin.GetPluginRef(), 16003).c_str());
        // Every item in the palette font; all but text edits in the skin's
        // text and back colours, as the dialog itself.
        const ADMRGBColor text = *GlobalsADMItem::ColorPart(kTextColorPart);
        const ADMRGBColor back = *GlobalsADMItem::ColorPart(kBackColorPart);
        for (wxWindow* child : dialog->GetChildren()) {
            auto* item = dynamic_cast<wxControl*>(child);
            if (!item)
                continue;
            _items.SetFont(item, kPaletteFont);
            const char* type = _items.GetItemType(item);
            if (type && std::strcmp(type, kADMTextEditType) == 0)
                continue;
            _items.SetItemForegroundColour(item, text);
            _items.SetItemBackgroundColour(item, back);
        }
        if (wxControl* rule = suite.GetItem(dialog, kRule))
            _items.SetItemBackgroundColour(rule, *GlobalsADMItem::ColorPart(kRulePart));
        suite.SetDialogBackgroundColour(dialog, back);
        UpdateDialogBanner(suite, _items, dialog, 3, 4, "8.5", "", BannerPictureOfPluginFile(PluginFilePath(_plugin.GetPluginRef())),
                           5);
        // The column titles: bold, each as wide as its text.
        for (long title : {kTitleName, kTitleGray, kTitleCoverage})
            if (wxControl* item = suite.GetItem(dialog, title))
                SetTextTitleGroupStyle(_items, item);
        // Each title over its column of the rows: the name's where the
        // names start, the readings' ending where the right-justified
        // readings end.
        if (wxControl* list = suite.GetItem(dialog, kList)) {
            ADMRect row{};
            _items.GetBoundsRect(list, &row);
            const int rowLeft = row.left;
            const auto place = [&](long title, int edge, bool byRight) {
                wxControl* item = suite.GetItem(dialog, title);
                if (!item)
                    return;
                ADMRect r{};
                _items.GetBoundsRect(item, &r);
                _items.Move(item, byRight ? edge - (r.right - r.left) : edge, r.top);
            };
            place(kTitleName, rowLeft + spanderalayout::kNameLeft, false);
            place(kTitleGray, rowLeft + spanderalayout::kGrayLeft + spanderalayout::kReadingWidth, true);
            place(kTitleCoverage, rowLeft + spanderalayout::kCoverageLeft + spanderalayout::kReadingWidth, true);
        }
        suite.SetDefaultItemID(dialog, kOK);
        suite.SetCancelItemID(dialog, kCancel);

        if (auto* popup = dynamic_cast<wxChoice*>(suite.GetItem(dialog, kPopup))) {
            popup->Clear();
            popup->Append(wxString::FromUTF8(SpanderaString(_plugin.GetPluginRef(), 16090)));
            popup->Append(wxString::FromUTF8(SpanderaString(_plugin.GetPluginRef(), 16091)));
            const int mode = _plugin.GetExportMode();
            popup->SetSelection(mode == 1 ? 1 : 0);
        }
        _group = std::make_unique<ChnlViewListGroup>(_items, this, suite.GetItem(dialog, kList),
                                                     suite.GetItem(dialog, kScroll), ItemPane::MemoryController(),
                                                     _plugin.ListAdapter(), _plugin.RowLayout(),
                                                     _plugin.LayoutFiller());
        if (LoadDialogBoundsRect(suite, dialog, kPositionKey, false, false))
            ResizeDialogItems();
        else
            CenterDialogMainScreen(suite, dialog);
        suite.SetNotifyProc(dialog, &SpanderaDialog::notifyProc);
        _timer = suite.CreateTimer(dialog, kTimerMilliseconds, 0, &SpanderaDialog::timerProc, nullptr, 0);
        return 0;
    }

    void Destroy() override
    {
        wxDialog* dialog = GetDialogRef();
        if (_timer) {
            Suite().AbortTimer(dialog, _timer);
            _timer = nullptr;
        }
        SaveDialogBoundsRect(Suite(), dialog, kPositionKey);
        _group.reset();
        dialogs().erase(dialog);
    }

private:
    static void notifyProc(wxDialog* dialog, qelADMNotifier* notifier)
    {
        auto it = dialogs().find(dialog);
        if (it != dialogs().end())
            it->second->Notify(notifier);
    }

    static unsigned char timerProc(wxDialog* dialog, wxTimer*)
    {
        auto it = dialogs().find(dialog);
        if (it == dialogs().end())
            return false;
        return it->second->Tick();
    }

    // The first tick measures; a tick during a measurement waits for the next.
    unsigned char Tick()
    {
        wxDialog* dialog = GetDialogRef();
        Suite().Invalidate(dialog);
        if (_busy)
            return true;
        _busy = true;
        _plugin.ExecuteCalculate();
        Suite().Invalidate(dialog);
        _busy = false;
        _timer = nullptr;
        return false;
    }

    void Notify(qelADMNotifier* notifier)
    {
        if (!notifier || !notifier->type)
            return;
        if (std::strcmp(notifier->type, kBoundsChanged) == 0) {
            ResizeDialogItems();
            return;
        }
        if (std::strcmp(notifier->type, kUserChanged) != 0)
            return;
        const long id = notifier->control ? _items.GetID(notifier->control) : 0;
        if (id == kOK) {
            const int32 mode = _plugin.GetExportMode();
            if (mode != 2 && _plugin.ExecuteMakeFilePath(mode == 1 ? "xml" : "txt") != 0)
                return;
            CStPrefFileXML::SetInt(kExportModeKey, mode);
            _plugin.ExecuteFilter();
            Suite().EndModal(GetDialogRef(), kOK, 0);
        } else if (id == kCancel) {
            Suite().EndModal(GetDialogRef(), kCancel, 1);
        } else if (id == kPopup) {
            if (auto* popup = dynamic_cast<wxChoice*>(notifier->control))
                _plugin.SetExportMode(popup->GetSelection());
        }
    }

    void ResizeDialogItems()
    {
        // The items follow the window's inside: the frame the window system
        // puts around it (arriving after Init) moves nothing.
        wxDialog* dialog = GetDialogRef();
        const wxSize now = dialog->GetClientSize();
        const int dh = now.GetHeight() - _inside.GetHeight();
        const int dw = now.GetWidth() - _inside.GetWidth();
        if (dh != 0 || dw != 0) {
            for (long id : {kOK, kCancel, kPopup, kLabel, kRule})
                if (wxControl* item = Suite().GetItem(dialog, id)) {
                    ADMRect r{};
                    _items.GetBoundsRect(item, &r);
                    _items.Move(item, r.left + dw, r.top + dh);
                }
            if (_group) {
                _group->DoInflate(dw, dh);
                int32_t top = 0;
                _group->ScrollBar()->ListenToMessage(kScrollTo, &top);
            }
        }
        if (_group)
            _group->List()->AdjustScrollBars();
        _inside = now;
    }

    qelADMItemSuite& _items;
    SpanderaPlugin& _plugin;
    std::unique_ptr<ChnlViewListGroup> _group;
    wxTimer* _timer = nullptr;
    bool _busy = false;
    wxSize _inside; // the window's inside as the items were last laid out for
};

} // namespace

int32_t AskReportPath(const std::string& proposal, std::string& chosen)
{
    std::string path = proposal;
    const int result = CustomPutFileExtDlg(nullptr, path, std::string(), std::string());
    if (result != 0)
        return result;
    chosen = path;
    return 0;
}

int32_t RunSpanderaDialog(SpanderaPlugin& plugin)
{
    qelADMDialogSuite5 suite;
    qelADMItemSuite items{&suite};
    SpanderaDialog dialog(suite, items, plugin);
    return int32_t(dialog.Run());
}
