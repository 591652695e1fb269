/*
 * Reads and writes a fabric simulation model as XML: a LumetraModel root with Panel children,
 * which hold a Texture, a Color and two grids. Loading goes from the file to the document and down
 * to the panels, and each panel is filled before the model adopts it. Saving works from the inside
 * out, since appending a child stores a copy of it. The public functions run their work inside
 * Guarded, so exceptions come back as result codes, and a non-zero code from a nested step ends
 * the whole operation. A panel's texture must be loaded before its grids, whose units are
 * converted with the texture's resolution.
 */
#include "UXlmLumetra.h"

#include "CFGridSelection.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "NUnitConvert.h"
#include "NXML.h"
#include "UXcmXMLSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using qelxcm::AppendChild;
using qelxcm::SetAttribute;
using qelxcm::TChildren;

// The position of a word is the panel's fill mode code, so the order must not change.
const char* const kFillModes[] = {"none", "image", "color", "backimage"};
// The position of a word is the colour space code, and kComponents runs parallel to it: code 2 is
// CMYK with 4 components, code 4 is GRAY with 1. A new space needs an entry in both tables and a
// wider range check in SavePanel.
const char* const kSpaces[] = {"RGB", "HSB", "CMYK", "LAB", "GRAY", "HSL"};
const size_t kComponents[] = {3, 3, 4, 3, 1, 3};
// The UTF-8 byte-order mark, which ByteString puts ahead of the names handed to a panel.
const char kMark[] = "\xEF\xBB\xBF";

// Result codes pass through unchanged and any exception becomes kBadModel. Where one guarded
// function calls another, the inner one has already turned its exception into a code.
template <class F> int16_t Guarded(F f)
{
    try {
        return f();
    } catch (...) {
        return UXlmLumetra::kBadModel;
    }
}

bool Attribute(NXML& node, const char* name, std::string& value)
{
    return node.GetMainAttributeByName(name, value);
}

std::string DoubleText(double value)
{
    NString text;
    text.InitWithDoubleFP(value);
    return text.Data();
}

std::string IntText(int32_t value)
{
    NString text;
    text.InitWithInt(value);
    return text.Data();
}

// The text has the horizontal value first, while VPoint is filled with the vertical one first;
// PointOf swaps them back.
std::string PointText(const qelTypes::VPoint& p)
{
    NString text;
    text.InitWithPoint(p.h, p.v);
    return text.Data();
}

qelTypes::VPoint PointOf(const std::string& text)
{
    int32_t h = 0, v = 0;
    NString(text).PointValue(&h, &v);
    return qelTypes::VPoint{v, h};
}

double DoubleOf(const std::string& text)
{
    return NString(text).DoubleValue();
}

int32_t IntOf(const std::string& text)
{
    return NString(text).IntValue();
}

// The stored name (a byte string) as the file's UTF-8.
std::string Utf8Name(void (CLumetraPanel::*get)(char*, size_t) const, const CLumetraPanel& panel)
{
    char buffer[256] = {};
    (panel.*get)(buffer, sizeof buffer);
    return NString(std::string(buffer)).Data(NString::kEncodingUTF8);
}

// The file's UTF-8 as the byte string the panel's setters take.
std::string ByteString(const std::string& utf8)
{
    return kMark + utf8;
}

std::string Lowered(std::string text)
{
    // The character is taken as unsigned because the C function is undefined for negative values,
    // which the bytes of non-ASCII UTF-8 text would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Raised(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The float nearest to the value; values past the float range become the
// largest float of their sign (a text may hold any number).
float FloatOf(double value)
{
    // NaN must be handled before the clamp, which needs values that can be ordered. The clamp in
    // turn must come before the cast, as converting a double beyond the float range is undefined:
    // 1e300 becomes the largest float.
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    const double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -largest, largest));
}

// The comparison respects case, unlike TChildren::first, which finds a child in any case.
bool IsNamed(NXML& node, const char* name)
{
    std::string root;
    return node.GetDocumentName(root) && root == name;
}

