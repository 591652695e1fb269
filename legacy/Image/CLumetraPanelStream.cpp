// The panel's stream. Version 11, the one written:
//
//   version byte 11; name, mask and shadows names (64 bytes each,
//   zero-terminated); brightness (short); image area angle and resolution
//   (doubles); n (int: the image path's byte length + 1, 0 without image)
//   and n bytes (path and zero); colour space (short); 4 colour bytes; fill
//   mode, contrast, light (shorts); scale (double); 110 zero bytes; the
//   texture grid's stream; the model grid's stream.
//
// Versions 1 to 10 are read: their names are length-prefixed, versions 1 to
// 6 keep a level instead of the brightness, versions 2 to 8 an image name
// that is read and dropped (only whether it was there counts), versions 1 to
// 4 fixed grids of up to 33 x 33 short points, versions 5 to 7 integer grid
// streams; see _read for the fields of each.

#include "CFGridSelection.h"
#include "CGridSelection.h"
#include "CLumetraPanel.h"
#include "CSerializer.h"
#include "CStreamCursor.h"
#include "USettingsText.h"

#include <cstring>
#include <string>

namespace {

constexpr int kNameField = 64;
constexpr int kFixedGridSide = 33;
constexpr uint8_t kWrittenVersion = 11;

// A fixed grid: rows and columns (shorts, at most 33) and a table of 33 x 33
// points, each vertical then horizontal; entries outside rows x columns are
// not used.
bool TakeFixedGrid(CStreamCursor& in, CGridSelection& grid)
{
    int16_t rows = 0, columns = 0;
    if (in.Number(rows).Number(columns).Failed())
        return false;
    if (rows < 0 || columns < 0 || rows > kFixedGridSide || columns > kFixedGridSide)
        return false;
    // A grid with exactly one side empty is refused, as the grid stream
    // refuses it: read here, it would save as a stream that does not load.
    if ((rows == 0) != (columns == 0))
        return false;
    const long tableSize = long(kFixedGridSide) * kFixedGridSide * 4;
    if (!in.Need(tableSize))
        return false;
    CStreamCursor table(in.Here(), tableSize);
    in.Skip(tableSize);
    if (!grid.SetNumOfPoints(rows, columns))
        return false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Point p{};
            table.Seek(long(r * kFixedGridSide + c) * 4);
            table.Number(p.v).Number(p.h);
            grid.SetPoint(r, c, p);
        }
    return true;
}

template <class Grid> bool TakeGridStream(CStreamCursor& in, Grid& grid)
{
    if (in.Failed() || grid.LoadFromStream(in.Here(), in.Remaining()) != 0)
        return false;
    return !in.Skip(static_cast<long>(grid.GetStreamSize())).Failed();
}

} // namespace

uint32_t CLumetraPanel::GetStreamSize()
{
    const std::string& path = _imageFile.DataBOM();
    const uint32_t n = path.empty() ? 0 : static_cast<uint32_t>(path.size() + 1);
    return 345 + n + static_cast<uint32_t>(_textureGrid->GetStreamSize() + _modelGrid->GetStreamSize());
}

int16_t CLumetraPanel::SaveToStream(char* destination)
{
    char* at = destination;
    CSerializer out(&at);
    out << kWrittenVersion;
    char field[kNameField];
    for (const NString* text : {&_name, &_mask, &_shadows}) {
        USettingsText::PutTerminated(field, sizeof field, *text);
        out.Write(field, sizeof field);
    }
    out << _brightness << _imageAreaAngle << _imageAreaRes;
    const std::string path = _imageFile.DataBOM();
    if (path.empty()) {
        out << int32_t(0);
    } else {
        out << static_cast<int32_t>(path.size() + 1);
        out.Write(path.c_str(), static_cast<int>(path.size() + 1));
    }
    out << _colorSpace;
    out.Write(_color, sizeof _color);
    out << _fillMode << _contrast << _light << _scale;
    USettingsText::PutZeros(out, 110);
    if (const int16_t code = _textureGrid->SaveToStream(at))
        return code;
    out += static_cast<int>(_textureGrid->GetStreamSize());
    if (const int16_t code = _modelGrid->SaveToStream(at))
        return code;
    return 0;
}

