/*
 * Reads and writes the simulation's preferences and runs the dialog that edits them. The static
 * functions turn single settings into entries of the preference file and back, with a default for
 * whatever is missing or incomplete. The dialog loads them into its fields in Init, shows them in
 * InitItems, and then keeps the fields current through Changed for controls and ListenToMessage
 * for colour swatches. Nothing is written until the OK button is notified, so a cancelled dialog
 * leaves the file alone; after OK the caller reads the accepted values from the same fields.
 */
#include "LumetraPreferences.h"

#include "CStConvertColor.h"
#include "CStPrefFileXML.h"
#include "ColorPixel.h"
#include "ColorSwatchPanes.h"
#include "ItemTextFormat.h"
#include "LumetraFillPanes.h"
#include "LumetraPreferenceKeys.h"
#include "PushButtonPanes.h"
#include "UDialogPlacement.h"
#include "UPopupMenu.h"
#include "UScale.h"
#include "UUnitConvert.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace {

// Reads four components, key.Comp0 to key.Comp3, and the name under key.Space. Everything goes
// into locals first, so a missing entry returns false with the caller's colour untouched and never
// half replaced.
bool ReadColour(const char* key, unsigned char* colour, short* space)
{
    unsigned char read[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::string component = std::string(key) + ".Comp" + char('0' + i);
        if (!CStPrefFileXML::GetUChar(component.c_str(), &read[i]))
            return false;
    }
    std::string name;
    if (!CStPrefFileXML::GetString((std::string(key) + ".Space").c_str(), name))
        return false;
    std::memcpy(colour, read, 4);
    *space = LumetraPreferencesDialog::SpaceOfName(name);
    return true;
}

} // namespace

namespace {

constexpr char kBOM[] = "\xEF\xBB\xBF";

// The preference file hands texts back as stored: UTF-8 after its mark, or
// Mac Roman without one. The mark is taken off; `utf8` says which it was.
std::string Unmarked(const std::string& text, bool* utf8)
{
    *utf8 = text.compare(0, 3, kBOM) == 0;
    // A text shorter than the mark cannot match it, so cutting off three bytes is always within
    // the text.
    return *utf8 ? text.substr(3) : text;
}

} // namespace

// Ignores the case of ASCII letters: "Pulgadas" becomes "pulgadas" and gives 2. An unknown, empty
// or overlong name (256 bytes or more after the mark) gives 0, pixels.
int32_t LumetraPreferencesDialog::UnitOfName(const std::string& name)
{
    bool utf8 = false;
    std::string lower = Unmarked(name, &utf8);
    if (lower.size() >= 256)
        return 0;
    // The cast is needed because tolower is undefined for negative values, which bytes above 127
    // become where char is signed.
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    struct Entry {
        const char* name;
        int32_t unit;
    };
    // "píxel" and "píxels" in both encodings (í is 0x92 in Mac Roman).
    static const Entry kNames[] = {{"pix", 0},      {"p\x92xel", 0},      {"p\x92xels", 0},  {"mm", 3},
                                   {"cm", 4},       {"m", 7},             {"metros", 7},     {"pc", 5},
                                   {"pica", 5},     {"picas", 5},         {"pt", 1},         {"punto", 1},
                                   {"puntos", 1},   {"pul", 2},           {"pulgada", 2},    {"pulgadas", 2},
                                   {"inch", 2},     {"r", 6},             {"rep", 6},        {"repeticiones", 6}};
    // Tried only for a text that carried the mark, since these byte pairs mean other letters in
    // Mac Roman.
    static const Entry kUTF8[] = {{"p\xC3\xADxel", 0}, {"p\xC3\xADxels", 0}};
    for (const Entry& e : kNames)
        if (lower == e.name)
            return e.unit;
    if (utf8)
        for (const Entry& e : kUTF8)
            if (lower == e.name)
                return e.unit;
    return 0;
}

