/*
 * Lets the user set ink levels and derives the colour from them, so the levels are the edited
 * state and _color is a result. The constructor settles the starting colour, keeps source copies
 * and builds the ink scheme; Init then creates the rows and connects the window to its object
 * through a static map. A typed level runs from Notify into the caller's levels record, through
 * UpdateColorSampleValue into _color, and out to the listeners through broadcast. The swatches
 * read their colour through GetColorSample and can ask for the opening state through
 * RestoreSourceColor. Destroy must run before the destructor, because it alone deletes the panes.
 */
#include "ColorInkDialog.h"

#include "ColorDialogsShared.h"
#include "CProfileInfo.h"
#include "CStConvertColor.h"
#include "CStPrefFileXML.h"
#include "CStProfileList.h"
#include "ColorPixel.h"
#include "GlobalsADMItem.h"
#include "ItemPane.h"
#include "NColor.h"
#include "NInkLevels.h"
#include "NInkScheme.h"
#include "PushButtonPanes.h"
#include "StaticTextPanes.h"
#include "UColor32.h"
#include "UDialogPlacement.h"
#include "UPSColorSpectrometerDialog.h"
#include "qelCMM.h"

#include <wx/control.h>
#include <wx/dialog.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

// Notifier types are strings and are compared by content in Notify; other types are ignored there.
constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kShowWindow = "ADM Show Window Notifier";
constexpr int kTextColorPart = 29, kBackColorPart = 1;
// Ink index 11 is the last row of column 0, and index 12 is row 0 of column 1.
constexpr int kRowsAColumn = 12;
constexpr int kCMYK = 2;

// The notify procedure is static and gets just the window, so this map leads back to the object.
// Init adds the entry and the destructor removes it.
std::map<wxDialog*, ColorInkDialog*>& open()
{
    static std::map<wxDialog*, ColorInkDialog*> all;
    return all;
}

} // namespace

qelADMDialogSuite5& ColorInkDialog::DialogSuite()
{
    return colordialogs::Suites().dialogs;
}

qelADMItemSuite& ColorInkDialog::ItemSuite()
{
    return colordialogs::Suites().items;
}

// The colour and space are read without a null test, so both must be given. The ink colours,
// levels, profile and proofing objects are kept as pointers and must stay valid while the dialog
// is in use.
ColorInkDialog::ColorInkDialog(const unsigned char* colour, const short* space, const char* profileName,
                               CListener* listener, CProfileInfo* profileInfo, CProofingInfo* proofingInfo,
                               qelTypes::TRipInkColors* inkColors, qelTypes::TRipInkLevels* inkLevels,
                               bool showPickerButton, bool broadcastAtOnce)
    : BaseADMDialog(colordialogs::Suites().dialogs), CBroadcaster(ItemPane::MemoryController()),
      CListener(ItemPane::MemoryController()), _inkColors(inkColors), _inkLevels(inkLevels),
      _profileInfo(profileInfo), _proofingInfo(proofingInfo)
{
    std::memcpy(_color, colour, 4);
    _colorSpace = *space;
    // As the picker: settings in a space beyond Lab are not applied.
    if (profileInfo && (profileInfo->GetColorSpace() < 0 || profileInfo->GetColorSpace() > 3))
        _profileInfo = profileInfo = nullptr;
    if (profileInfo) {
        char name[256] = {};
        profileInfo->GetProfileName(name, sizeof name);
        _colorSpace = profileInfo->GetColorSpace();
        std::strcpy(_profileName, name);
        // The starting space comes from the parameter because _colorSpace already holds the target
        // space at this point.
        ConvertColor(_color, *space, _colorSpace, profileName, name);
    } else {
        colordialogs::CopyProfileName(_profileName, profileName);
    }
    // The source copies are taken after the conversion, so going back to them later needs no
    // second conversion.
    _sourceSpace = _colorSpace;
    std::memcpy(_sourceColor, _color, 4);
    std::strcpy(_sourceProfileName, _profileName);
    if (inkLevels)
        _sourceLevels = *inkLevels;
    // The listener is added before the optional broadcast below, or it would miss that message.
    if (listener)
        AddListener(listener);
    _showPickerButton = showPickerButton;

    // The scheme's profile is looked up under the name the caller gave. With a null, empty or
    // unknown name the handle stays null and the scheme is built without a profile.
    qelCMM_Profile profile = nullptr;
    TProfileDesc found;
    if (profileName && *profileName &&
        CStProfileList::GetProfileItemByName(profileName, found, false, ~uint64_t(0)))
        profile = qelCMM_LoadProfileFromFile(("\xEF\xBB\xBF" + std::string(found.path.CStr())).c_str());
    _inkScheme = new NInkScheme(inkColors, profile);
    if (profile)
        qelCMM_CloseProfile(&profile);

    // Needs the ink scheme built above, since the colour sent is mixed from it. Virtual methods
    // called from a constructor run this class's versions, even when the object is of a derived
    // class.
    if (broadcastAtOnce) {
        UpdateColorSampleValue(false);
        TPixel pixel;
        PrepareTPixel(&pixel);
        StopListening();
        BroadcastMessage(18302, &pixel);
        StartListening();
    }
}

