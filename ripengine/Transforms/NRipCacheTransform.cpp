#include "NRipCacheTransform.h"

#include "NErrorHandler.h"
#include "NRipLinkGuard.h"
#include "QelRipEngineExceptions.h"
#include "QelVips.h"

#include <vips/vips.h>

#include <algorithm>
#include <limits>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"Cache", "Tiles", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, int32_t(-1), int32_t(999),
     kRange},
    {},
};

} // namespace

namespace ripcache {

int64_t AutomaticStrips(int64_t budget, int64_t bytesPerSample, int64_t bands, int64_t width)
{
    if (budget <= 0)
        budget = kDefaultBudget;
    const int64_t strip = std::max<int64_t>(1, bytesPerSample * bands * width * kStripHeight);
    const int64_t count = budget / strip + (budget % strip ? 1 : 0);
    return std::max<int64_t>(2, count);
}

} // namespace ripcache

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipCacheTransform, NRipTransform, "Cache", kTable)

QelVImage NRipCacheTransform::_link(const QelVImage& input)
{
    return riplink::Guarded(riplink::kDropMarker, [&] {
        if (!_getById(kRefactored))
            throw -1;
        int32_t tiles = -1;
        AttributeForKey("Tiles", &tiles, kRefactored);
        int64_t count = tiles;
        if (count >= 2 || count == -1) {
            // What the job's memory holds: all of it when the ticket asks
            // for as many as fit, at most that when it gives a count, so
            // no count a ticket sets holds more than the job's cap.
            int64_t budget = QelVips::GetMaxMemory();
            if (budget == 0)
                budget = QelVips::GetGlobalMemory();
            const int64_t bytes = int64_t(vips_format_sizeof(VipsBandFormat(input.BandFmt())));
            const int64_t fits = ripcache::AutomaticStrips(budget, bytes, input.Bands(), input.Xsize());
            count = count == -1 ? fits : std::min(count, fits);
        }
        if (count < 2)
            return input;
        // The cache counts its strips in an int.
        count = std::min<int64_t>(count, std::numeric_limits<int>::max());
        QelVImage source(input);
        return source.qelCache(input.Xsize(), ripcache::kStripHeight, int(count));
    });
}
