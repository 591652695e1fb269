#include "NRipBandOrderTransform.h"

#include "NErrorHandler.h"
#include "NRipBandOrderTable.h"
#include "NRipLinkGuard.h"
#include "NRipUtils.h"
#include "QelRipEngineExceptions.h"

#include <cstdlib>
#include <memory>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"BandOrder.order", "Position", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, int32_t(0),
     int32_t(999999), kRange},
    {"BandOrder.order", "OldPosition", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, int32_t(0),
     int32_t(999999), kRange},
    {},
};

// The table from the refactored copy's children, in document order; false
// without a refactored copy. Ignored pairs are reported.
bool readOrder(NRipTransform& transform, TRipBandOrderTable& table)
{
    std::unique_ptr<NDataContainer> data(transform.GetData(NRipBaseObject::kRefactored));
    if (!data)
        return false;
    NDataContainerArray children;
    data->GetObjectsForKey(data->GetMainKey(), children);
    for (NDataContainer* child : children) {
        std::string position, oldPosition;
        child->GetMainAttributeByName("Position", position);
        child->GetMainAttributeByName("OldPosition", oldPosition);
        std::string reason;
        if (!table.Set(position, oldPosition, reason))
            NErrorHandler::handle(NRipBandOrderTransformException(reason));
    }
    children.release();
    return true;
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipBandOrderTransform, NRipTransform, "BandOrder", kTable)

QelVImage NRipBandOrderTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = riplink::Guarded(riplink::kDropMarker, [&] {
        TRipBandOrderTable table;
        if (!readOrder(*this, table))
            throw -1;
        const int32_t bands = input.Bands();
        if (bands < 1)
            return input;
        unsigned long size = 0;
        void* block = nullptr;
        const bool positioned = NRipUtils::_getRsrcChannelChromundPos(input, &size, &block) == 0 && block;
        std::unique_ptr<void, decltype(&std::free)> owned(positioned ? block : nullptr, &std::free);
        std::string reason;
        if (!table.Settle(bands, owned.get(), positioned ? size : 0, reason))
            throw NRipBandOrderTransformException(reason);
        if (!table.Moves(bands))
            return input;
        return QelVImage(input).qelBandOrder(table.entries, bands);
    });
    _postLink(result);
    return result;
}