ColorInkDialog::~ColorInkDialog()
{
    // The search goes by object rather than by window, so it works without a window reference.
    // Erasing returns the next iterator, which keeps the loop valid after a removal.
    for (auto it = open().begin(); it != open().end();)
        it = it->second == this ? open().erase(it) : std::next(it);
    // Just the scheme and the tab order are owned here; the ink colours and levels belong to the
    // caller.
    delete _inkScheme;
    delete[] _tabOrder;
}

long ColorInkDialog::Run(SPPluginRef plugin, wxDialog* parent)
{
    _plugin = plugin;
    return Modal(plugin, nullptr, kResourceID, 0, parent);
}

// Bounds the index into the arrays of 32 controls and panes: a count of 40 gives 32, while a count
// of -1 or a null ink set gives 0.
int ColorInkDialog::Rows() const
{
    return _inkColors ? std::clamp<int>(_inkColors->count, 0, kMaxInks) : 0;
}

wxControl* ColorInkDialog::item(long id)
{
    return GetDialogRef() ? Suite().GetItem(GetDialogRef(), id) : nullptr;
}

// Level 128 in percent is 50.196, rounded to 50.2; in the other unit it stays 128.
float ColorInkDialog::Proportion255ToInterface(int level)
{
    return _percentUnits ? float(std::round(level * 100.0 / 255.0 * 100.0) / 100.0) : float(level);
}

// Takes back what Proportion255ToInterface showed: 50.2 percent is 128.01, which rounds to 128.
// One level is about 0.39 percent, so two decimals are enough to return to the same level. Outside
// percent a fraction is cut, 12.9 to 12.
int ColorInkDialog::ProportionInterfaceTo255(float shown)
{
    return _percentUnits ? int(std::lround(shown * 255.0 / 100.0)) : int(std::trunc(shown));
}

bool ColorInkDialog::ConvertColor(unsigned char* colour, short from, short to, const char* fromProfile,
                                  const char* toProfile)
{
    return CStConvertColor::ConvertColor(colour, from, to, fromProfile, toProfile, -1, -1, nullptr, -1, -1,
                                         false, -1, nullptr);
}

// Must run before the colour is drawn or sent after a level change. Without a scheme or levels it
// returns early and _color keeps its bytes.
void ColorInkDialog::UpdateColorSampleValue(bool redraw)
{
    if (!_inkScheme || !_inkLevels)
        return;
    // The count is clamped in a copy so that the caller's record is not altered by mixing.
    qelTypes::TRipInkLevels levels = *_inkLevels;
    levels.count = int16_t(std::clamp<int>(levels.count, 0, qelTypes::TRipInkLevels::kMaxLevels));
    NInkLevels mix(&levels);
    NColor out;
    _inkScheme->MixLevels(out, mix, 0);
    // The mix decides the space, so _colorSpace can differ afterwards from the space the dialog
    // was opened with.
    _colorSpace = short(NColor::SpaceNative2PS(out.Space()));
    float c[4] = {};
    for (unsigned i = 0; i < 4 && i < out.Components(); ++i)
        c[i] = out.Component32(i);
    // CMYK is turned round before it is packed, 0.25 becoming 0.75. Components the mix does not
    // have stay 0 from the initialisation above.
    if (_colorSpace == kCMYK)
        for (float& v : c)
            v = 1.0f - v;
    UColor32::Color32ToColor(c, _color, _colorSpace);
    if (redraw && GetDialogRef())
        GetDialogRef()->Refresh();
}