// Starts from the panel's current colour and space, so a missing Space or an empty value keeps
// that part. The panel is set only at the end, and a refused element leaves its colour as it was.
int16_t LoadColor(CLumetraPanel* panel, NXML& color)
{
    uint8_t bytes[4] = {};
    int16_t space = 0;
    panel->GetColor(bytes, &space);
    std::string value;
    if (Attribute(color, "Space", value)) {
        const std::string upper = Raised(value);
        const auto* found = std::find_if(std::begin(kSpaces), std::end(kSpaces),
                                         [&](const char* name) { return upper == name; });
        if (found == std::end(kSpaces))
            return UXlmLumetra::kBadModel;
        // The position found is the code: "cmyk" is raised to "CMYK", found at index 2, and stored
        // as space 2.
        space = static_cast<int16_t>(found - std::begin(kSpaces));
    }
    const std::string text = color.GetMainValue();
    if (!text.empty()) {
        // Four commas mean at least five components, more than the four bytes can hold.
        // "10,20,30,40" has three commas and passes.
        if (std::count(text.begin(), text.end(), ',') >= 4)
            return UXlmLumetra::kBadModel;
        NString(text).FilterColorValue(bytes, sizeof bytes);
    }
    panel->SetColor(bytes, space);
    return 0;
}

// The "Grid" child of a ModelGrid or TextureGrid element, loaded into the
// grid; 0 when there is none.
int16_t LoadGridChild(NXML& holder, CFGridSelection* grid, double resolution)
{
    TChildren children(holder);
    NXML* node = children.first("Grid");
    return node ? UXlmLumetra::LoadGrid(grid, resolution, *node) : 0;
}

// Builds the holder element with the Grid inside it. The grid has to go into the holder before the
// holder goes into the panel, because each append copies the child as it is at that moment.
int16_t AttachGrid(NXML& panelDoc, const char* name, CFGridSelection* grid, double resolution)
{
    NXML gridDoc;
    if (const int16_t code = UXlmLumetra::SaveGrid(grid, resolution, gridDoc))
        return code;
    NXML holder;
    holder.Create(name);
    AppendChild(holder, gridDoc);
    AppendChild(panelDoc, holder);
    return 0;
}

} // namespace

// A null path is treated as an empty one for loading and is passed on as given.
int16_t UXlmLumetra::LoadModel(CLumetraData* data, const char* path)
{
    return Guarded([&]() -> int16_t {
        const std::string utf8 = NString(path ? path : "").Data(NString::kEncodingUTF8);
        NXML document;
        if (!document.LoadFromFile(utf8, true))
            return kFileError;
        return LoadModel(data, document, path);
    });
}

// Panels are added to those the model already has; nothing is cleared first. When a panel fails,
// the ones adopted before it and the settings already read remain.
int16_t UXlmLumetra::LoadModel(CLumetraData* data, NXML& node, const char* path)
{
    return Guarded([&]() -> int16_t {
        if (!IsNamed(node, "LumetraModel"))
            return kBadModel;
        std::string a, b;
        if (Attribute(node, "Rate", a))
            data->SetOriginalRate(DoubleOf(a), false);
        // The resolution has to be set before the panels are read, since each new panel is
        // constructed with it.
        if (Attribute(node, "Resolution", a))
            data->SetResolution(DoubleOf(a), false);
        // Size and rule are taken only as complete pairs; one half alone is ignored.
        if (Attribute(node, "SizeX", a) && Attribute(node, "SizeY", b))
            data->SetOriginalSize(IntOf(a), IntOf(b), false);
        if (Attribute(node, "RuleStart", a) && Attribute(node, "RuleEnd", b))
            data->SetRuleSegment(PointOf(a), PointOf(b));
        TChildren children(node);
        for (size_t i = 0; i < children.size(); ++i) {
            NXML* child = children.at(i);
            if (!child || !IsNamed(*child, "Panel"))
                continue;
            // The pointer owns the panel while it loads, so a panel that fails is deleted on
            // return. Only a fully loaded one is released to the model.
            auto panel = std::make_unique<CLumetraPanel>(data->GetMemoryController(), data->GetResolution(),
                                                         static_cast<void*>(data));
            if (const int16_t code = LoadPanel(panel.get(), *child, path))
                return code;
            if (!data->Adopt(panel.release()))
                return CList::kNoRoom;
        }
        return 0;
    });
}