int16_t CLumetraPanel::LoadFromStream(const char* source, long length)
{
    long used = 0;
    return LoadFromStream(source, length, &used);
}

int16_t CLumetraPanel::LoadFromStream(const char* source, long length, long* used)
{
    CStreamCursor in(source, length);
    uint8_t version = 0;
    if (in.Number(version).Failed())
        return kShortStream;
    if (version < 1 || version > 11) {
        *used = GetStreamSize();
        return 0;
    }
    // Fields a version does not hold keep their values: the panel read
    // starts as a copy of this one.
    CLumetraPanel read(_controller, _imageAreaRes, _owner);
    read = *this;
    read._imageAreaRes = _imageAreaRes;
    if (const int16_t code = read._read(in, version))
        return code;
    _takeStreamFields(read);
    *used = in.Offset();
    return 0;
}

int16_t CLumetraPanel::_read(CStreamCursor& in, int version)
{
    NString* names[] = {&_name, &_mask, &_shadows};
    for (NString* name : names) {
        *name = version == 11 ? USettingsText::TakeTerminated(in, kNameField, kNameBytes)
                              : USettingsText::TakePascal(in, kNameField, kNameBytes);
    }
    int16_t value = 0;
    in.Number(value);
    _brightness = version <= 6 ? static_cast<int16_t>(2 * value - 100) : value;

    uint8_t hasImage = 0;
    if (version == 1)
        in.Number(hasImage).Skip(70);
    if (version >= 3)
        in.Number(_imageAreaAngle);
    if (version >= 6)
        in.Number(_imageAreaRes);
    bool imageData = false;
    NString path;
    if (version >= 2) {
        int32_t n = 0;
        in.Number(n);
        if (n < 0 || !in.Need(n))
            return kShortStream;
        imageData = n != 0;
        if (version >= 9 && n > 0) {
            // The path is read as the names are, so that it too saves as it was read.
            path = USettingsText::Name(std::string(in.Here(), static_cast<size_t>(n)), std::string::npos);
        }
        in.Skip(n);
    }
    int16_t fillMode = _fillMode;
    if (version >= 4)
        in.Number(_colorSpace).Bytes(_color, sizeof _color).Number(fillMode);
    if (version >= 7)
        in.Number(_contrast).Number(_light);
    if (version >= 10)
        in.Number(_scale).Skip(110);
    else if (version >= 7)
        in.Skip(118);
    if (in.Failed())
        return kShortStream;

    if (version <= 7) {
        CGridSelection texture(_controller), model(_controller);
        const bool read = version <= 4 ? TakeFixedGrid(in, texture) && TakeFixedGrid(in, model)
                                       : TakeGridStream(in, texture) && TakeGridStream(in, model);
        if (!read)
            return kShortStream;
        _textureGrid->CopyGridSelection(texture);
        _modelGrid->CopyGridSelection(model);
    } else if (!TakeGridStream(in, *_textureGrid) || !TakeGridStream(in, *_modelGrid)) {
        return kShortStream;
    }

    // The image file is the stored path (versions 9 on) or none; the fill
    // mode follows what each version knew of it.
    DeleteImageFile();
    if (version == 1)
        fillMode = hasImage != 0 ? kFillImage : kFillNone;
    else if (version <= 3)
        fillMode = imageData ? kFillImage : kFillNone;
    else if (version <= 6 && fillMode == kFillImage && !imageData)
        fillMode = kFillNone;
    _fillMode = fillMode;
    if (version >= 9)
        _imageFile = NPath(path);
    if (_shadows.Empty())
        _shadows = NString("ShadowsImage");
    return 0;
}

void CLumetraPanel::_takeStreamFields(const CLumetraPanel& read)
{
    _name = read._name;
    _mask = read._mask;
    _shadows = read._shadows;
    _brightness = read._brightness;
    _imageAreaAngle = read._imageAreaAngle;
    _imageAreaRes = read._imageAreaRes;
    _imageFile = read._imageFile;
    _colorSpace = read._colorSpace;
    std::memcpy(_color, read._color, sizeof _color);
    _fillMode = read._fillMode;
    _contrast = read._contrast;
    _light = read._light;
    _scale = read._scale;
    _textureGrid->CopyGridSelection(*read._textureGrid);
    _modelGrid->CopyGridSelection(*read._modelGrid);
}