short LumetraPreferencesDialog::SpaceOfName(const std::string& name)
{
    bool utf8 = false;
    std::string upper = Unmarked(name, &utf8);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // The place in this table is the number of the space, so "Lab" gives 3, and it must stay in
    // step with the table in NameOfSpace. An unknown name gives 0, RGB.
    static const char* kNames[] = {"RGB", "HSB", "CMYK", "LAB", "GRAY", "HSL", "XYZ"};
    for (short i = 0; i < 7; ++i)
        if (upper == kNames[i])
            return i;
    return 0;
}

void LumetraPreferencesDialog::ReadPreferencesSquareSize(double* size, int32_t* units)
{
    double value = 0;
    std::string unit;
    // Value and unit count only together. If either is missing, both are replaced by 10 cm, so a
    // stored number is never combined with a default unit.
    if (CStPrefFileXML::GetDouble(kSquareSizeValue, &value) && CStPrefFileXML::GetString(kSquareSizeUnits, unit)) {
        *size = value;
        *units = UnitOfName(unit);
        return;
    }
    *size = 10;
    *units = 4;
}

void LumetraPreferencesDialog::ReadPreferencesSquareColor1(unsigned char* colour, short* space)
{
    if (ReadColour(kSquareColor1, colour, space))
        return;
    const unsigned char yellow[4] = {255, 255, 0, 255};
    std::memcpy(colour, yellow, 4);
    *space = 0;
}

void LumetraPreferencesDialog::ReadPreferencesSquareColor2(unsigned char* colour, short* space)
{
    if (ReadColour(kSquareColor2, colour, space))
        return;
    // White in RGB, with the fourth byte at 255 as in the yellow default of the first colour.
    std::memset(colour, 255, 4);
    *space = 0;
}

void LumetraPreferencesDialog::ReadPreferencesSelectionColor(ADMRGBColor* colour)
{
    uint16_t red = 0, green = 0, blue = 0;
    const std::string key(kGridColor);
    // Kept as three 16-bit entries rather than the four bytes and a space name of the square
    // colours. If one of them is missing the whole colour falls back to black.
    if (CStPrefFileXML::GetUInt16((key + ".red").c_str(), &red) &&
        CStPrefFileXML::GetUInt16((key + ".green").c_str(), &green) &&
        CStPrefFileXML::GetUInt16((key + ".blue").c_str(), &blue)) {
        *colour = ADMRGBColor{red, green, blue};
        return;
    }
    *colour = ADMRGBColor{0, 0, 0};
}

// --- Names written -------------------------------------------------------------

const char* LumetraPreferencesDialog::NameOfUnit(int32_t unit)
{
    // Indexed by the unit number. UnitOfName has to know each name listed here, otherwise a saved
    // unit would come back as pixels: 5 is written as "pica" and read as 5 again. Numbers outside
    // 1 to 7 are written as "pix".
    static const char* kNames[] = {"pix", "pt", "inch", "mm", "cm", "pica", "rep", "m"};
    return unit >= 1 && unit <= 7 ? kNames[unit] : "pix";
}

const char* LumetraPreferencesDialog::NameOfSpace(short space)
{
    static const char* kNames[] = {"RGB", "HSB", "CMYK", "LAB", "GRAY", "HSL", "XYZ"};
    return space >= 1 && space <= 6 ? kNames[space] : "RGB";
}

namespace {

void WriteColour(const char* key, const unsigned char* colour, short space)
{
    // The entry names must match those ReadColour builds.
    for (int i = 0; i < 4; ++i)
        CStPrefFileXML::SetUChar((std::string(key) + ".Comp" + char('0' + i)).c_str(), colour[i]);
    CStPrefFileXML::SetString((std::string(key) + ".Space").c_str(), LumetraPreferencesDialog::NameOfSpace(space));
}

constexpr const char* kShowWindow = "ADM Show Window Notifier";
constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kPickerTypePrefStr = "ColorPicker.PickerType";
// The limits of the square size in pixels; _sizeRange converts them to the unit in use.
constexpr double kMinSquarePixels = 10, kMaxSquarePixels = 4096;

} // namespace

