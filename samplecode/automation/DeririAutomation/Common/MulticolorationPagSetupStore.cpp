/*
 * Builds the dialog's settings in layers on one value and writes them back. The preferences go
 * over the defaults, the document's resource over both, and the document's resolution and, without
 * adjustMode, the export setup's sheet come last. Because the layers share that value, a bad
 * number in the resource falls back on what the preferences left. Nothing is kept between calls.
 */
#include "MulticolorationPagSetupStore.h"

#include "MulticolorationPagSetupStream.h"
#include "PSStandardResources.h"
#include "UUnitConvert.h"

#include <vector>

namespace UMulticolorationPagSetupStore {

namespace {

namespace S = UMulticolorationPagSetupStream;

bool ReadDocumentResource(ResourcesHelperCaller* caller, TMulticolorationPagSetupSettings& settings)
{
    int32 size = 0;
    if (SizeStandardResource(caller, &size, S::kResourceType, S::kResourceID) != 0 ||
        size != static_cast<int32>(S::kStreamSize))
        return false;
    std::vector<char> bytes(S::kStreamSize);
    int32 length = size;
    if (ReadStandardResource(caller, bytes.data(), &length, S::kResourceType, S::kResourceID) != 0)
        return false;
    // The length reported by the read is checked again by LoadFromStream, so a short read leaves
    // settings as they were.
    return S::LoadFromStream(settings, bytes.data(), static_cast<size_t>(length)) == 0;
}

} // namespace

TMulticolorationPagSetupSettings Open(ResourcesHelperCaller* caller, const TSheetDocument& document,
                                      const TExportColorationConfig& setup, bool* fromDocument)
{
    const TMulticolorationPagSetupSettings defaults = UMulticolorationPagSetupSettings::Defaults(document, setup);
    TMulticolorationPagSetupSettings settings = defaults;
    UMulticolorationPagSetupSettings::ReadPreferences(settings, document);
    const bool taken = ReadDocumentResource(caller, settings);
    if (fromDocument)
        *fromDocument = taken;
    settings.resolution = document.resolution;
    settings.resUnits = UUnitConvert::kPerInch;
    if (!settings.adjustMode) {
        const double r = document.resolution;
        // The size is expressed in the unit already stored, so that choice of unit survives: a
        // setup width of 210 mm with widthUnits 4 becomes 21.
        settings.widthSize = UUnitConvert::Convert(setup.width, r, document.width,
                                                   static_cast<short>(setup.unitWidth),
                                                   static_cast<short>(settings.widthUnits));
        settings.heightSize = UUnitConvert::Convert(setup.height, r, document.height,
                                                    static_cast<short>(setup.unitHeight),
                                                    static_cast<short>(settings.heightUnits));
        settings.horizontal = setup.rotated != 0;
        // The two sizes were just recomputed, after the earlier clamping; one that is not finite
        // and positive takes the value from defaults.
        UMulticolorationPagSetupSettings::Clamp(settings, defaults);
    }
    return settings;
}

int16_t Accept(ResourcesHelperCaller* caller, const TMulticolorationPagSetupSettings& settings)
{
    // The result is held until the end so that the resource is still written after a failed
    // preference; a failure code from the resource wins over -1.
    const bool written = UMulticolorationPagSetupSettings::WritePreferences(settings);
    std::vector<char> bytes(S::kStreamSize);
    S::SaveToStream(settings, bytes.data());
    if (const int16 code = WriteStandardResource(caller, bytes.data(), static_cast<int32>(bytes.size()),
                                                 S::kResourceType, true))
        return code;
    return written ? 0 : -1;
}

} // namespace UMulticolorationPagSetupStore
