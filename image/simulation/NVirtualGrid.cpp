/*
 * Moves a deformation grid between its XML child "Grid" and the point array _grid. A load lets the
 * base take the document into _data, reads counts, unit and points from there, and then removes
 * the child; a save lets the base write first and adds a freshly built child. Both build the
 * child's path from the virtual MainKey(), so the class whose constructor is running decides which
 * element is looked up. Since _data and _grid each hold a part of the object, a copy has to bring
 * both.
 */
#include "NVirtualGrid.h"

#include "NUnitConvert.h"
#include "ULogFailure.h"

#include <string>
#include <string_view>

namespace {

// The result is a view into the caller's text and must not outlive it; a blank text gives an empty
// view.
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A coordinate text in `units` as whole pixels; a text that is no number is 0.
float Pixels(std::string_view text, double resolution, int32_t units)
{
    const float value = NString::FloatValue(std::string(Trimmed(text)));
    return static_cast<float>(NUnitConvert::unit2unit(value, resolution, units, NUnitConvert::kPixel));
}

// The points of a "Grid" text, row-major into the grid, as far as it has room.
void ReadPoints(const std::string& text, double resolution, int32_t units, NFGridSelection& grid)
{
    int rows = 0, cols = 0;
    grid.GetNumOfPoints(&rows, &cols);
    const long long room = static_cast<long long>(rows) * cols;
    size_t start = 0;
    // An empty piece still counts as a point, so a text ending in ";" yields one more (0, 0) if
    // there is room. With no room the loop never runs, which also keeps k / cols from dividing by
    // zero.
    for (long long k = 0; k < room && start <= text.size(); ++k) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view piece(text.data() + start, end - start);
        const size_t comma = piece.find(',');
        // A piece without a comma serves as both coordinates: "12" is read as x 12 and y 12.
        const std::string_view x = comma == std::string_view::npos ? piece : piece.substr(0, comma);
        const std::string_view y = comma == std::string_view::npos ? piece : piece.substr(comma + 1);
        // With 3 columns, k = 4 lands in row 1, column 1. The point record takes the vertical
        // coordinate first, the reverse of the text.
        grid.SetPoint(static_cast<int>(k / cols), static_cast<int>(k % cols),
                      qelTypes::FPoint{Pixels(y, resolution, units), Pixels(x, resolution, units)});
        start = end + 1;
    }
}

std::string IntText(int value)
{
    NString text;
    text.InitWithInt(value);
    return text.Data();
}

} // namespace

NVirtualGrid::NVirtualGrid()
{
    NVirtualGrid::_init();
}

NVirtualGrid::NVirtualGrid(NXML& xml, double resolution)
{
    // During this constructor MainKey() is this class's empty key, so the path looked up is
    // ".Grid". The named grids therefore start from the default constructor and load in their own
    // constructor bodies, where their key is in force.
    NVirtualGrid::_init();
    NVirtualGrid::_load(xml, resolution);
}

NVirtualGrid::NVirtualGrid(const char* bytes, unsigned length, double resolution)
{
    NVirtualGrid::_init();
    _loadBytes(bytes, length, resolution);
}

NVirtualGrid::NVirtualGrid(const NVirtualGrid& other) : NVirtualBaseXML()
{
    NVirtualGrid::_init();
    NVirtualGrid::_copy(other);
}

NVirtualGrid::~NVirtualGrid()
{
    NVirtualGrid::_dispose();
}

NVirtualGrid& NVirtualGrid::operator=(const NVirtualGrid& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

std::string NVirtualGrid::MainKey() const
{
    return "";
}

void NVirtualGrid::SetData(NXML& xml, double resolution)
{
    _load(xml, resolution);
}

void NVirtualGrid::_init() {}

void NVirtualGrid::_dispose() {}

void NVirtualGrid::_copy(const NVirtualBaseXML& other)
{
    if (const auto* grid = dynamic_cast<const NVirtualGrid*>(&other))
        _copy(*grid);
    else
        NVirtualBaseXML::_copy(other);
}

void NVirtualGrid::_copy(const NVirtualGrid& other)
{
    NVirtualBaseXML::_copy(other);
    // The points must be copied separately, as a load has taken them out of the document.
    _grid = other._grid;
}

void NVirtualGrid::_loadBytes(const char* bytes, unsigned length, double resolution)
{
    NXML parsed;
    if (_parse(bytes, length, parsed))
        _load(parsed, resolution);
}

void NVirtualGrid::_load(NXML& xml, double resolution)
{
    try {
        NVirtualBaseXML::_load(xml);
        const std::string key = MainKey();
        NXML element;
        if (!_hasRoot(_data) || !_data.GetObjectForKey(key + ".Grid", element, -1))
            return;
        std::string text;
        const int rows = element.GetMainAttributeByName("Rows", text) ? NString::IntValue(text) : 0;
        const int cols = element.GetMainAttributeByName("Columns", text) ? NString::IntValue(text) : 0;
        int32_t units = NUnitConvert::kPixel;
        if (element.GetMainAttributeByName("Units", text)) {
            units = NUnitConvert::seeUnits(NString(text, NString::kEncodingUTF8));
            // An unrecognised unit name is treated like a missing one, as pixels.
            if (units == NUnitConvert::kNoUnit)
                units = NUnitConvert::kPixel;
        }
        // Cleared first, so that points the text does not give are (0, 0).
        _grid.SetNumOfPoints(0, 0);
        // The product is taken in 64 bits: 65536 x 65536 would overflow an int, but here it is
        // 4294967296 and is refused before anything of that size is allocated.
        if (rows > 0 && cols > 0 && static_cast<long long>(rows) * cols <= kMaxPoints) {
            _grid.SetNumOfPoints(rows, cols);
            ReadPoints(element.GetMainValue(), resolution, units, _grid);
        }
        _data.RemoveObjectForKey(key, std::vector<std::string>{"Grid"});
    } catch (const std::exception& e) {
        ULogFailure("simulation grid not read", e);
    }
}

void NVirtualGrid::_save(NXML& out)
{
    // The base writes first, so that the "Grid" child set below goes into its output.
    NVirtualBaseXML::_save(out);
    try {
        int rows = 0, cols = 0;
        _grid.GetNumOfPoints(&rows, &cols);
        std::string points;
        NString number;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                qelTypes::FPoint p{};
                _grid.GetPoint(i, j, &p);
                // True for each point but (0, 0), so the separator stands between points and never
                // leads or trails.
                if (i || j)
                    points += ';';
                number.InitWithFloatFP(p.h);
                points += number.Data();
                points += ',';
                number.InitWithFloatFP(p.v);
                points += number.Data();
            }
        NXML element;
        // The child is created first because the later calls address it by name; the first failure
        // returns before out receives the new child. Units are pixels, as no resolution is passed
        // to a save.
        if (element.Create("Grid") < 0 || !element.SetValueForKey("Grid", points) ||
            !element.SetAttributeForKey("Grid", "Rows", IntText(rows)) ||
            !element.SetAttributeForKey("Grid", "Columns", IntText(cols)) ||
            !element.SetAttributeForKey("Grid", "Units", NUnitConvert::unitName(NUnitConvert::kPixel)))
            return;
        out.SetObjectForKey(MainKey() + ".Grid", element);
    } catch (const std::exception& e) {
        ULogFailure("simulation grid not saved", e);
    }
}
