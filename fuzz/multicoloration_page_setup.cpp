// The multicoloration page setup arrives with the document ('mccf'): the
// reader takes exactly its 1466 bytes or refuses them, leaves the settings
// within the ranges the sheet geometry divides by, and what it took saves
// back to the same bytes.
#include "MulticolorationPagSetupStream.h"
#include "MulticolorationSampleGeometry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> bytes(data, data + size);
    TMulticolorationPagSetupSettings settings;
    settings.widthSize = 210;
    settings.heightSize = 297;
    settings.sampleWidthSize = 50;
    settings.sampleHeightSize = 50;
    const TMulticolorationPagSetupSettings before = settings;
    if (UMulticolorationPagSetupStream::LoadFromStream(settings, bytes.data(), bytes.size()) != 0) {
        if (!(settings == before))
            std::abort();
        return 0;
    }
    if (settings.samplesH < 1 || settings.samplesH > 100 || settings.samplesV < 1 || settings.samplesV > 100 ||
        !(settings.sampleScale > 0) || !std::isfinite(settings.resolution) || settings.position < 1 ||
        settings.position > 4)
        std::abort();
    std::vector<char> again(UMulticolorationPagSetupStream::kStreamSize);
    UMulticolorationPagSetupStream::SaveToStream(settings, again.data());
    TMulticolorationPagSetupSettings back = before;
    if (UMulticolorationPagSetupStream::LoadFromStream(back, again.data(), again.size()) != 0 || !(back == settings))
        std::abort();
    // The geometry runs on what was read without dividing by zero.
    TSheetGeometryInput in{settings, TSheetDocument{400, 300, 150}, TExportColorationConfig{}};
    UMulticolorationSampleGeometry::CalculateSampleSize(in);
    (void)UMulticolorationSampleGeometry::SamplePlaces(in);
    (void)UMulticolorationSampleGeometry::MatchingSampleSizeMode(in);
    return 0;
}
