/*
 * Shows a coloration's data in the fields of a layout and carries edits back into it. Init builds
 * the layout, the filler that moves values between data and fields, and the panes; the first show
 * notification then opens the remembered layout and fills it. Notify routes later clicks to
 * import, export, open or confirm. These share _layout, _layoutPath, which is empty whenever no
 * layout counts as open, and coloration, which an import can replace. Confirm writes the fields
 * back and stores the preferences before it ends the dialog.
 */
#include "ColorationInfoDialog.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFillFromNInformation.h"
#include "CPSCMMConvertColor.h"
#include "CStPrefFileXML.h"
#include "ColorationIData.h"
#include "ColorationsLog.h"
#include "ColorationsPrefKeys.h"
#include "EditLayoutTextPane.h"
#include "GlobalsADMItem.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NPath.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PushButtonPanes.h"
#include "SliderPanes.h"
#include "TogglePanes.h"
#include "ULayoutFile.h"
#include "UNColoration.h"
#include "UNavigationDialogs.h"
#include "UStdAlerts.h"
#include "ViewItemPane.h"
#include "qelADMBasic.h"

#include <wx/dialog.h>

#include <algorithm>
#include <filesystem>

namespace {
// Item numbers of the dialog resource; Notify compares them with the control that sent the
// notification.
constexpr long kOK = 1, kEditor = 2, kImport = 3, kExport = 4, kView = 5, kScroll = 6, kOpen = 7, kTitle = 8,
               kAutoFill = 9;
constexpr int kBackPart = 18, kItemSeparatorPart = 11, kTextPart = 29;

RGBColor skin(int part)
{
    const ADMRGBColor* c = GlobalsADMItem::ColorPart(part);
    return RGBColor{c->red, c->green, c->blue};
}

// Paths from the file panels come marked as UTF-8.
std::string plain(const std::string& path)
{
    return NString::RemoveBOMEncoding(path);
}

// A plain UTF-8 path as the preferences and the file panels take it: text
// without the mark they read as Mac Roman.
std::string marked(const std::string& path)
{
    // An empty path stays empty, so "no path" never turns into a text holding only the mark.
    return path.empty() ? path : NString::AddBOMEncoding(path, NString::kEncodingUTF8);
}
} // namespace

ColorationInfoDialog::ColorationInfoDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items)
{
}

ColorationInfoDialog::~ColorationInfoDialog() = default;

// A missing "LockEdit" counts as unlocked. Without a coloration the answer is false, because the
// fields then show the temporary coloration.
bool ColorationInfoDialog::editable() const
{
    if (!coloration)
        return false;
    bool locked = false;
    return !(coloration->AttributeForKey("LockEdit", &locked) && locked);
}

