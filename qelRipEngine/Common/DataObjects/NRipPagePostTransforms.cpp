// A page's post transformations replaced from an XML text, and its proofing
// steps taken out and put back.

#include "NRipPage.h"

#include "NRipCMMProofingTransform.h"
#include "NRipTransformManager.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"

#include <sstream>

// Edits here go to the page's loaded manager, never to the refactored copy, and Unrefactor follows
// so that the copy is rebuilt from the changed list. Proofing steps travel as raw pointers:
// TakeProofing gives them up to its caller, and PutProofing takes them back after clearing
// whatever proofing is there.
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
    // A parser exception and a plain false end alike here, before the manager is touched.
    if (!parsed)
        throw QelXMLParseErrorException("Error reading XML data", QelXMLParseErrorException::eCode);
    // A list that did not load whole is refused, not run in part.
    if (manager->ReplacePostTransformations(&document) != 0)
        throw QelRuntimeException("RipEngine post transformations error. The transformations were refused", 0);
    Unrefactor(1);
}

std::vector<NRipTransform*> NRipPage::TakeProofing()
{
    std::vector<NRipTransform*> taken;
    NRipTransformManager* manager = GetTransformationManager(kLoaded);
    if (!manager)
        return taken;
    NRipTransformList* list = manager->GetTransformationsPtr();
    for (auto at = list->begin(); at != list->end();) {
        if (dynamic_cast<NRipCMMProofingTransform*>(*at)) {
            // The pointer is saved before its entry goes; erase returns the next position, since
            // the old iterator is no longer valid.
            taken.push_back(*at);
            at = list->erase(at);
        } else {
            ++at;
        }
    }
    if (!taken.empty())
        Unrefactor(0);
    return taken;
}

void NRipPage::PutProofing(std::vector<NRipTransform*> saved)
{
    for (NRipTransform* transform : TakeProofing())
        delete transform;
    NRipTransformManager* manager = GetTransformationManager(kLoaded);
    // The page took ownership of the steps with the call, so without a manager they are deleted
    // here.
    if (!manager) {
        for (NRipTransform* transform : saved)
            delete transform;
        return;
    }
    for (NRipTransform* transform : saved)
        manager->AddTransform(transform, -1);
    Unrefactor(0);
}