// Shows the levels without changing them. The limits and precision depend on the unit, so they are
// set before the value: level 255 appears as 100 in percent and as 255 otherwise. Missing levels
// show as 0.
void ColorInkDialog::UpdateColorTextValues()
{
    qelADMItemSuite& items = colordialogs::Suites().items;
    for (int k = 0; k < Rows(); ++k) {
        if (wxControl* e = _levelItems[k]) {
            items.SetMinFloatValue(e, 0);
            items.SetMaxFloatValue(e, _percentUnits ? 100.0f : 255.0f);
            items.SetPrecision(e, _percentUnits ? 2 : 0);
            items.SetFloatValue(e, Proportion255ToInterface(_inkLevels ? _inkLevels->levels[k] : 0));
        }
        if (wxControl* u = _unitItems[k])
            items.SetText(u, _unitTexts[_percentUnits ? 0 : 1]);
    }
}

// Just the swatch of the edited colour is redrawn; the source colour in item 5 is not changed
// after construction.
void ColorInkDialog::RedrawCurrentColor()
{
    if (wxControl* swatch = item(4)) {
        colordialogs::Suites().items.Update(swatch);
        colordialogs::Suites().items.Invalidate(swatch);
    }
}

void ColorInkDialog::PrepareTPixel(TPixel* pixel)
{
    if (!pixel)
        return;
    // This call clears the whole record, so the ink fields have to be set after it. The record
    // points at _color rather than holding a copy, which means a receiver that wants to keep the
    // colour must copy it.
    colordialogs::FillMessagePixel(*pixel, 3, _color, _colorSpace, _profileName);
    pixel->inkFlag = 1;
    if (_inkLevels)
        pixel->inkLevels = *_inkLevels;
}

// Sends the optional 18301 pair first and then 18302 in either case. Both use the current members,
// so the mix must be up to date before the call.
void ColorInkDialog::broadcast(bool colourRecord, bool fromSource)
{
    StopListening();
    if (colourRecord) {
        // This copy lives on the stack, so the pointer in the first record is good just for the
        // length of the broadcast.
        unsigned char bytes[4];
        std::memcpy(bytes, fromSource ? _sourceColor : _color, 4);
        TPixel records[2];
        colordialogs::FillMessagePixel(records[0], 2, bytes, fromSource ? _sourceSpace : _colorSpace, _profileName);
        // The second record carries no colour, just the current space and profile name.
        colordialogs::FillMessagePixel(records[1], 2, nullptr, _colorSpace, _profileName);
        BroadcastMessage(18301, records);
    }
    TPixel pixel;
    PrepareTPixel(&pixel);
    BroadcastMessage(18302, &pixel);
    StartListening();
}

// Gives the swatch copies of the bytes, taken from the source members or the edited ones, so
// drawing cannot alter the dialog's colour.
void ColorInkDialog::GetColorSample(bool source, TColorSample& s)
{
    s.isFloat = false;
    s.picker = false;
    s.profileInfo = _profileInfo;
    s.proofingInfo = _proofingInfo;
    std::memcpy(s.bytes, source ? _sourceColor : _color, 4);
    s.space = source ? _sourceSpace : _colorSpace;
    colordialogs::CopyProfileName(s.profile, _profileName);
    if (!source)
        std::strcpy(s.proofLabProfile, "Generic Lab Profile");
    s.alertPicture = !source;
}

