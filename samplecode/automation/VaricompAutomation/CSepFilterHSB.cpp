#include "CSepFilterHSB.h"

#include "CCurveKinds.h"
#include "CSeparationItem.h"
#include "SeparationStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using qelsep::TStreamIn;
using qelsep::TStreamOut;
using qelTypes::VPoint;
using qelTypes::VRect;

CSepFilterHSB::CSepFilterHSB(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _hue(new CCurveHue256(controller)), _brightness(new CCurveBright(controller)),
      _saturation(new CCurveSaturation(controller)), _level(new CCurveLevel(controller))
{
    _hue->Reset(2, nullptr);
    _brightness->Reset(1, nullptr);
    _saturation->Reset(1, nullptr);
    _level->Reset(1, nullptr);
    _imageFilter = new CSeparationHSBIF;
}

CSepFilterHSB::CSepFilterHSB(CMemoryController* controller, int32_t hue, char* owner)
    : CSepFilterHSB(controller, owner)
{
    _hue->Reset(3, &hue);
}

CSepFilterHSB::CSepFilterHSB(CSepFilterHSB* source, char* owner)
    : CSeparationFilter(source, owner), _intensity(source->_intensity), _hue(new CCurveHue256(*source->_hue)),
      _brightness(new CCurveBright(*source->_brightness)),
      _saturation(new CCurveSaturation(*source->_saturation)), _level(new CCurveLevel(*source->_level))
{
    _imageFilter = new CSeparationHSBIF;
}

CSepFilterHSB::~CSepFilterHSB()
{
    delete _hue;
    delete _brightness;
    delete _saturation;
    delete _level;
}

uint32_t CSepFilterHSB::GetClassID()
{
    return QelFourCC("sHSB");
}

void CSepFilterHSB::PrepareImageFilter(void* data)
{
    CSeparationHSBIF::TRecord record{};
    record.previewKind = data ? *static_cast<const int32_t*>(data) : 0;
    const double scaled = _intensity * 255.0 / 100.0;
    record.intensity = static_cast<int32_t>(_intensity < 0 ? scaled - 0.5 : scaled + 0.5);
    record.mode = GetMode();

    VPoint points[257];
    const VRect percent{0, 0, 100, 256};
    _hue->Calculate(points, 257, uint8_t(1), percent, 1.0f, 1.0f);
    std::memcpy(record.hue, _hue->GetTable(), 256);
    _brightness->Calculate(points, 256, uint8_t(1), percent, 1.0f, 1.0f);
    std::memcpy(record.brightness, _brightness->GetTable(), 256);
    _saturation->Calculate(points, 256, uint8_t(1), percent, 1.0f, 1.0f);
    std::memcpy(record.saturation, _saturation->GetTable(), 256);
    // Places the level curve does not reach keep the identity.
    for (int i = 0; i < 256; ++i)
        points[i] = VPoint{255 - i, i};
    _level->Calculate(points, 256, uint8_t(1), VRect{0, 0, 255, 255}, 1.0f, 1.0f);
    for (int i = 0; i < 256; ++i)
        record.level[255 - i] = static_cast<uint8_t>(points[i].v & 0xFF);

    auto* item = reinterpret_cast<CSeparationItem*>(GetSuper());
    // A contrast outside 0..255 would make the lightness weight's divisor
    // negative and index past the tables.
    record.contrast = item ? std::clamp(item->GetContrast(), 0, 255) : 255.0;
    record.spot = item ? item->GetSpotColor() : 0;
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

int CSepFilterHSB::AddCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* brightness,
                            int count, int factor)
{
    int result = 1;
    count = std::clamp(count, 0, CCurveBezier::kTableSize);
    struct Entry {
        CCurveBezier* curve;
        const uint8_t* bytes;
        int rebuild;
    } entries[] = {{GetCurveHue(), hue, 5},
                   {GetCurveSaturation(), saturation, 6},
                   {GetCurveBrightness(), brightness, 5}};
    for (const Entry& e : entries) {
        if (!e.curve) {
            result = 0;
            continue;
        }
        if (e.curve->GetMode() != CCurve::kModeFree || !e.bytes)
            continue;
        uint8_t* table = e.curve->GetTable();
        for (int j = 0; j < count; ++j)
            table[j] = static_cast<uint8_t>(CSeparationIF::Clamp(table[j] + factor * e.bytes[j]));
        e.curve->Reset(e.rebuild, nullptr);
    }
    return result;
}

int CSepFilterHSB::SubtractCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* brightness,
                                 int count)
{
    if (!hue || !saturation || !brightness)
        return 0;
    return AddCurve(hue, saturation, brightness, count, -1);
}

