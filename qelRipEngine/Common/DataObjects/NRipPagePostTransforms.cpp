// A page's post transformations replaced from an XML text.

#include "NRipPage.h"

#include "NRipTransformManager.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"

#include <sstream>

void NRipPage::SetPostTransforms(const NString& xml)
{
    NRipTransformManager* manager = GetTransformationManager(0);
    if (!manager)
        return;
    NXML document;
    std::istringstream input(xml.Empty() ? std::string() : xml.Data(NString::kEncodingUTF8));
    bool parsed = false;
    try {
        parsed = document.LoadFromStream(input);
    } catch (const NException&) {
        parsed = false;
    }
    if (!parsed)
        throw QelXMLParseErrorException("Error reading XML data", QelXMLParseErrorException::eCode);
    if (manager->SetPostTransformations(&document) != 0)
        throw QelRuntimeException("RipEngine post transformations error. The transformations were refused", 0);
    Unrefactor(1);
}
