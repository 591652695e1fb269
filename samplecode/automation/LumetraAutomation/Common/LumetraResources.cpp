// The simulation data kept in the document: 'XLM ' read first, the older
// binary resources when it gives no panels, 'XLM ' written on confirm with
// the older ones removed; the panels' masks and shadows bound again to the
// document's channels; the change test against the snapshot taken after
// reading.

#include "LumetraRun.h"

#include "CDummyBuffer.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "NString.h"
#include "NXML.h"
#include "PSRapportResources.h"
#include "PSStandardResources.h"
#include "PSXMLResources.h"
#include "SettingsResources.h"
#include "SettingsResourcesHostCaller.h"
#include "UMemoryComparator.h"
#include "UPSDocumentInfo.h"
#include "URirLumetra.h"
#include "UXlmLumetra.h"

#include <cmath>
#include <cstring>

namespace {

// A big-endian double of an older resource.
double BigEndianDouble(const uint8_t* bytes)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | bytes[i];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An older resource of exactly `size` bytes; false when there is none or
// it has another size (such a record is not the one the type names).
bool ReadExactly(ResourcesHelperCaller* caller, uint32_t type, uint8_t* buffer, int32_t size)
{
    int32_t stored = 0;
    if (SizeStandardResource(caller, &stored, type, 1) != 0 || stored != size)
        return false;
    int32_t length = size;
    return ReadStandardResource(caller, buffer, &length, type, 1) == 0 && length == size;
}

} // namespace

void LumetraRun::ExecuteReadResources()
{
    _check(ReadRapportResource(this, &_rapport, uint32(_documentInfo.width), uint32(_documentInfo.height), 300000,
                               true, nullptr));
    _check(ReadRepeatResource(this, &_repeat, _documentInfo.resolution, _documentInfo.mode, true));

    _convertedFromOld = false;
    NXML xml;
    _check(ReadXMLResource(this, xml, kXLM));
    const int16_t loaded = UXlmLumetra::LoadModel(_data.get(), xml, nullptr);
    if (loaded == 0 && _data->CountItems() > 0)
        return;
    // A model that does not load counts as none: whatever it added goes.
    _data->DisposeAllItems();

    SettingsResourcesHostCaller settings;
    _check(ReadLumetraResource(&settings, _memory, _data.get()));
    uint8_t bytes[8];
    if (ReadExactly(this, kISIs, bytes, 8)) {
        // The reciprocal of the rate: one that is no positive number gives
        // no rate and is left out.
        const double stored = BigEndianDouble(bytes);
        if (std::isfinite(stored) && stored > 0 && std::isfinite(1 / stored))
            _data->SetOriginalRate(1 / stored, false);
    }
    if (ReadExactly(this, kISIr, bytes, 8)) {
        const double resolution = BigEndianDouble(bytes);
        if (std::isfinite(resolution) && resolution > 0)
            _data->SetResolution(resolution, false);
    }
    if (ReadExactly(this, kISIz, bytes, 4)) {
        const int16_t height = int16_t(bytes[0] << 8 | bytes[1]);
        const int16_t width = int16_t(bytes[2] << 8 | bytes[3]);
        _data->SetOriginalSize(width, height, false);
    }
    if (_data->CountItems() > 0)
        _convertedFromOld = true;
}

void LumetraRun::ExecuteWriteResources()
{
    NXML xml;
    if (const int16_t code = UXlmLumetra::SaveModel(_data.get(), xml))
        _check(code);
    _check(WriteXMLResource(this, xml, kXLM));
    // A document that never had the older resources is written the same way.
    for (uint32_t type : {kISPn, kISIs, kISIr, kISIz})
        CallRdWrResources(0x436C656E /* 'Clen' */, static_cast<Handle*>(nullptr), type, 0, true);
}

void LumetraRun::LumetraDataUpdateFromMap()
{
    // A binding that already holds is left untouched, so that data bound
    // as it was stored does not count as changed.
    const auto setMask = [](CLumetraPanel* panel, const char* name, int16_t number) {
        char now[256] = {};
        panel->GetMask(now, sizeof now);
        if (NString::RemoveBOMEncoding(now) != NString::RemoveBOMEncoding(name))
            panel->SetMask(name);
        if (panel->GetMaskNo() != number)
            panel->SetMaskNo(number);
    };
    const auto setShadows = [](CLumetraPanel* panel, const char* name, int16_t number) {
        char now[256] = {};
        panel->GetShadows(now, sizeof now);
        if (NString::RemoveBOMEncoding(now) != NString::RemoveBOMEncoding(name))
            panel->SetShadows(name);
        if (panel->GetShadowsNo() != number)
            panel->SetShadowsNo(number);
    };
    const int count = int(_data->CountItems());
    for (int i = 0; i < count; ++i) {
        CLumetraPanel* panel = _data->PanelAt(i);
        if (!panel)
            continue;
        char name[256] = {};
        panel->GetMask(name, sizeof name);
        int32_t number = UPSDocumentInfo::GetChannelNoFromChannelInfo(name, &_channels);
        if (!NString::RemoveBOMEncoding(name).empty() && number >= 0) {
            setMask(panel, name, int16_t(number));
        } else if (UPSDocumentInfo::GetChannelNameFromChannelInfo(panel->GetMaskNo(), false, &_channels, name,
                                                                  sizeof name)) {
            setMask(panel, name, panel->GetMaskNo());
        } else {
            setMask(panel, "", -1);
        }

        char shadows[256] = {};
        panel->GetShadows(shadows, sizeof shadows);
        // The reserved names are compared without the text's mark.
        const std::string plain = NString::RemoveBOMEncoding(shadows);
        if (plain == "ShadowsNone") {
            setShadows(panel, shadows, -2);
            continue;
        }
        if (plain == "ShadowsImage") {
            setShadows(panel, shadows, -1);
            continue;
        }
        number = UPSDocumentInfo::GetChannelNoFromChannelInfo(shadows, &_channels);
        if (number >= 0) {
            setShadows(panel, shadows, int16_t(number));
            continue;
        }
        const int16_t stored = panel->GetShadowsNo();
        if (stored == -1)
            setShadows(panel, "ShadowsImage", -1);
        else if (stored == -2)
            setShadows(panel, "ShadowsNone", -2);
        else if (UPSDocumentInfo::GetChannelNameFromChannelInfo(stored, false, &_channels, shadows, sizeof shadows))
            setShadows(panel, shadows, stored);
        else
            setShadows(panel, "ShadowsNone", -2);
    }
}

bool LumetraRun::LumetraDataHaveChanges()
{
    CDummyBuffer now;
    if (URirLumetra::SaveLumetraDataToBuffer(_data.get(), &now) != 0)
        return true;
    return now.GetSize() != _snapshot.GetSize() ||
           !UMemoryComparator::BlocksAreEqual(now.GetPtr(), _snapshot.GetPtr(), uint32_t(now.GetSize()));
}
