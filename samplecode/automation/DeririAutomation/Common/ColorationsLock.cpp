#include "ColorationsLock.h"

#include "ColorationsLog.h"
#include "NPath.h"
#include "PSFolders.h"
#include "UPasswordHash.h"

#include <fstream>
#include <sstream>

namespace colorationslock {

std::optional<std::string> LegacyLockForm(const std::string& vendorFolder)
{
    const std::string folder = GetSharedDocumentsFolderPath(vendorFolder, false);
    if (folder.empty())
        return std::nullopt;
    NPath path(folder);
    path.Append(NString(kLockFileName));
    std::ifstream in(path.Data(4), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    std::string form = text.str();
    while (!form.empty() && (form.back() == '\n' || form.back() == '\r' || form.back() == ' '))
        form.pop_back();
    if (!UPasswordHash::IsOneWayForm(form)) {
        AddLogMessage(
            NString("The lock setting of older colorations is not in its one-way form; it is not used"));
        return std::nullopt;
    }
    return form;
}

} // namespace colorationslock