void ColorInkDialog::RestoreSourceColor()
{
    // With levels present, the mix below replaces these bytes by the colour of the restored
    // levels. Without levels the mix returns early and these bytes are the result.
    std::memcpy(_color, _sourceColor, 4);
    _colorSpace = _sourceSpace;
    if (_inkLevels)
        *_inkLevels = _sourceLevels;
    UpdateColorSampleValue(true);
    UpdateColorTextValues();
    RedrawCurrentColor();
    // Here 18301 carries the source bytes themselves, while 18302 carries _color as mixed from the
    // restored levels.
    broadcast(true, true);
}

unsigned char ColorInkDialog::UnitInkItemTrackProc(wxControl* item, qelADMTracker* tracker)
{
    auto* self = static_cast<ColorInkDialog*>(colordialogs::Suites().items.GetCustomData(item));
    if (!self)
        return 0;
    // Reacts to the press alone, so the release that follows does not switch the unit back. The
    // stored levels are not touched, and switching to and fro loses nothing.
    if (tracker && tracker->action == colorsample::kButtonDown) {
        self->_percentUnits = !self->_percentUnits;
        self->UpdateColorTextValues();
    }
    return 1;
}

void ColorInkDialog::Notify(qelADMNotifier* notifier)
{
    if (!notifier || !notifier->type)
        return;
    wxDialog* dialog = GetDialogRef();
    if (std::strcmp(notifier->type, kShowWindow) == 0) {
        if (Rows() > 0 && _levelItems[0]) {
            colordialogs::Suites().items.Activate(_levelItems[0], true);
            colordialogs::Suites().items.SelectAll(_levelItems[0]);
        }
        return;
    }
    if (std::strcmp(notifier->type, kUserChanged) != 0 || !notifier->control)
        return;
    const long id = colordialogs::Suites().items.GetID(notifier->control);
    if (id == 1) {
        // A choice that cannot be saved is reported on stderr, and the dialog still closes with
        // OK.
        if (!CStPrefFileXML::SetBool(kUnitsKey, _percentUnits))
            std::fprintf(stderr, "ColorInkDialog: the units choice was not saved\n");
        Suite().EndModal(dialog, 1, 0);
    } else if (id == 2) {
        Suite().EndModal(dialog, 2, 1);
    } else if (id == 3) {
        // Init has already replaced _color by the mix of the inks. If no level was edited, the
        // opening colour is put back and sent, so the picker button passes on the original and not
        // its ink mix.
        if (!_levelsEdited) {
            std::memcpy(_color, _sourceColor, 4);
            _colorSpace = _sourceSpace;
            broadcast(false, false);
        }
        Suite().EndModal(dialog, 3, 0);
    } else if (_firstRowItem > 0 && id >= _firstRowItem && (id - _firstRowItem) % 3 == 1) {
        // Each row has three consecutive ids: label, level, unit. With _firstRowItem 9, id 13 has
        // offset 4; the remainder 1 marks a level and 4 / 3 gives row 1.
        const int k = int((id - _firstRowItem) / 3);
        if (k < Rows() && _inkLevels) {
            const int level = ProportionInterfaceTo255(colordialogs::Suites().items.GetFloatValue(notifier->control));
            // An unchanged level stops here, so it neither counts as an edit nor causes a
            // broadcast.
            if ((level & 0xFF) != _inkLevels->levels[k]) {
                _levelsEdited = true;
                // The level is stored first, then mixed, drawn and sent, because each later step
                // reads what the one before it wrote.
                _inkLevels->levels[k] = uint8_t(level);
                UpdateColorSampleValue(true);
                RedrawCurrentColor();
                broadcast(true, false);
            }
        }
    }
}

void ColorInkDialog::notifyProc(wxDialog* dialog, qelADMNotifier* notifier)
{
    const auto it = open().find(dialog);
    if (it != open().end())
        it->second->Notify(notifier);
}

int ColorInkDialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    qelADMItemSuite& items = colordialogs::Suites().items;
    // The entry has to exist before the notify procedure is set at the end, or a notification
    // would find no object.
    open()[dialog] = this;
    bool units = true;
    _percentUnits = CStPrefFileXML::GetBool(kUnitsKey, &units) ? units : true;

    dialogs.SetFont(dialog, 2);
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(kTextColorPart);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(kBackColorPart);
    // Counts the resource's controls before the rows are created. The ids of the rows start after
    // this count, which relies on the resource ids running from 1 without gaps: 8 controls put the
    // first row at 9, 10 and 11.
    long count = 0;
    for (wxWindow* child : dialog->GetChildren()) {
        auto* control = dynamic_cast<wxControl*>(child);
        if (!control)
            continue;
        ++count;
        items.SetFont(control, 2);
        const char* type = items.GetItemType(control);
        // Text fields get the font but keep their own colours.
        if (type && std::strcmp(type, kADMTextEditType) == 0)
            continue;
        items.SetItemForegroundColour(control, text);
        items.SetItemBackgroundColour(control, back);
    }
    _firstRowItem = count + 1;

    const float sx = GlobalsADMItem::ScaleX(), sy = GlobalsADMItem::ScaleY();
    auto X = [&](double v) { return int(std::lround(v * sx)); };
    auto Y = [&](double v) { return int(std::lround(v * sy)); };
    // A missing item measures 0 by 0, which lets the layout go on without it.
    auto sizeOf = [&](long id) {
        ADMRect r{};
        if (wxControl* c = item(id))
            items.GetLocalRect(c, &r);
        return std::pair<int, int>{r.right - r.left, r.bottom - r.top};
    };
    auto place = [&](wxControl* c, int left, int top, int width, int height) {
        if (c)
            items.SetBoundsRect(c,
                                ADMRect{int16(top), int16(left), int16(top + height), int16(left + width)});
    };
    // Templates: label 7, edit 6, unit 8.
    const auto [labelW, labelH] = sizeOf(7);
    const auto [editW, editH] = sizeOf(6);
    const auto [unitW, unitH] = sizeOf(8);
    const int labelLeft = X(15), editLeft = labelLeft + labelW + X(8), unitLeft = editLeft + editW + X(4);
    place(item(7), labelLeft, Y(27), labelW, labelH);
    place(item(6), editLeft, Y(25), editW, editH);
    place(item(8), unitLeft, Y(27), unitW, unitH);
    char suffix[256] = {};
    if (wxControl* t = item(7))
        items.GetText(t, suffix, sizeof suffix);
    // A leading UTF-8 byte order mark is skipped, since this text is appended to the ink name and
    // the mark would end up inside the label.
    const char* plain = std::strncmp(suffix, "\xEF\xBB\xBF", 3) == 0 ? suffix + 3 : suffix;
    // The templates are hidden, not destroyed, so their ids stay taken and the row numbering
    // holds.
    for (long id : {6L, 7L, 8L})
        items.Show(item(id), false);

    const int rows = Rows();
    // Deleting first lets Init run again without a leak, and the minimum of 1 avoids an empty
    // array when there are no inks.
    delete[] _tabOrder;
    _tabOrder = new int[std::max(rows, 1)];
    int extraWidth = 0, tallest = 0;
    for (int k = 0; k < rows; ++k) {
        // Index 13 gives column 1, row 1, which is 90 right and 23 down before scaling.
        const int column = k / kRowsAColumn, row = k % kRowsAColumn;
        tallest = std::max(tallest, row + 1);
        const int dx = X(90 * column), dy = Y(23 * row);
        const long base = _firstRowItem + 3 * k;
        // A placeholder rectangle; place sets the real bounds just below.
        const ADMRect none{0, 0, 19, 19};
        _labelItems[k] = dialogs.CreateItem(dialog, base, kADMTextStaticType, &none, nullptr, nullptr, 0);
        _levelItems[k] = dialogs.CreateItem(dialog, base + 1, kADMTextEditType, &none, nullptr, nullptr, 0);
        _unitItems[k] = dialogs.CreateItem(dialog, base + 2, kADMTextStaticType, &none, nullptr, nullptr, 0);
        // Only the level fields join the tab order.
        _tabOrder[k] = int(base + 1);
        place(_labelItems[k], labelLeft + dx, Y(27) + dy, X(19), Y(19));
        place(_levelItems[k], editLeft + dx, Y(25) + dy, X(35), Y(19));
        place(_unitItems[k], editLeft + dx + X(35) + X(5), Y(25) + dy + Y(2), unitW, unitH);
        if (_labelItems[k]) {
            // The short name may fill its field without a terminator, so its length is bounded by
            // the field size.
            std::string name(_inkColors->shortNames[k],
                             strnlen(_inkColors->shortNames[k], qelTypes::TRipInkColors::kShortNameSize));
            _labelPanes[k] = new StaticTextPane(items, _labelItems[k], 2, 2, false);
            items.SetText(_labelItems[k], (name + plain).c_str());
        }
        if (_unitItems[k]) {
            _unitPanes[k] = new StaticTextPane(items, _unitItems[k], 2, 0, false);
            // UnitInkItemTrackProc reads the object from this custom data, so it is set before the
            // procedure is installed.
            items.SetCustomData(_unitItems[k], this);
            items.SetTrackProc(_unitItems[k], UnitInkItemTrackProc);
        }
    }
    // A filled column opens the next one, whether or not more inks follow.
    extraWidth = 90 * (rows / kRowsAColumn);
    // With 14 inks the tallest column has 12 rows, which adds 8 times 23, or 184; the one filled
    // column adds 90 to the width.
    const int extraHeight = 23 * std::max(0, tallest - 4);

    place(item(4), X(120 + extraWidth), Y(25), X(85), Y(50));
    place(item(5), X(120 + extraWidth), Y(75), X(85), Y(50));
    int top = 25;
    for (long id : {1L, 2L, 3L}) {
        place(item(id), X(120 + extraWidth + 85 + 10), Y(top), X(80), Y(20));
        top += 28;
    }
    items.Show(item(3), _showPickerButton);
    colorsample::InstallInk(items, item(4), this, false);
    colorsample::InstallInk(items, item(5), this, true);
    // The mix and the texts come after the rows exist, since the texts are written into the
    // controls made above.
    UpdateColorSampleValue(true);
    UpdateColorTextValues();

    _extraWidth = extraWidth;
    _extraHeight = extraHeight;
    const wxSize base = dialog->GetSize();
    dialog->SetSize(base.x + X(extraWidth), base.y + Y(extraHeight));
    dialogs.SetDefaultItemID(dialog, 1);
    dialogs.SetCancelItemID(dialog, 2);
    _okPane = new PushButtonPane(items, item(1));
    _cancelPane = new PushButtonPane(items, item(2));
    _pickerPane = new PushButtonPane(items, item(3));
    if (rows > 0)
        dialogs.SetTabOrder(dialog, _tabOrder, rows);
    // Comes after the resize because centring depends on the final size.
    if (!LoadDialogPosition(dialogs, dialog, kPositionKey))
        CenterDialogMainScreen(dialogs, dialog);
    dialogs.SetDialogBackgroundColour(dialog, back);
    // Set late, when the controls and panes that Notify works with are in place.
    dialogs.SetNotifyProc(dialog, notifyProc);
    return BaseADMDialog::Init();
}

void ColorInkDialog::Destroy()
{
    wxDialog* dialog = GetDialogRef();
    // The tab order is cut down to the OK button before the level fields it lists are destroyed.
    const int one[1] = {1};
    if (dialog)
        Suite().SetTabOrder(dialog, one, 1);
    for (PushButtonPane** p : {&_okPane, &_cancelPane, &_pickerPane}) {
        delete *p;
        *p = nullptr;
    }
    if (dialog)
        SaveDialogBoundsRect(Suite(), dialog, kPositionKey);
    // Goes through the 32 slots instead of Rows(), so the ink count may have changed meanwhile;
    // unused slots are null, and deleting null does nothing.
    for (int k = 0; k < kMaxInks; ++k) {
        delete _labelPanes[k];
        delete _unitPanes[k];
        _labelPanes[k] = _unitPanes[k] = nullptr;
        if (_levelItems[k] && dialog)
            Suite().DestroyItem(dialog, _levelItems[k]);
        _levelItems[k] = nullptr;
    }
}
