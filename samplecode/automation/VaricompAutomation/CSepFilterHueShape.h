#pragma once

// CSepFilterHueShape: what the hue, saturation and brightness filter
// ('sHSB') and the hue, saturation and lightness filter ('sHSL') share. Both
// are selection curves over hue, saturation and a middle plane (brightness
// or lightness), a level (tone) curve and an intensity in percent (negative
// removes ink). PrepareImageFilter samples the curves into the pixel
// filter's record (`Pixel`, whose middle table is `MiddleTable`), with the
// holding item's contrast (limited to 0..255; 255 without an item) and spot
// flag.
//
// Stream (newest version 0x20000): the base part, the intensity, the hue,
// middle, level and saturation curves, the mode and add lock of the hue,
// middle and saturation curves, the mark word, 996 zero bytes. Versions 0
// and 0x10000 hold no saturation curve, modes, locks or mark; those keep
// their values.

#include "CCurveKinds.h"
#include "CSeparationFilter.h"
#include "SepFilterParts.h"

#include <cstdint>

class CMemoryController;

template <class Middle, class Pixel, uint8_t (Pixel::TRecord::*MiddleTable)[256], int kMiddleRebuild>
class CSepFilterHueShape : public CSeparationFilter {
public:
    CSepFilterHueShape(CMemoryController* controller, char* owner)
        : CSeparationFilter(owner), _hue(qelsep::NewCurve<CCurveHue256>(controller, 2)),
          _middle(qelsep::NewCurve<Middle>(controller, 1)),
          _saturation(qelsep::NewCurve<CCurveSaturation>(controller, 1)),
          _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
    {
        _imageFilter = new Pixel;
    }

    // The filter with its hue curve centred on `hue`.
    CSepFilterHueShape(CMemoryController* controller, int32_t hue, char* owner)
        : CSepFilterHueShape(controller, owner)
    {
        _hue->Reset(3, &hue);
    }

    CSepFilterHueShape(CSepFilterHueShape* source, char* owner)
        : CSeparationFilter(source, owner), _intensity(source->_intensity), _hue(new CCurveHue256(*source->_hue)),
          _middle(new Middle(*source->_middle)), _saturation(new CCurveSaturation(*source->_saturation)),
          _level(new CCurveLevel(*source->_level))
    {
        _imageFilter = new Pixel;
    }

    ~CSepFilterHueShape() override
    {
        delete _hue;
        delete _middle;
        delete _saturation;
        delete _level;
    }

    // `data` points to the preview kind (0 grey, 1 mask); null reads 0.
    void PrepareImageFilter(void* data) override
    {
        typename Pixel::TRecord record{};
        qelsep::FillRecord(record, data, qelsep::Scale255(_intensity), GetMode(), *_level, GetSuper());
        qelsep::SampleSelection(*_hue, 257, record.hue, true);
        qelsep::SampleSelection(*_middle, 256, record.*MiddleTable, true);
        qelsep::SampleSelection(*_saturation, 256, record.saturation, true);
        GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
    }

    uint32_t GetStreamSize() override
    {
        return CSeparationFilter::GetStreamSize() + _hue->GetStreamSize() + _middle->GetStreamSize() +
               _level->GetStreamSize() + _saturation->GetStreamSize() + 1032;
    }

    int16_t SaveToStreamOffset(char* destination, int* used) override
    {
        return _saveKind(destination, used, [&](qelsep::TStreamOut& out) -> int16_t {
            return qelsep::WriteHueKind(out, _intensity, *_hue, *_middle, *_level, *_saturation, *this);
        });
    }

    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override
    {
        return _loadKind(source, length, used, 0x20000, [&](qelsep::TStreamIn& in, int32_t version) -> int16_t {
            return qelsep::ReadHueKind(in, version, _intensity, *_hue, *_middle, *_level, *_saturation, *this);
        });
    }

    virtual int32_t GetIntensity() { return _intensity; }
    virtual void SetIntensity(int32_t v) { _intensity = v; }
    virtual CCurveHue256* GetCurveHue() { return _hue; }
    virtual CCurveSaturation* GetCurveSaturation() { return _saturation; }
    virtual CCurveLevel* GetCurveLevel() { return _level; }

    // Adds factor x the bytes to the free-mode tables of the hue, saturation
    // and middle curves (free-mode curves with bytes only) and rebuilds
    // their points; count is at most 257. 0 when a curve is missing.
    int AddCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* middle, int count, int factor)
    {
        int result = 1;
        struct Entry {
            CCurveBezier* curve;
            const uint8_t* bytes;
            int rebuild;
        } entries[] = {
            {GetCurveHue(), hue, 5}, {GetCurveSaturation(), saturation, 6}, {MiddleCurve(), middle, kMiddleRebuild}};
        for (const Entry& e : entries) {
            if (e.curve)
                qelsep::AddToFreeCurve(*e.curve, e.bytes, count, factor, e.rebuild);
            else
                result = 0;
        }
        return result;
    }

    Pixel* GetPixelFilter() { return static_cast<Pixel*>(_imageFilter); }

protected:
    // The middle curve as the filter's own accessor gives it.
    virtual Middle* MiddleCurve() = 0;

    int32_t _intensity = 100;
    CCurveHue256* _hue = nullptr;
    Middle* _middle = nullptr;
    CCurveSaturation* _saturation = nullptr;
    CCurveLevel* _level = nullptr;
};