// Builds everything the dialog needs but opens no layout; that waits for firstShow. The data
// objects come before the view, which is handed plain pointers to the layout and the filler.
int ColorationInfoDialog::Init()
{
    bool composite = false;
    // A failed lookup resets the flag, so a value left half set by the call is not used.
    if (colorations && !colorations->AttributeForKey("UseCompositeChannels", &composite))
        composite = false;
    _temporary = std::make_unique<NColoration>(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    if (channelMap && channels)
        UNColoration::FillColorationFromMap(_temporary.get(), channelMap, *channels, NString(backgroundName),
                                            composite, CPSCMMConvertColor::GetCurrentEngine());

    _layout = std::make_unique<CLayout>(Memory(), nullptr);
    _filler = std::make_unique<CLayoutFillFromNInformation>();
    _filler->SetPSProperty(properties);
    _filler->SetDataUserDoc(userDoc);
    _filler->SetDataUserSys(userSys);
    // The filler works on the current coloration, or on the temporary one when there is none, so
    // _temporary has to outlive its use by the filler.
    _filler->SetDataContainer(coloration ? coloration : _temporary.get());

    char title[256] = {};
    _documentTitle = PSGetDocumentTitle(title, sizeof title) == 0 ? NString::RemoveBOMEncoding(title) : "";
    std::string stored;
    _layoutPath = CStPrefFileXML::GetString(kIDataLayoutPathPrefStr, stored) ? plain(stored) : "";
    bool autoFill = colorationsprefs::kIDataAutoFillDefault;
    _autoFill = CStPrefFileXML::GetBool(kIDataAutoFillPrefStr, &autoFill)
                    ? autoFill
                    : colorationsprefs::kIDataAutoFillDefault;

    qelADMDialogSuite5& dialogs = Suite();
    qelADMItemSuite& items = Items();
    wxDialog* dialog = GetDialogRef();
    ADMRect local{};
    dialogs.GetLocalRect(dialog, &local);
    dialogs.SetMinWidth(dialog, local.right - local.left);
    dialogs.SetMinHeight(dialog, local.bottom - local.top);
    // Taken before FrameInit applies stored bounds. The ChangeDialogBounds call at the end
    // measures against this size to move the items.
    _bounds = local;

    FrameOptions frame;
    frame.positionKey = kIDataDLOGPrefStr;
    frame.resizable = true;
    frame.defaultID = 0;
    frame.cancelID = kOK;
    FrameInit(frame);

    if (wxControl* text = Item(kTitle))
        items.SetJustify(text, 1);
    _view = std::make_unique<ViewItemPane>(items, Item(kView), Memory(), _layout.get(), _filler.get());
    RGBColor back = skin(kBackPart), separator = skin(kItemSeparatorPart), text = skin(kTextPart);
    _view->SetBackColor(&back);
    _view->SetItemSeparatorColor(&separator);
    _view->SetTextColor(&text);
    _view->SetEditUSROnly(true);
    _editable = editable();
    _view->SetEditEnable(_editable);
    _view->SetShowAutoItems(true);
    _scroll = std::make_unique<ScrollBarVPane>(items, Item(kScroll));
    _editor = std::make_unique<EditLayoutTextPane>(items, Item(kEditor));
    // View, scroll bar and field editor listen to each other in both directions: a scroll or an
    // edit reaches the view, and the view's own changes reach the other two.
    _scroll->AddListener(_view.get());
    _editor->AddListener(_view.get());
    _view->AddListener(_scroll.get());
    _view->AddListener(_editor.get());

    _autoFillBox = std::make_unique<CheckBoxPane>(items, Item(kAutoFill), _autoFill);
    items.SetBooleanValue(Item(kAutoFill), _autoFill);
    _import = std::make_unique<PushButtonPane>(items, Item(kImport));
    _export = std::make_unique<PushButtonPane>(items, Item(kExport));
    _open = std::make_unique<PushButtonPane>(items, Item(kOpen));
    _ok = std::make_unique<PushButtonPane>(items, Item(kOK));
    // Import and export have nothing to work on until OpenLayoutIData has read a layout and
    // enables them.
    items.Enable(Item(kImport), false);
    items.Enable(Item(kExport), false);
    _shown = false;

    // The stored bounds may differ from the resource's: the items follow.
    ChangeDialogBounds();
    return 0;
}

// The view goes before the layout and the filler, since it was built on plain pointers to both.
void ColorationInfoDialog::Destroy()
{
    _ok.reset();
    _import.reset();
    _export.reset();
    _open.reset();
    _autoFillBox.reset();
    FrameDestroy();
    _editor.reset();
    _scroll.reset();
    _view.reset();
    _layout.reset();
    _filler.reset();
    _temporary.reset();
}

// Applies the difference between the present size and the one in _bounds, then remembers the
// present size. A second call at the same size therefore does nothing, and skipping the last step
// would apply the same difference twice. Going from 400 to 460 wide gives dx 60: the buttons move
// 60 to the right and the view grows by 60.
void ColorationInfoDialog::ChangeDialogBounds()
{
    ADMRect now{};
    Suite().GetLocalRect(GetDialogRef(), &now);
    const int dx = int16(int16(now.right - now.left) - int16(_bounds.right - _bounds.left));
    const int dy = int16(int16(now.bottom - now.top) - int16(_bounds.bottom - _bounds.top));
    if (dx != 0 || dy != 0) {
        qelADMItemSuite& items = Items();
        const auto move = [&](long id, int h, int v) {
            if (wxControl* item = Item(id)) {
                ADMRect r{};
                items.GetBoundsRect(item, &r);
                items.Move(item, r.left + h, r.top + v);
            }
        };
        for (long id : {kOK, kImport, kExport, kAutoFill})
            move(id, dx, 0);
        // The open button follows the lower right corner, while the other buttons keep their
        // height.
        move(kOpen, dx, dy);
        if (wxControl* title = Item(kTitle)) {
            ADMRect r{};
            items.GetBoundsRect(title, &r);
            items.Size(title, (r.right - r.left) + dx, r.bottom - r.top);
        }
        if (_view)
            _view->DoInflate(dx, dy);
        // The scroll bar keeps its width: it shifts sideways with the edge and grows only in
        // height.
        if (_scroll) {
            _scroll->DoOffset(dx, 0);
            _scroll->DoInflate(0, dy);
        }
    }
    _bounds = now;
}

void ColorationInfoDialog::alert(long stringID, int code)
{
    AlertErrorStrResCode(Plugin(), stringID, code, GetDialogRef());
}

// Without a coloration the export button keeps its state, which is disabled from Init on.
// ImportIData calls this again once a new coloration exists.
void ColorationInfoDialog::updateExport()
{
    if (coloration)
        Items().Enable(Item(kExport), exportAllowed);
}

void ColorationInfoDialog::redraw()
{
    if (wxControl* view = Item(kView))
        Items().Invalidate(view);
}

// Reads a layout into _layout and shows it. The path is not stored here: the callers keep it or
// clear it according to the result. A failure is already reported when this returns, so callers
// add no second alert.
int ColorationInfoDialog::OpenLayoutIData(const std::string& path)
{
    const int16_t result = ULayoutFile::ReadFile(Memory(), _layout.get(), path.c_str());
    if (result != 0) {
        alert(kAlertLayout, result);
        return result;
    }
    // The view is told about the layout again because its contents were replaced by the read.
    _view->SetLayout(_layout.get());
    redraw();
    Items().Enable(Item(kImport), true);
    updateExport();
    char title[256] = {};
    _layout->GetTitle(title, sizeof title);
    Items().SetText(Item(kTitle), colorationsdialog::CutUTF8(NString::RemoveBOMEncoding(title), 255).c_str());

    // A body wider than the view widens the dialog, which keeps that width.
    qelADMDialogSuite5& dialogs = Suite();
    wxDialog* dialog = GetDialogRef();
    ADMRect view{}, bounds{};
    Items().GetBoundsRect(Item(kView), &view);
    dialogs.GetLocalRect(dialog, &bounds);
    if (CLayoutBody* body = _layout->GetBody()) {
        const long width = body->GetWidthPix(72, 1, 0);
        // A body 500 wide in a view of 420 gives 80 extra, so the dialog's right edge moves by 80
        // and the resulting width becomes the new minimum.
        const long extra = width - (view.right - view.left);
        if (extra > 0) {
            bounds.right = int16(bounds.right + extra);
            dialogs.SetMinWidth(dialog, bounds.right - bounds.left);
        }
    }
    dialogs.SetLocalRect(dialog, bounds);
    // Lets the items follow the new bounds at once; a bounds notification arriving later for the
    // same size finds no difference.
    ChangeDialogBounds();
    return 0;
}

int ColorationInfoDialog::ExportIData(const std::string& path)
{
    const int result = colorationidata::Export(_layout ? _layout->GetBody() : nullptr, path);
    if (result != 0)
        alert(kAlertExport, result);
    return result;
}

// Reads a file's texts into the open layout, then asks the opener to make a coloration from it. If
// the opener sets no maker, or it returns null, the current coloration stays current and the
// result is still 0.
int ColorationInfoDialog::ImportIData(const std::string& path)
{
    CLayoutBody* body = _layout ? _layout->GetBody() : nullptr;
    if (!body)
        return 0;
    const int result = colorationidata::Import(body, path);
    if (result != 0) {
        alert(kAlertImport, result);
        return result;
    }
    if (NColoration* made = newIDataColoration ? newIDataColoration(_layout.get()) : nullptr) {
        // From here on CurrentColoration returns the new coloration. The filler, the edit state
        // and the export button all depend on it, so they are updated together.
        coloration = made;
        _filler->SetDataContainer(coloration);
        _editable = editable();
        _view->SetEditEnable(_editable);
        updateExport();
        _view->SetLayout(_layout.get());
        redraw();
    }
    return 0;
}

// A null pointer gives the same code as a missing preference file.
int ColorationInfoDialog::PathPrefIData(std::string* path)
{
    return path ? colorationidata::DefaultFilePath(*path) : colorationidata::kNoPreferences;
}

int ColorationInfoDialog::SavePrefIData()
{
    std::string path;
    int result = PathPrefIData(&path);
    if (result == 0)
        result = colorationidata::Export(_layout ? _layout->GetBody() : nullptr, path);
    if (result != 0)
        alert(kAlertDefaultFile, result);
    return result;
}

// Shows no alert, unlike SavePrefIData, because firstShow decides which failures are worth noting.
int ColorationInfoDialog::LoadPrefIData()
{
    std::string path;
    if (const int result = PathPrefIData(&path); result != 0)
        return result;
    return colorationidata::Import(_layout ? _layout->GetBody() : nullptr, path);
}

// Runs once, from the first show notification. The order matters: the layout is opened, its fields
// blanked, filled from the data, and only then replaced by the default file's texts if auto-fill
// is on.
void ColorationInfoDialog::firstShow()
{
    if (!_layoutPath.empty()) {
        if (OpenLayoutIData(_layoutPath) != 0) {
            // Forgetting the path makes confirm skip the write back and remove the stored
            // preference, so a layout that cannot be read is not tried again after OK.
            _layoutPath.clear();
        } else {
            CLayoutBody* body = _layout->GetBody();
            _filler->FillBlank(body);
            // The last argument gives the direction: 0 brings the data into the fields, and
            // confirm passes 1 to write them back.
            if (!_filler->FillData(0, body, 0))
                AddLogMessage(NString("The information layout was not filled whole from the data"));
            // A missing default file is no failure worth telling: the
            // fields keep the data's values. One that is there and cannot
            // be read goes to the log.
            std::string defaultFile;
            if (_autoFill && LoadPrefIData() != 0 && PathPrefIData(&defaultFile) == 0 &&
                std::filesystem::exists(defaultFile))
                AddLogMessage(NString("The default information data could not be read: " + defaultFile,
                                      NString::kEncodingUTF8));
            redraw();
        }
    }
    // Set without a layout too, so a later show notification does not start the filling again.
    _shown = true;
}

void ColorationInfoDialog::confirm()
{
    // Without a layout there are no fields to write back.
    if (CLayoutBody* body = _layout->GetBody(); body && !_layoutPath.empty()) {
        // A partial write back is only logged, and a failed default file only brings up its alert;
        // the dialog ends with 1 in both cases.
        if (!_filler->FillData(0, body, 1))
            AddLogMessage(NString("The information fields were not all written back into the data"));
        SavePrefIData();
    }
    if (_layoutPath.empty())
        CStPrefFileXML::RemoveKey(kIDataLayoutPathPrefStr);
    else
        CStPrefFileXML::SetString(kIDataLayoutPathPrefStr, marked(_layoutPath));
    CStPrefFileXML::SetBool(kIDataAutoFillPrefStr, _autoFill);
    End(1);
}

void ColorationInfoDialog::importFiles()
{
    static const std::vector<std::string> kinds{"txt", "dat"};
    std::vector<std::string> paths;
    if (CustomGetFileExtDlg(GetDialogRef(), paths, &kinds, "", "", "") != 0)
        return;
    // One file that fails shows its alert and the loop goes on. Each success replaces the current
    // coloration, so the last good one remains.
    for (const std::string& path : paths)
        ImportIData(plain(path));
}

void ColorationInfoDialog::exportFile()
{
    NString name;
    // A coloration without a "Name" leaves the name empty, and the proposal is then built from the
    // document title alone.
    if (coloration)
        coloration->AttributeForKey("Name", name);
    std::string path = colorationidata::ExportName(_documentTitle, name.Data(NString::kEncodingUTF8));
    if (CustomPutFileExtDlg(GetDialogRef(), path, "", "") != 0)
        return;
    qelADMBasicSuite4().SetCursor(GetDialogRef(), Plugin(), "Photoshop Cursor Arrow", nullptr, 0, 0);
    NPath chosen(NString(plain(path), NString::kEncodingUTF8));
    // The extension is set after the panel, whatever was typed there: "Proof.txt" is written as
    // "Proof.dat".
    chosen.SetExtension("dat");
    ExportIData(chosen.Data(NString::kEncodingUTF8));
}

void ColorationInfoDialog::openLayout()
{
    static const std::vector<std::string> kinds{"id"};
    std::string path;
    if (CustomGetFileExtDlg(GetDialogRef(), path, &kinds, "", "", marked(_layoutPath)) != 0)
        return;
    qelADMBasicSuite4().SetCursor(GetDialogRef(), Plugin(), "Photoshop Cursor Arrow", nullptr, 0, 0);
    const std::string chosen = plain(path);
    // Only a layout that was read becomes the remembered path; after a failure the previous path
    // stays.
    if (OpenLayoutIData(chosen) == 0)
        _layoutPath = chosen;
}

void ColorationInfoDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kShowWindow)) {
        if (!_shown)
            firstShow();
    } else if (IsNotifier(notifier, kBoundsChanged)) {
        ChangeDialogBounds();
    } else if (IsNotifier(notifier, kUserChanged)) {
        switch (ItemID(notifier->control)) {
        case kOK:
            confirm();
            break;
        case kImport:
            importFiles();
            break;
        case kExport:
            exportFile();
            break;
        case kOpen:
            openLayout();
            break;
        case kAutoFill:
            // Held in the member until OK; confirm is what stores it in the preferences.
            _autoFill = Items().GetBooleanValue(Item(kAutoFill)) != 0;
            break;
        default:
            break;
        }
    }
    // The base class sees every notification, including those handled above.
    ColorationsDialogFrame::Notify(notifier);
}
