/*
 * Gives the shared test transforms their link steps and validation tables, and registers the
 * environment that starts the engine before the first test and ends it after the last. The two
 * checking transforms return their input untouched, since only their tables matter.
 */
#include "TransformTestSupport.h"

QEL_IMPLEMENT_TRANSFORM_CLASS(TInvertTestTransform, NRipTransform, "InvertTest", nullptr)

QelVImage TInvertTestTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result;
    // Without a refactored element the link fails by throwing, before any image work.
    if (!_getById(kRefactored))
        throw -1;
    if (!input.isValid()) {
        _postLink(result);
        return result;
    }
    result = QelVImage(input).invert();
    _postLink(result);
    return result;
}

// Googletest takes ownership of the environment and deletes it.
const auto* const kWorld = ::testing::AddGlobalTestEnvironment(new transformtest::WorldEnvironment);

namespace {

// The tables below use this object, so it must be constructed before them.
const NRipRotateTransformException kRotateError;

// The null entry ends the list.
const char* const kInkNames[] = {"cyan", "magenta", nullptr};

const NRipValidationManager kCheckedTable[] = {
    {"Checked", "angle", NRipValidator::kFlagCommon, 0.0, 360.0, kRotateError},
    {"Checked", "enable", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kRotateError},
    {"Checked.Ink", "name", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, kInkNames,
     kRotateError},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(TCheckedTestTransform, NRipTransform, "Checked", kCheckedTable)

QelVImage TCheckedTestTransform::_link(const QelVImage& input)
{
    return input;
}

QEL_IMPLEMENT_TRANSFORM_CLASS(TJobAskingTestTransform, NRipTransform, "JobAsking", nullptr)

QelVImage TJobAskingTestTransform::_link(const QelVImage& input)
{
    _preLink(input);
    GetParentJob();
    _postLink(input);
    return input;
}

namespace {

const NRipValidationManager kRotateTable[] = {
    {"Rotate", "angle", NRipValidator::kFlagCommon, 0.0, 360.0, kRotateError},
    {},
};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(TRotateCheckedTestTransform, NRipTransform, "Rotate", kRotateTable)

QelVImage TRotateCheckedTestTransform::_link(const QelVImage& input)
{
    return input;
}
