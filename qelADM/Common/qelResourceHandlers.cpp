/*
 * Registers the XRC handlers with the global resource object, which takes ownership of them, so
 * they are made with new and not deleted here.
 */
#include "qelResourceHandlers.h"

#include "qelCustomCtrl.h"

#include <wx/xrc/xmlres.h>

void qelAddResourceHandlers()
{
    wxXmlResource* resources = wxXmlResource::Get();
    resources->AddHandler(new qelPopupCtrlXmlHandler);
    resources->AddHandler(new qelCustomCtrlXmlHandler);
    resources->AddHandler(new qelTabCtrlXmlHandler);
    resources->AddHandler(new qelTransparentTextXmlHandler);
    resources->InitAllHandlers();
}
