/*
 * Turns the attributes of a colour-layout element into the numbers the layout filter takes, and
 * holds the table that validates such elements. The members' initial values are the defaults, so
 * Read expects a freshly built object.
 */
#include "NRipColorlayoutParams.h"

#include "NRipTransform.h"
#include "QelRipEngineExceptions.h"

#include <initializer_list>
#include <strings.h>

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);

// The whole text has to match: "OFF" equals "off", but "off " with a trailing space does not.
bool oneOf(const NString& value, std::initializer_list<const char*> words)
{
    const std::string text = value.Data(NString::kEncodingUTF8);
    for (const char* word : words)
        if (strcasecmp(text.c_str(), word) == 0)
            return true;
    return false;
}

} // namespace

void TRipColorlayoutSwitches::Read(NRipBaseObject& element)
{
    const int32_t copy = NRipBaseObject::kRefactored;
    element.AttributeForKey("specialcolor", &specialColor, copy);
    element.AttributeForKey("index", &index, copy);
    resolutionGiven = element.AttributeForKey("resolution", &resolution, copy);
    // A "factor" of 50 is stored as 0.5.
    double percent = 100.0;
    if (element.AttributeForKey("factor", &percent, copy))
        factor = percent / 100.0;
    NString text;
    // An unknown word falls to the other side for each switch: "maybe" gives 1 for header, but 0
    // for bodyCompact and bodyHideBack.
    if (element.AttributeForKey("header", text, copy))
        header = oneOf(text, {"no", "false", "off", "disabled", "0", "N"}) ? 0 : 1;
    if (element.AttributeForKey("bodyDir", text, copy))
        bodyDirection = oneOf(text, {"V"}) ? 0 : 1;
    const std::initializer_list<const char*> on = {"yes", "true", "on", "enabled", "1", "Y"};
    if (element.AttributeForKey("bodyCompact", text, copy))
        bodyCompact = oneOf(text, on) ? 1 : 0;
    if (element.AttributeForKey("bodyHideBack", text, copy))
        bodyHideBack = oneOf(text, on) ? 1 : 0;
}

// The empty last entry marks the end, since the table is declared elsewhere without a length.
const NRipValidationManager kColorlayoutValidators[] = {
    {"Colorlayout", "coloID", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, 0, 999999, kRange},
    {"Colorlayout", "index", NRipValidator::kFlagCommon | NRipValidator::kFlagRequired, 0, 999, kRange},
    {"Colorlayout", "enable", NRipValidator::kFlagCommon, NRipTransform::kSwitchWords, kInvalid},
    {},
};