void LumetraPreferencesDialog::WritePreferencesSquareSize(double size, int32_t units)
{
    CStPrefFileXML::SetDouble(kSquareSizeValue, size);
    CStPrefFileXML::SetString(kSquareSizeUnits, NameOfUnit(units));
}

void LumetraPreferencesDialog::WritePreferencesSquareColor1(const unsigned char* colour, short space)
{
    WriteColour(kSquareColor1, colour, space);
}

void LumetraPreferencesDialog::WritePreferencesSquareColor2(const unsigned char* colour, short space)
{
    WriteColour(kSquareColor2, colour, space);
}

void LumetraPreferencesDialog::WritePreferencesSelectionColor(ADMRGBColor colour)
{
    const std::string key(kGridColor);
    CStPrefFileXML::SetUInt16((key + ".red").c_str(), colour.red);
    CStPrefFileXML::SetUInt16((key + ".green").c_str(), colour.green);
    CStPrefFileXML::SetUInt16((key + ".blue").c_str(), colour.blue);
}

// --- The dialog ------------------------------------------------------------------

class LumetraPreferencesDialog::Panes {
public:
    // A swatch stays null when the dialog has no item for it.
    std::unique_ptr<ColorPane> colour1, colour2, selection;
};

LumetraPreferencesDialog::LumetraPreferencesDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                                   SPPluginRef plugin)
    : LumetraADMDialog(dialogs, items), CListener(ItemPane::MemoryController()), _plugin(plugin)
{
}

LumetraPreferencesDialog::~LumetraPreferencesDialog()
{
    // Destroy sets the pointer to null after deleting, so after a normal close this does nothing.
    delete _panes;
}

void LumetraPreferencesDialog::_readPreferences()
{
    ReadPreferencesSquareSize(&squareSize, &units);
    ReadPreferencesSquareColor1(colour1, &space1);
    ReadPreferencesSquareColor2(colour2, &space2);
    ReadPreferencesSelectionColor(&selection);
    // The swatch works with bytes, so only the upper half of each 16-bit component is taken:
    // 0xC080 gives 0xC0. The selection itself keeps its full value unless a new colour is picked.
    selectionBytes[0] = uint8_t(selection.red >> 8);
    selectionBytes[1] = uint8_t(selection.green >> 8);
    selectionBytes[2] = uint8_t(selection.blue >> 8);
    selectionBytes[3] = 255;
    selectionSpace = 0;
    // Set to zero beforehand because the results of the three reads below are not checked.
    pickerType = repeatPreview = previewScreen = 0;
    CStPrefFileXML::GetInt32(kPickerTypePrefStr, &pickerType);
    CStPrefFileXML::GetInt32(kLumetraTilerunPrefStr, &repeatPreview);
    CStPrefFileXML::GetInt32(kLumetraPreviewScreenPrefStr, &previewScreen);
    // The scale is a factor, so this default shows as 25 in the percentage field.
    if (!CStPrefFileXML::GetDouble(kLumetraDefautScaleValuePrefStr, &defaultScale))
        defaultScale = 0.25;
}

void LumetraPreferencesDialog::_writePreferences()
{
    WritePreferencesSquareSize(squareSize, units);
    WritePreferencesSquareColor1(colour1, space1);
    WritePreferencesSquareColor2(colour2, space2);
    WritePreferencesSelectionColor(selection);
    CStPrefFileXML::SetInt32(kPickerTypePrefStr, pickerType);
    CStPrefFileXML::SetInt32(kLumetraTilerunPrefStr, repeatPreview);
    CStPrefFileXML::SetInt32(kLumetraPreviewScreenPrefStr, previewScreen);
    CStPrefFileXML::SetDouble(kLumetraDefautScaleValuePrefStr, defaultScale);
}

