/*
 * Turns stored panel records into NLumetraPanel objects, and a headed sequence of them into an
 * NLumetraData. One Reader is passed by reference through the helpers, so they must run in the
 * order the fields are stored; each helper returns false at the first field it cannot read, and
 * that stops the record while keeping what was already set. The version byte picks the layout in
 * readBody. The model loader hands the remaining bytes to the panel loader, which uses its own
 * Reader, and then advances by the size reported back.
 */
#include "ULumetraStream.h"

#include "NFGridSelection.h"
#include "NGridSelection.h"
#include "NSerializer.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr int kFixedSide = 33;
// Two 16-bit counts and 33 x 33 points of 4 bytes: 4 + 4356 = 4360 bytes, whatever the counts say.
constexpr unsigned long kFixedGridSize = 4 + kFixedSide * kFixedSide * 4;
constexpr unsigned long kNameField = 64;
constexpr int32_t kModelTag = 0x10000;

// A cursor that refuses to read past the end of its buffer.
class Reader {
public:
    Reader(const char* buffer, unsigned long length)
        : _start(reinterpret_cast<const unsigned char*>(buffer)), _length(length)
    {
    }
    unsigned long Position() const { return _position; }
    unsigned long Remaining() const { return _length - _position; }
    const char* Here() const { return reinterpret_cast<const char*>(_start + _position); }
    bool Skip(unsigned long count)
    {
        // Compared with what remains, not added to the position first, so a huge count cannot
        // overflow; a refused skip leaves the cursor where it was.
        if (count > Remaining())
            return false;
        _position += count;
        return true;
    }
    template <class T> bool Get(T& value)
    {
        if (sizeof(T) > Remaining())
            return false;
        // The serializer works on a local pointer; the reader's own position moves by sizeof(T)
        // below.
        unsigned char* cursor = const_cast<unsigned char*>(_start + _position);
        NSerializer serializer(&cursor);
        serializer >> value;
        _position += sizeof(T);
        return true;
    }
    // A length byte and its text in a 64-byte field.
    bool Name(NString& name)
    {
        if (kNameField > Remaining())
            return false;
        const unsigned char* field = _start + _position;
        // The length byte is cut to the 63 bytes that follow it, so a stored 200 yields 63
        // characters; the whole field is consumed either way.
        const size_t count = std::min<size_t>(field[0], kNameField - 1);
        name = NString(std::string(reinterpret_cast<const char*>(field + 1), count));
        _position += kNameField;
        return true;
    }

private:
    const unsigned char* _start;
    unsigned long _length;
    unsigned long _position = 0;
};

