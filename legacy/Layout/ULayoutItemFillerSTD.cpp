/*
 * Fills and stores the fields that have no category prefix, for both coloration models. Filling
 * runs through one template, fillStandard, to which each class passes a lambda that reads the name
 * or the comments from its own kind of coloration. Storing is separate for each model and touches
 * only those two texts. Dates and times come packed from ULayoutItemFillerSYS.
 */
#include "ULayoutItemFillerSTD.h"

#include "CColoration.h"
#include "CLayoutFieldItem.h"
#include "CPSProperties.h"
#include "NColoration.h"
#include "ULayoutFieldName.h"
#include "ULayoutItemFillerSYS.h"
#include "ULayoutTextFields.h"

using ULayoutFieldName::Same;

namespace {

constexpr int kTextSize = 256;

// The rows both models share; `coloration` answers the coloration's name
// and comments (false when there is no coloration).
template <class Text>
int16_t fillStandard(CLayoutFieldItem* element, const char* name, CPSProperties* properties, Text coloration)
{
    if (!element || !name)
        return 0;
    char text[kTextSize] = {};
    // With properties present the name is settled here, even when the tile name cannot be read.
    // Without them it runs on to the end and sets nothing.
    if (Same(name, "DocumentName") && properties) {
        if (properties->GetTileName(text, sizeof text) == 0)
            element->SetFieldAsString(NString(text, NString::kEncodingUTF8));
        return 0;
    }
    NString value;
    // The callable runs only for these two names; its bool argument is true for the comments. When
    // it returns false the name goes on to the property lookup.
    if ((Same(name, "ColorationName") || Same(name, "Comments")) &&
        coloration(Same(name, "Comments"), value)) {
        element->SetFieldAsString(value);
        return 0;
    }
    if (Same(name, "Date")) {
        element->SetFieldAsDate(ULayoutItemFillerSYS::PackedDate());
        return 0;
    }
    if (Same(name, "Time")) {
        element->SetFieldAsTime(ULayoutItemFillerSYS::PackedTime());
        return 0;
    }
    if (properties && properties->GetProperty(name, 0, text, sizeof text) == 0) {
        // Guarantees an end to the text even if the property filled the whole buffer.
        text[sizeof text - 1] = 0;
        element->SetFieldAsString(NString(text, NString::kEncodingUTF8));
    }
    return 0;
}

} // namespace

int16_t ULayoutItemFillerSTD::FillLayoutItem(CLayoutFieldItem* element, const char* name,
                                             CPSProperties* properties, CColoration* coloration)
{
    return fillStandard(element, name, properties, [coloration](bool comments, NString& value) {
        if (!coloration)
            return false;
        value = comments ? ULayoutTextFields::Comments(*coloration) : ULayoutTextFields::Name(*coloration);
        return true;
    });
}

int16_t ULayoutItemFillerSTD::FillDataItem(CLayoutFieldItem* element, const char* name,
                                           CColoration* coloration)
{
    if (!element || !name || !coloration)
        return 0;
    if (Same(name, "ColorationName"))
        ULayoutTextFields::SetName(*coloration, *element);
    else if (Same(name, "Comments"))
        ULayoutTextFields::SetComments(*coloration, *element);
    return 0;
}

int16_t ULayoutItemFillerNSTD::FillLayoutItem(CLayoutFieldItem* element, const char* name,
                                              CPSProperties* properties, NColoration* coloration)
{
    return fillStandard(element, name, properties, [coloration](bool comments, NString& value) {
        if (!coloration)
            return false;
        // The result of the read is not looked at: having a coloration is enough to answer, so an
        // attribute that is not there does not lead to a property lookup.
        coloration->AttributeForKey(comments ? "Comments" : "Name", value);
        return true;
    });
}

int16_t ULayoutItemFillerNSTD::FillDataItem(CLayoutFieldItem* element, const char* name,
                                            NColoration* coloration)
{
    if (!element || !name || !coloration)
        return 0;
    if (Same(name, "ColorationName") || Same(name, "Comments"))
        coloration->SetAttributeForKey(Same(name, "Comments") ? "Comments" : "Name",
                                       ULayoutTextFields::FieldText(*element));
    return 0;
}
