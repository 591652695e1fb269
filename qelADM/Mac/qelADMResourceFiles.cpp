// The classic resource files of a plug-in's bundle.

#include "qelADMPlatform.h"
#include "qelADMUtils.h"

#include <QelResources.h>

int16 qelADMUtils::OpenRsrc(const SPPlatformFileSpecification& spec)
{
    // A file's resource fork has no place of its own here: the data fork holds it.
    auto file = _getResourceURL(spec, "", "rsrc");
    return file ? qelresources::open(*file) : -1;
}

void qelADMUtils::CloseRsrc(int16 refNum)
{
    qelresources::close(refNum);
}