uint32_t CSepFilterHSB::GetStreamSize()
{
    return CSeparationFilter::GetStreamSize() + _hue->GetStreamSize() + _brightness->GetStreamSize() +
           _level->GetStreamSize() + _saturation->GetStreamSize() + 1032;
}

int16_t CSepFilterHSB::SaveToStreamOffset(char* destination, int* used)
{
    int written = 0;
    int16_t result = CSeparationFilter::SaveToStreamOffset(destination, &written);
    if (used)
        *used = written;
    if (result != 0)
        return result;
    TStreamOut out(destination + written);
    out.I32(0x20000);
    out.I32(_intensity);
    for (CCurveBezier* c : {static_cast<CCurveBezier*>(_hue), static_cast<CCurveBezier*>(_brightness),
                            static_cast<CCurveBezier*>(_level), static_cast<CCurveBezier*>(_saturation)}) {
        int n = 0;
        result = c->SaveToStreamOffset(out.Cursor(), &n);
        out.Advance(size_t(n));
        if (result != 0) {
            if (used)
                *used = written + out.Written();
            return result;
        }
    }
    for (CCurveBezier* c : {static_cast<CCurveBezier*>(_hue), static_cast<CCurveBezier*>(_brightness),
                            static_cast<CCurveBezier*>(_saturation)}) {
        out.I32(c->GetMode());
        out.I32(c->IsLockedAdd() ? 1 : 0);
    }
    out.I32(GetMark());
    out.Zeros(996);
    if (used)
        *used = written + out.Written();
    return 0;
}

int16_t CSepFilterHSB::LoadFromStreamOffset(const char* source, long length, int* used)
{
    int consumed = 0;
    int16_t result = CSeparationFilter::LoadFromStreamOffset(source, length, &consumed);
    if (used)
        *used = consumed;
    if (result != 0)
        return result;
    TStreamIn in(source + consumed, length - consumed);
    if (!in.Has(4))
        return qelsep::kShortStream;
    const int32_t version = in.I32();
    auto done = [&] {
        if (used)
            *used = consumed + in.Consumed();
    };
    if (version != 0 && version != 0x10000 && version != 0x20000) {
        done();
        return 0;
    }
    if (!in.Has(4))
        return qelsep::kShortStream;
    const int32_t intensity = in.I32();
    // Curves are read into copies and taken only when the whole part reads.
    CCurveHue256 hue(*_hue);
    CCurveBright brightness(*_brightness);
    CCurveLevel level(*_level);
    CCurveSaturation saturation(*_saturation);
    std::vector<CCurveBezier*> curves = {&hue, &brightness, &level};
    if (version == 0x20000)
        curves.push_back(&saturation);
    for (CCurveBezier* c : curves) {
        int n = 0;
        result = c->LoadFromStreamOffset(in.Cursor(), in.Left(), &n);
        if (result != 0)
            return result;
        in.Skip(n);
    }
    int32_t modes[3][2] = {};
    int32_t mark = GetMark();
    if (version == 0x20000) {
        if (!in.Has(7 * 4))
            return qelsep::kShortStream;
        for (auto& m : modes) {
            m[0] = in.I32();
            m[1] = in.I32();
        }
        mark = in.I32();
    }
    if (!in.Has(996))
        return qelsep::kShortStream;
    in.Skip(996);

    _intensity = intensity;
    *_hue = hue;
    *_brightness = brightness;
    *_level = level;
    if (version == 0x20000) {
        *_saturation = saturation;
        CCurveBezier* withModes[3] = {_hue, _brightness, _saturation};
        for (int i = 0; i < 3; ++i) {
            withModes[i]->SetMode(modes[i][0]);
            if (modes[i][1])
                withModes[i]->LockAdd();
            else
                withModes[i]->UnLockAdd();
        }
        SetMark(mark);
    }
    done();
    return 0;
}