// The complete document is built before the file is touched, so a model that cannot be saved does
// not overwrite an existing file.
int16_t UXlmLumetra::SaveModel(CLumetraData* data, const char* path)
{
    return Guarded([&]() -> int16_t {
        NXML document;
        if (const int16_t code = SaveModel(data, document))
            return code;
        const std::string utf8 = NString(path ? path : "").Data(NString::kEncodingUTF8);
        // A file that cannot be made or written is a write failure, however
        // the container reports it.
        try {
            return document.SaveToFile(utf8) ? 0 : kFileError;
        } catch (...) {
            return kFileError;
        }
    });
}

int16_t UXlmLumetra::SaveModel(CLumetraData* data, NXML& document)
{
    return Guarded([&]() -> int16_t {
        if (document.Create("LumetraModel") < 0)
            return kBadModel;
        SetAttribute(document, "Rate", DoubleText(data->GetOriginalRate()));
        SetAttribute(document, "Resolution", DoubleText(data->GetResolution()));
        SetAttribute(document, "SizeX", IntText(data->GetOriginalSizeX()));
        SetAttribute(document, "SizeY", IntText(data->GetOriginalSizeY()));
        qelTypes::VPoint start{}, end{};
        // Without a rule segment neither attribute is written, and the loader then leaves the rule
        // alone.
        if (data->GetRuleSegment(&start, &end)) {
            SetAttribute(document, "RuleStart", PointText(start));
            SetAttribute(document, "RuleEnd", PointText(end));
        }
        for (int i = 0, n = data->CountItems(); i < n; ++i) {
            CLumetraPanel* panel = data->PanelAt(i);
            // A missing panel ends the save with -1 instead of being skipped, so no file is
            // written with fewer panels than the model counts.
            if (!panel)
                return -1;
            NXML panelDoc;
            if (const int16_t code = SavePanel(panel, panelDoc))
                return code;
            AppendChild(document, panelDoc);
        }
        return 0;
    });
}

// A missing attribute leaves the panel's present value, with one exception: without ShadowsName
// the shadows are set to "ShadowsNone". Values are applied as they are read, so a failure leaves
// the panel partly changed.
int16_t UXlmLumetra::LoadPanel(CLumetraPanel* panel, NXML& node, const char*)
{
    return Guarded([&]() -> int16_t {
        if (!IsNamed(node, "Panel"))
            return kBadModel;
        std::string v;
        if (Attribute(node, "Name", v))
            panel->SetName(ByteString(v).c_str());
        if (Attribute(node, "MaskName", v))
            panel->SetMask(ByteString(v).c_str());
        if (Attribute(node, "MaskIndex", v))
            panel->SetMaskNo(static_cast<int16_t>(IntOf(v)));
        // The temporary string behind c_str lives until the end of this whole statement, so the
        // pointer is still good during the call. Splitting the statement would leave it dangling.
        panel->SetShadows(Attribute(node, "ShadowsName", v) ? ByteString(v).c_str() : "ShadowsNone");
        if (Attribute(node, "ShadowsIndex", v))
            panel->SetShadowsNo(static_cast<int16_t>(IntOf(v)));
        if (Attribute(node, "GroupID", v))
            panel->SetGroupID(IntOf(v));
        // The word is matched in any case, and an unknown one leaves the fill mode as it was.
        if (Attribute(node, "FillMode", v)) {
            const std::string lower = Lowered(v);
            for (int16_t mode = 0; mode < 4; ++mode)
                if (lower == kFillModes[mode])
                    panel->SetFillMode(mode);
        }
        if (Attribute(node, "Brightness", v))
            panel->SetBrightness(static_cast<int16_t>(IntOf(v)));
        if (Attribute(node, "Contrast", v))
            panel->SetContrast(static_cast<int16_t>(IntOf(v)));
        if (Attribute(node, "Light", v))
            panel->SetLight(static_cast<int16_t>(IntOf(v)));
        if (Attribute(node, "Scale", v))
            panel->SetScale(DoubleOf(v));

        TChildren children(node);
        if (NXML* texture = children.first("Texture")) {
            if (Attribute(*texture, "Path", v))
                panel->SetImageFile(NString(v, NString::kEncodingUTF8));
            if (Attribute(*texture, "Angle", v))
                panel->SetImageAreaAngle(DoubleOf(v));
            if (Attribute(*texture, "Resolution", v))
                panel->SetImageAreaRes(DoubleOf(v), false);
        }
        if (NXML* color = children.first("Color"))
            if (const int16_t code = LoadColor(panel, *color))
                return code;
        // Read only now, because the Texture element may just have changed it, and both grids need
        // the new value to convert their units.
        const double resolution = panel->GetImageAreaRes();
        if (NXML* model = children.first("ModelGrid"))
            if (const int16_t code = LoadGridChild(*model, panel->GetGrid(), resolution))
                return code;
        if (NXML* texture = children.first("TextureGrid"))
            if (const int16_t code = LoadGridChild(*texture, panel->GetImageAreaGrid(), resolution))
                return code;
        return 0;
    });
}