int LumetraPreferencesDialog::Init()
{
    // Comes before the base class initialises the dialog, because InitItems fills the controls
    // from these fields. The position is restored afterwards, when there is a dialog to place.
    _readPreferences();
    const int result = LumetraADMDialog::Init();
    LoadDialogPosition(Suite(), GetDialogRef(), kLumetraPreferencesPositionDLOGStr);
    return result;
}

void LumetraPreferencesDialog::_sizeRange()
{
    if (wxControl* item = Item(3)) {
        // Both limits are set in the current unit before the value, so the value meets a range of
        // its own unit. At 72 pixels per inch the range in inches runs from about 0.139 to 56.9.
        _items.SetMinFloatValue(item, float(UUnitConvert::Convert(kMinSquarePixels, resolution, 0, 0, short(units))));
        _items.SetMaxFloatValue(item, float(UUnitConvert::Convert(kMaxSquarePixels, resolution, 0, 0, short(units))));
        _items.SetFloatValue(item, float(squareSize));
    }
}

void LumetraPreferencesDialog::_focusSize()
{
    FocusField(3);
}

// The order of the strings is the meaning of the stored number: 0 is the first entry, and so on.
// Reordering them would change what a saved preference selects. A number without an entry selects
// nothing.
void LumetraPreferencesDialog::_menu(long id, std::initializer_list<int32_t> strings, int32_t chosen)
{
    wxControl* item = Item(id);
    qelADMList* list = item ? _items.GetList(item) : nullptr;
    if (!list)
        return;
    for (int32_t string : strings) {
        // Cleared for each string, so a lookup that writes nothing leaves an empty text and not
        // the previous one.
        char text[256] = {};
        qelADMBasicSuite4::GetIndexString(_plugin, string, 1, text, sizeof text);
        AddItemPopup(list, _plugin, text, -1);
    }
    if (qelADMEntry* entry = list->IndexEntry(chosen))
        entry->Select(true);
}

void LumetraPreferencesDialog::InitItems()
{
    for (long label : {8L, 9L, 10L, 17L, 22L, 23L, 28L})
        if (wxControl* item = Item(label))
            _items.SetJustify(item, 2);
    for (auto [title, line] : {std::pair{11L, 12L}, {13L, 14L}, {18L, 19L}, {25L, 26L}}) {
        if (Item(title) && Item(line))
            SetTextTitleGroupStyleWithSeparator(_items, Item(title), Item(line));
        Separator(line);
    }
    Separator(15);

    // Made without limits of its own; _sizeRange supplies them right after, in the stored unit.
    NumberField(3, squareSize, 3, 0, 0);
    _sizeRange();
    UnitPopup(4, units);
    // Shown in percent while defaultScale is a factor, hence the multiplication here and the
    // division in Changed.
    NumberField(27, 0, 2, UScale::ZoomOutMax() * 100, UScale::ZoomInMax() * 100);
    if (wxControl* zoom = Item(27))
        _items.SetFloatValue(zoom, float(defaultScale * 100));

    _panes = new Panes;
    auto swatch = [&](long id, unsigned char* colour, short space, int32_t message) {
        wxControl* item = Item(id);
        if (!item)
            return std::unique_ptr<ColorPane>();
        auto pane = std::make_unique<ColorPane>(_items, item);
        // The colour is set before this dialog starts listening, so filling the swatch is not
        // taken for a pick. The message is renumbered for each swatch, which is how
        // ListenToMessage tells the three apart.
        pane->SetColor(colour, space, nullptr, nullptr, nullptr);
        pane->ChangeMessage(ColorPane::kMsgColour, message);
        pane->AddListener(this);
        return pane;
    };
    _panes->colour1 = swatch(5, colour1, space1, kMsgColour1);
    _panes->colour2 = swatch(6, colour2, space2, kMsgColour2);
    _panes->selection = swatch(7, selectionBytes, 0, kMsgSelectionColour);

    _menu(16, {16131, 16130}, pickerType);
    _menu(20, {16145, 16146}, previewScreen);
    _menu(21, {16200, 16201, 16202}, repeatPreview);
    _focusSize();
}

