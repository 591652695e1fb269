#include "NRipCMMAssignTransform.h"

#include "NErrorHandler.h"
#include "NPath.h"
#include "NRipLinkGuard.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);

const NRipValidationManager kTable[] = {
    {"AssignProfile", "SourceID", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, 0.0, 999999.0,
     kRange},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipCMMAssignTransform, NRipTransform, "AssignProfile", kTable)

int32_t NRipCMMAssignTransform::_params(NPath& path)
{
    if (!_getById(kRefactored))
        return -1;
    NString file;
    if (AttributeForKey("Filename", file, kRefactored))
        path = NPath(file);
    return 0;
}

QelVImage NRipCMMAssignTransform::_link(const QelVImage& input)
{
    _preLink(input);
    NPath path;
    if (_params(path) != 0)
        throw -1;
    const QelVImage result = riplink::Guarded(riplink::kPassMarker, [&] {
        QelVImage source(input);
        return source.qelAssignCMM(path.Data(NString::kEncodingUTF8).c_str(), 0);
    });
    _postLink(result);
    return result;
}

int32_t NRipCMMAssignTransform::_refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    if (NRipTransform::_refactor(flags, resolvers) != 0)
        return -1;
    auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
    if (!manager)
        return -1;
    NString id;
    if (!AttributeForKey("SourceID", id, kRefactored))
        throw NRipCMMAssignTransformException("Invalid id ");
    NPath path;
    if (!manager->GetSourceURLbyID(id, path))
        throw NRipCMMAssignTransformException(
            NString::StringWithFormat("Invalid id %s", id.Data(NString::kEncodingUTF8).c_str()));
    _getById(kRefactored)->SetAttributeForKey(kElementName, "Filename", path.Data(NString::kEncodingUTF8));
    return 0;
}