// Leaves out what the loader can do without: an empty shadows name, a zero group and a fill mode
// that has no word.
int16_t UXlmLumetra::SavePanel(CLumetraPanel* panel, NXML& document)
{
    return Guarded([&]() -> int16_t {
        if (document.Create("Panel") < 0)
            return kBadModel;
        SetAttribute(document, "Name", Utf8Name(&CLumetraPanel::GetName, *panel));
        SetAttribute(document, "MaskName", Utf8Name(&CLumetraPanel::GetMask, *panel));
        SetAttribute(document, "MaskIndex", IntText(panel->GetMaskNo()));
        const std::string shadows = Utf8Name(&CLumetraPanel::GetShadows, *panel);
        if (!shadows.empty())
            SetAttribute(document, "ShadowsName", shadows);
        SetAttribute(document, "ShadowsIndex", IntText(panel->GetShadowsNo()));
        if (panel->GetGroupID() != 0)
            SetAttribute(document, "GroupID", IntText(panel->GetGroupID()));
        const int16_t fill = panel->GetFillMode();
        if (fill >= 0 && fill < 4)
            SetAttribute(document, "FillMode", kFillModes[fill]);
        SetAttribute(document, "Brightness", IntText(panel->GetBrightness()));
        SetAttribute(document, "Contrast", IntText(panel->GetContrast()));
        SetAttribute(document, "Light", IntText(panel->GetLight()));
        NString scale;
        // The scale is kept to two decimals, so 1.234 is stored as 1.23 and does not come back
        // exactly.
        scale.InitWithDouble(panel->GetScale(), 2);
        SetAttribute(document, "Scale", scale.Data());

        NXML texture;
        texture.Create("Texture");
        if (panel->HaveImageFile())
            SetAttribute(texture, "Path", panel->ImageFile().Data(NString::kEncodingUTF8));
        SetAttribute(texture, "Angle", DoubleText(panel->GetImageAreaAngle()));
        SetAttribute(texture, "Resolution", DoubleText(panel->GetImageAreaRes()));
        AppendChild(document, texture);

        uint8_t bytes[4] = {};
        int16_t space = 0;
        panel->GetColor(bytes, &space);
        // Guards the index into both six-entry tables below; a space without a word makes the
        // whole save fail.
        if (space < 0 || space > 5)
            return kBadModel;
        NXML color;
        color.Create("Color");
        NString components;
        // Only the components the space uses are written: one number for GRAY, four for CMYK.
        components.InitWithFilterColor(bytes, kComponents[space]);
        color.SetValueForKey(color.GetMainKey(), components.Data());
        SetAttribute(color, "Space", kSpaces[space]);
        AppendChild(document, color);

        const double resolution = panel->GetImageAreaRes();
        if (const int16_t code = AttachGrid(document, "ModelGrid", panel->GetGrid(), resolution))
            return code;
        return AttachGrid(document, "TextureGrid", panel->GetImageAreaGrid(), resolution);
    });
}

