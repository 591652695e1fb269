/*
 * Marks which entries of a palette are to be separated and hands the marked tables to the pixel
 * filter. SetColorPalette copies the palette's colours into a record that lives as long as the
 * filter, and PrepareImageFilter looks the chosen colours up in those copies. Colours edited in
 * the palette afterwards therefore count only once SetColorPalette runs again. The palette itself
 * is borrowed and must outlive its use here, except for one that came from a stream, which the
 * filter owns.
 */
#include "CSepFilterColorIndexed.h"

#include "CColorIndexed.h"
#include "CCurveKinds.h"
#include "SepFilterParts.h"

#include <algorithm>

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterColorIndexed::CSepFilterColorIndexed(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _controller(controller), _chosen(std::make_unique<CColorIndexed>(controller)),
      _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
{
    _imageFilter = new CSeparationColorIndexedIF(false);
}

CSepFilterColorIndexed::CSepFilterColorIndexed(CSepFilterColorIndexed* source, char* owner)
    : CSeparationFilter(source, owner), _controller(source->_controller), _intensity(source->_intensity),
      _chosen(std::make_unique<CColorIndexed>(source->_controller)),
      _level(std::make_unique<CCurveLevel>(*source->_level))
{
    _chosen->CopyColorPalette(*source->_chosen);
    _imageFilter = new CSeparationColorIndexedIF(false);
    // A palette the source read from its stream dies with the source.
    if (source->_ownPalette) {
        _ownPalette = std::make_unique<CColorIndexed>(_controller);
        _ownPalette->CopyColorPalette(*source->_ownPalette);
        SetColorPalette(_ownPalette.get());
    } else {
        // A borrowed palette is shared with the source rather than cloned, so both filters depend
        // on its real owner keeping it alive.
        SetColorPalette(source->_palette);
    }
}

CSepFilterColorIndexed::~CSepFilterColorIndexed() = default;

uint32_t CSepFilterColorIndexed::GetClassID()
{
    return QelFourCC("sCID");
}

void CSepFilterColorIndexed::SetColorPalette(CColorIndexed* palette)
{
    _palette = palette;
    int copied = 0;
    if (palette) {
        // Entries past the table size are left out: of 300 colours the first 256 are copied, and
        // the others can never match a chosen colour.
        const int count = std::min(palette->CountItems(), CSeparationColorIndexedIF::kEntries);
        for (int i = 0; i < count; ++i) {
            uint8_t c[4];
            palette->GetEntry(i)->GetColorBase(c);
            _record.red[i] = c[0];
            _record.green[i] = c[1];
            _record.blue[i] = c[2];
        }
        copied = count;
    }
    // An empty palette must not leave the previous one's colours to match.
    _record.paletteLength = copied;
}

void CSepFilterColorIndexed::PrepareImageFilter(void* data)
{
    if (_chosen->CountItems() == 0)
        return;
    qelsep::FillRecord(_record, data, qelsep::Scale255(_intensity), GetMode(), *_level, GetSuper());
    // The record is reused between calls, so the marks of the last call are wiped; otherwise a
    // colour since removed from the chosen ones would stay marked. The red, green and blue tables
    // are kept, as only SetColorPalette fills them.
    std::fill(std::begin(_record.entryIntensity), std::end(_record.entryIntensity), uint8_t(255));
    std::fill(std::begin(_record.chosen), std::end(_record.chosen), uint8_t(0));
    _record.chosenCount = 0;
    const int length = std::clamp(_record.paletteLength, 0, CSeparationColorIndexedIF::kEntries);
    for (int k = 0; k < _chosen->CountItems(); ++k) {
        CColorIndexedItem* colour = _chosen->GetEntry(k);
        uint8_t c[4];
        colour->GetColorBase(c);
        // A match needs all three bytes equal, and the search stops at the first one, so of two
        // equal palette entries only the lower index is marked. A chosen colour that the palette
        // lacks marks nothing. An intensity of 300 would be stored as 255.
        for (int i = 0; i < length; ++i) {
            if (_record.red[i] == c[0] && _record.green[i] == c[1] && _record.blue[i] == c[2]) {
                _record.entryIntensity[i] = uint8_t(std::clamp(colour->GetIntensity(), 0, 255));
                _record.chosen[i] = 1;
                ++_record.chosenCount;
                break;
            }
        }
    }
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&_record));
}

uint32_t CSepFilterColorIndexed::GetStreamSize()
{
    // Without a palette the 4 bytes are the single zero that SaveToStreamOffset writes in its
    // place. The 8 added below are version and intensity.
    const uint32_t palette = _palette ? _palette->GetStreamSize() : 4;
    return CSeparationFilter::GetStreamSize() + _chosen->GetStreamSize() + palette + _level->GetStreamSize() +
           8;
}

int16_t CSepFilterColorIndexed::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        out.I32(0x20000);
        out.I32(_intensity);
        int n = 0;
        if (const int16_t result = _chosen->SaveToStreamOffset(out.Cursor(), &n))
            return result;
        // The colours were written straight at the cursor, which does not move by itself; without
        // this step the palette would overwrite them.
        out.Advance(size_t(n));
        if (_palette) {
            if (const int16_t result = _palette->SaveToStreamOffset(out.Cursor(), &n))
                return result;
            out.Advance(size_t(n));
        } else {
            out.I32(0); // no palette: an empty one
        }
        return qelsep::WriteCurve(out, *_level);
    });
}

int16_t CSepFilterColorIndexed::LoadFromStreamOffset(const char* source, long length, int* used)
{
    return _loadKind(source, length, used, 0x20000, [&](TStreamIn& in, int32_t version) -> int16_t {
        if (!in.Has(4))
            return qelsep::kShortStream;
        const int32_t intensity = in.I32();
        if (version != 0x20000) {
            _intensity = intensity;
            return 0;
        }
        // Whole or not at all: the parts are read aside first.
        auto chosen = std::make_unique<CColorIndexed>(_controller);
        auto stored = std::make_unique<CColorIndexed>(_controller);
        int n = 0;
        if (const int16_t result = chosen->LoadFromStreamOffset(in.Cursor(), in.Left(), &n))
            return result;
        in.Skip(n);
        // The stored palette has to be read even if the filter will not use it, because its length
        // is known only afterwards and the level curve follows it.
        if (const int16_t result = stored->LoadFromStreamOffset(in.Cursor(), in.Left(), &n))
            return result;
        in.Skip(n);
        CCurveLevel level(*_level);
        if (const int16_t result = qelsep::ReadCurve(in, level))
            return result;
        _intensity = intensity;
        // This destroys the old list, so a pointer obtained from GetColors before the load is no
        // longer valid. The level curve is assigned in place instead, and its pointer stays good.
        _chosen = std::move(chosen);
        // A palette already set wins, and the stored one is then dropped on return.
        if (!_palette) {
            _ownPalette = std::move(stored);
            _palette = _ownPalette.get();
        }
        SetColorPalette(_palette);
        *_level = level;
        return 0;
    });
}