void LumetraPreferencesDialog::Destroy()
{
    // The swatches hold references to the dialog's items, so they go before the base class takes
    // the dialog down; the position is also saved while the dialog is still there.
    delete _panes;
    _panes = nullptr;
    SaveDialogBoundsRect(Suite(), GetDialogRef(), kLumetraPreferencesPositionDLOGStr);
    LumetraADMDialog::Destroy();
}

void LumetraPreferencesDialog::Notify(qelADMNotifier* notifier)
{
    qelADMNotifierSuite2 n;
    // The size field is given the focus again once the window is shown, in addition to the call in
    // InitItems.
    if (notifier && n.IsNotifierType(notifier, kShowWindow))
        _focusSize();
    // Item 1 is the OK button. The preferences are written here, before the base class handles the
    // same notification.
    if (notifier && notifier->control && n.IsNotifierType(notifier, kUserChanged) &&
        _items.GetID(notifier->control) == 1)
        _writePreferences();
    LumetraADMDialog::Notify(notifier);
}

void LumetraPreferencesDialog::Changed(long id)
{
    switch (id) {
    case 3:
        squareSize = FieldValue(3);
        break;
    case 4: {
        const int32_t chosen = PopupIndex(4);
        if (chosen < 0)
            break;
        // Converts from the old unit to the chosen one, so it must come before units is replaced;
        // 1 inch becomes 25.4 when mm is chosen. Only then can _sizeRange show the new limits and
        // value.
        squareSize = UUnitConvert::Convert(squareSize, resolution, 0, short(units), short(chosen));
        units = chosen;
        _sizeRange();
        _focusSize();
        break;
    }
    case 16:
        pickerType = PopupIndex(16);
        break;
    case 20:
        previewScreen = PopupIndex(20);
        break;
    case 21:
        repeatPreview = PopupIndex(21);
        break;
    case 27:
        defaultScale = FieldValue(27) / 100;
        break;
    default:
        break;
    }
}

void LumetraPreferencesDialog::ListenToMessage(int32_t message, void* data)
{
    // The number is checked before the cast, because other messages may carry data of another
    // type.
    if (!data || (message != kMsgColour1 && message != kMsgColour2 && message != kMsgSelectionColour))
        return;
    const auto& pick = *static_cast<const TPixel*>(data);
    uint8_t bytes[4] = {};
    // A pick that cannot be turned into bytes leaves the present colour as it is.
    if (!LumetraFillColorPreviewPane::BytesFromPick(pick, bytes))
        return;
    if (message == kMsgColour1) {
        std::memcpy(colour1, bytes, 4);
        space1 = pick.space;
    } else if (message == kMsgColour2) {
        std::memcpy(colour2, bytes, 4);
        space2 = pick.space;
    } else {
        // Grids, rules and selectors draw in RGB: another space is
        // converted first; one that cannot be is kept as it is.
        short space = pick.space;
        if (space != 0 && CStConvertColor::ConvertColor(bytes, space, 0, nullptr, nullptr, 0, -1, nullptr, -1, -1,
                                                        false, 0, nullptr))
            space = 0;
        std::memcpy(selectionBytes, bytes, 4);
        selectionSpace = space;
        // This is the value that is saved and broadcast; selectionBytes only fills the swatch.
        // Each byte moves to the upper half, so 255 becomes 65280, and _readPreferences shifts it
        // back to 255.
        selection = ADMRGBColor{uint16_t(bytes[0] << 8), uint16_t(bytes[1] << 8), uint16_t(bytes[2] << 8)};
    }
}
