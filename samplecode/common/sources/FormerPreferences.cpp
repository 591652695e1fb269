/*
 * Copies a preference file from its former name to its present one, treating every case with
 * nothing to copy as success.
 */
#include "FormerPreferences.h"

#include "CStPrefFileXML.h"
#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "QelSafeSave.h"

#include <exception>
#include <fstream>
#include <sstream>

namespace qelframe {

namespace {
constexpr int32_t kUTF8 = 4;
} // namespace

bool TakeOverFormerPreferences(const NString& name, const NString& former, const NString& vendor,
                               std::string& why)
{
    why.clear();
    NPath path, old;
    if (CStPrefFileXML::ComposeFilePath(name, vendor, path) != 0 ||
        CStPrefFileXML::ComposeFilePath(former, vendor, old) != 0)
        return true;
    try {
        if (NFile(path).Exists() || !NFile(old).Exists())
            return true;
        std::ifstream in(old.Data(kUTF8), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string content = bytes.str();
        // The stream is tested after the read, so a former file that could not be opened gives
        // false with an empty reason, just as a refused save does; only an exception fills in the
        // reason.
        return in && qelfolders::SaveFile(path.Data(kUTF8), content.data(), content.size()) == 0;
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
}

} // namespace qelframe