// The element's value lists the points row by row, separated by semicolons, each as horizontal,
// comma, vertical. The size and the number of points are checked before the grid is resized, so a
// refused element leaves the grid as it was.
int16_t UXlmLumetra::LoadGrid(CFGridSelection* grid, double resolution, NXML& node)
{
    return Guarded([&]() -> int16_t {
        if (!IsNamed(node, "Grid"))
            return kBadModel;
        std::string v;
        // A missing Rows or Columns becomes 0 and is refused by the range check below.
        const int32_t rows = Attribute(node, "Rows", v) ? IntOf(v) : 0;
        const int32_t columns = Attribute(node, "Columns", v) ? IntOf(v) : 0;
        int32_t unit = NUnitConvert::kPixel;
        if (Attribute(node, "Units", v))
            unit = NUnitConvert::seeUnits(v);
        // Pixels, and a unit that names no length, need no conversion (and
        // none that rounds them).
        const bool convert = unit >= 0 && unit != NUnitConvert::kPixel && unit != NUnitConvert::kRepeat &&
                             unit != NUnitConvert::kPercent;
        // The limits are checked before the sizes are multiplied, used as a divisor or passed on
        // for allocation.
        if (rows < 1 || columns < 1 || rows > kMaxGridSide || columns > kMaxGridSide)
            return kBadModel;

        const std::string text = node.GetMainValue();
        std::vector<std::string> tokens;
        // Empty pieces are kept, since the position in the list decides which point a piece
        // belongs to. An empty text gives one empty piece, and a trailing semicolon adds one at
        // the end.
        for (size_t start = 0;;) {
            const size_t stop = text.find(';', start);
            tokens.push_back(text.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
            if (stop == std::string::npos)
                break;
            start = stop + 1;
        }
        // More pieces than points are refused, while fewer are accepted and the remaining points
        // are not set here. The product is taken in 64 bits so that it cannot overflow an int32_t.
        if (static_cast<int64_t>(tokens.size()) > int64_t(rows) * columns)
            return kBadModel;
        if (!grid->SetNumOfPoints(rows, columns))
            return CLumetraPanel::kNoMemory;
        // Converts to pixels first and narrows to float last, so the conversion works in double
        // precision and its result is clamped too.
        const auto coordinate = [&](const std::string& part) {
            double value = NString(part).DoubleValue();
            if (convert)
                value = NUnitConvert::unit2unit(value, resolution, unit, NUnitConvert::kPixel);
            return FloatOf(value);
        };
        for (size_t k = 0; k < tokens.size(); ++k) {
            const std::string& token = tokens[k];
            qelTypes::FPoint p{0, 0};
            // An empty piece gives the point 0, 0. A piece without a comma supplies the same
            // number for both directions.
            if (!token.empty()) {
                const size_t comma = token.find(',');
                const std::string h = comma == std::string::npos ? token : token.substr(0, comma);
                const std::string vv = comma == std::string::npos ? token : token.substr(comma + 1);
                // FPoint takes the vertical value first, the reverse of the order in the text.
                p = qelTypes::FPoint{coordinate(vv), coordinate(h)};
            }
            // With 4 columns, piece 6 goes to row 1, column 2.
            grid->SetPoint(static_cast<int>(k / columns), static_cast<int>(k % columns), p);
        }
        return 0;
    });
}

// Coordinates are written as the grid holds them, with Units given as pixels, so the resolution
// plays no part in saving.
int16_t UXlmLumetra::SaveGrid(CFGridSelection* grid, double, NXML& document)
{
    return Guarded([&]() -> int16_t {
        if (document.Create("Grid") < 0)
            return kBadModel;
        int rows = 0, columns = 0;
        grid->GetNumOfPoints(&rows, &columns);
        std::string text;
        NString number;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) {
                qelTypes::FPoint p{0, 0};
                grid->GetPoint(i, j, &p);
                // The text is empty only before the first point, as each point adds at least its
                // comma. Semicolons thus stand between points and never at the end, where LoadGrid
                // would count an extra empty piece and refuse a full grid.
                if (!text.empty())
                    text += ';';
                number.InitWithFloatFP(p.h);
                text += number.Data();
                text += ',';
                number.InitWithFloatFP(p.v);
                text += number.Data();
            }
        document.SetValueForKey(document.GetMainKey(), text);
        SetAttribute(document, "Rows", IntText(rows));
        SetAttribute(document, "Columns", IntText(columns));
        SetAttribute(document, "Units", "pixels");
        return 0;
    });
}