int16_t littleEndian16(const unsigned char* p)
{
    // The second byte is the high one: FE FF becomes 0xFFFE, that is -2.
    return static_cast<int16_t>(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

// A fixed grid: rows, columns, then 33 x 33 little-endian points.
bool readFixedGrid(Reader& in, NFGridSelection& grid)
{
    uint16_t rows = 0, cols = 0;
    // The whole block is checked before the counts are read, so the point reads below stay inside
    // the buffer.
    if (in.Remaining() < kFixedGridSize || !in.Get(rows) || !in.Get(cols))
        return false;
    if (rows > kFixedSide || cols > kFixedSide)
        return false;
    const auto* block = reinterpret_cast<const unsigned char*>(in.Here());
    NGridSelection integer;
    integer.SetNumOfPoints(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // Rows are always 33 points apart, even when cols is smaller: point (1, 0) is at byte
            // 132.
            const unsigned char* p = block + (size_t(i) * kFixedSide + size_t(j)) * 4;
            integer.SetPoint(i, j, Point{littleEndian16(p), littleEndian16(p + 2)});
        }
    grid = integer;
    // The counts' 4 bytes are already consumed; unused cells are skipped too, which puts the
    // cursor on the next grid.
    return in.Skip(kFixedGridSize - 4);
}

// A grid-selection stream of the integer or the float selection.
template <class Selection> bool readSelection(Reader& in, NFGridSelection& grid)
{
    Selection selection;
    if (selection.LoadFromStream(in.Here(), in.Remaining()) != 0) {
        grid = NFGridSelection();
        return false;
    }
    grid = selection;
    // The load call does not report how many bytes it used, so the loaded selection's own stream
    // size moves the cursor.
    return in.Skip(selection.GetStreamSize());
}

// The path length and the skipped path; a negative length ends the record.
bool skipPath(Reader& in)
{
    int32_t length = 0;
    // The sign is tested before the cast, which would turn -1 into a huge unsigned count.
    return in.Get(length) && length >= 0 && in.Skip(static_cast<unsigned long>(length));
}

bool readColorBlock(Reader& in, NLumetraPanel& panel)
{
    uint16_t space = 0, fill = 0;
    // Covers the space (2), four colour bytes (4) and the fill mode (2), so the reads below need
    // no checks of their own.
    if (in.Remaining() < 8)
        return false;
    in.Get(space);
    NVirtualColor* color = panel.ColorAddr();
    color->SetSpace(space);
    for (int k = 0; k < 4; ++k)
        color->ValueAddr()[k] = static_cast<unsigned char>(in.Here()[k]);
    in.Skip(4);
    in.Get(fill);
    static const char* const kFillModes[] = {"none", "image", "color", "backimage"};
    // A fill value of 4 or more is consumed but leaves the panel's FillMode as it was.
    if (fill < 4)
        panel.SetAttributeForKey("FillMode", kFillModes[fill]);
    return true;
}

bool readDouble(Reader& in, NVirtualTexture& texture, const char* key)
{
    double value = 0;
    if (!in.Get(value))
        return false;
    texture.SetAttributeForKey(key, value);
    return true;
}

// Versions 1 to 4 store kFixed, 5 to 7 kInteger and 8 kFloat.
enum class GridKind { kFixed, kInteger, kFloat };

bool readGrids(Reader& in, NLumetraPanel& panel, GridKind kind)
{
    for (int which = 0; which < 2; ++which) {
        NFGridSelection grid;
        bool ok = false;
        switch (kind) {
        case GridKind::kFixed:
            ok = readFixedGrid(in, grid);
            break;
        case GridKind::kInteger:
            ok = readSelection<NGridSelection>(in, grid);
            break;
        case GridKind::kFloat:
            ok = readSelection<NFGridSelection>(in, grid);
            break;
        }
        // A failed fixed grid leaves the panel's grid alone, while a refused selection stream
        // still stores the empty grid before the record stops.
        if (!ok && kind == GridKind::kFixed)
            return false;
        if (which == 0)
            panel.TextureGridAddr()->SetGrid(grid);
        else
            panel.ModelGridAddr()->SetGrid(grid);
        if (!ok)
            return false;
    }
    return true;
}

// The fields after the common head, by version.
bool readBody(Reader& in, int version, NLumetraPanel& panel)
{
    int16_t level = 0;
    if (!in.Get(level))
        return false;
    // The same 16-bit field is the level up to version 6 and the brightness from 7 on, where Light
    // has a field of its own further down.
    if (version <= 6) {
        panel.SetLevel(level);
        panel.SetAttributeForKey("Light", 0);
    } else {
        panel.SetAttributeForKey("Brightness", int(level));
    }
    NVirtualTexture* texture = panel.TextureAddr();
    // Version 1 has no path, angle or colour block; version 2 goes straight from the level to the
    // path.
    if (version == 1)
        return in.Skip(1 + 70) && readGrids(in, panel, GridKind::kFixed);
    if (version >= 3 && !readDouble(in, *texture, "Angle"))
        return false;
    if (version >= 6 && !readDouble(in, *texture, "Resolution"))
        return false;
    if (!skipPath(in))
        return false;
    if (version <= 3)
        return readGrids(in, panel, GridKind::kFixed);
    if (!readColorBlock(in, panel))
        return false;
    if (version == 4)
        return readGrids(in, panel, GridKind::kFixed);
    if (version <= 6)
        return readGrids(in, panel, GridKind::kInteger);
    int16_t contrast = 0, light = 0;
    if (!in.Get(contrast) || !in.Get(light))
        return false;
    panel.SetAttributeForKey("Contrast", int(contrast));
    panel.SetAttributeForKey("Light", int(light));
    if (!in.Skip(118))
        return false;
    return readGrids(in, panel, version == 7 ? GridKind::kInteger : GridKind::kFloat);
}

} // namespace

int ULumetraPanel::LoadFromStream(const char* buffer, unsigned long length, NLumetraPanel* panel,
                                  unsigned long* used)
{
    Reader in(buffer, buffer ? length : 0);
    char versionByte = 0;
    bool whole = false;
    if (in.Get(versionByte)) {
        // The cast through int8_t makes bytes from 0x80 up negative whether or not plain char is
        // signed, so they count as unknown versions.
        const int version = static_cast<int8_t>(versionByte);
        if (version < 1 || version > 8) {
            // An unknown version counts as whole, so the model loader adds a default panel for it
            // and goes on at the next byte.
            whole = true;
        } else {
            NString name, mask, shadows;
            if (in.Name(name)) {
                panel->SetAttributeForKey("Name", name);
                if (in.Name(mask)) {
                    panel->SetAttributeForKey("MaskName", mask);
                    if (in.Name(shadows)) {
                        panel->SetAttributeForKey("ShadowsName", shadows.Empty() ? NString("ShadowsImage")
                                                                                 : shadows);
                        whole = readBody(in, version, *panel);
                    }
                }
            }
        }
    }
    if (used)
        *used = in.Position();
    return whole ? 0 : 1;
}

int ULumetraData::LoadFromStream(const char* buffer, unsigned long length, NLumetraData* data,
                                 unsigned long* used)
{
    Reader in(buffer, buffer ? length : 0);
    int32_t tag = 0;
    bool whole = in.Get(tag);
    if (whole && tag == kModelTag) {
        int32_t count = 0;
        whole = in.Skip(1024);
        if (whole) {
            // The old panels go only once the header has been skipped; a stream that ends inside
            // the count therefore leaves the model empty.
            data->Clear();
            whole = in.Get(count);
        }
        // Every record takes at least one byte.
        const unsigned long bound = std::min<unsigned long>(count > 0 ? unsigned(count) : 0, in.Remaining());
        for (unsigned long k = 0; whole && k < bound; ++k) {
            NLumetraPanel panel;
            unsigned long size = 0;
            whole = ULumetraPanel::LoadFromStream(in.Here(), in.Remaining(), &panel, &size) == 0;
            in.Skip(size);
            // A record that ended early is still added if it took at least one byte; the loop then
            // stops because whole is false.
            if (size > 0)
                data->PushBack(&panel);
        }
        // Reports a count cut down to the bytes left: 500 records claimed with 20 bytes remaining
        // gives a bound of 20 and the answer 1.
        if (whole && bound < static_cast<unsigned long>(count > 0 ? count : 0))
            whole = false;
    }
    if (used)
        *used = in.Position();
    return whole ? 0 : 1;
}
