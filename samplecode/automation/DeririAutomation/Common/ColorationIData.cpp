/*
 * Turns the field texts of a layout's body into bytes or a file and back, and works out the names
 * and places of those files. Export writes what ExportBytes produces, and Import hands the bytes
 * it loads to Read. Calls into the body and the file functions run inside guarded, so a thrown
 * code comes back as a result just like a returned one.
 */
#include "ColorationIData.h"

#include "CLayoutContainer.h"
#include "CStPrefFileXML.h"
#include "NPath.h"
#include "NXMLFile.h"
#include "UDataFork.h"
#include "ULayoutSetBlank.h"

#include <exception>
#include <filesystem>
#include <vector>

namespace colorationidata {

namespace {
// The codes that may be thrown at the dialog's steps: 16-bit and 64-bit
// result codes (their low 16 bits), anything else unexpected.
template <class F> int32_t guarded(F&& body)
{
    try {
        return body();
    } catch (int16_t code) {
        return code;
    } catch (int64_t code) {
        // The cast restores the sign of the low half: -43 masked gives 65493, which as int16_t is
        // -43 again. Handlers match the exact type, so a thrown plain int ends in the last one.
        return int16_t(code & 0xFFFF);
    } catch (...) {
        return kUnexpected;
    }
}
} // namespace

int32_t ExportBytes(CLayoutContainer* body, std::string& bytes)
{
    bytes.clear();
    if (!body)
        return 0;
    return guarded([&]() -> int32_t {
        const long size = body->GetStreamSizeASCII();
        if (size <= 0)
            return 0;
        std::string buffer(size_t(size), '\0');
        if (const int16_t result = body->SaveToStreamASCII(buffer.data()); result != 0)
            return result;
        // The caller's string is set only after a successful write, so a failing body leaves it
        // empty.
        bytes = std::move(buffer);
        return 0;
    });
}

int32_t Export(CLayoutContainer* body, const std::string& path)
{
    std::string bytes;
    // With no texts this returns 0 before the file is touched, so an existing file keeps its
    // contents.
    if (const int32_t result = ExportBytes(body, bytes); result != 0 || bytes.empty())
        return result;
    return guarded([&]() -> int32_t {
        return UDataFork::SaveToFile(bytes.data(), long(bytes.size()), path.c_str(), 0, 0, 1);
    });
}

int32_t Read(CLayoutContainer* body, const char* bytes, long length)
{
    if (!body || length <= 0 || !bytes)
        return 0;
    return guarded([&]() -> int32_t {
        // Blanking comes first, so a load that fails afterwards does not bring the earlier texts
        // back.
        if (const int16_t result = ULayoutSetBlank::SetBlank(body); result != 0)
            return result;
        return body->LoadFromStreamASCII(bytes, length);
    });
}

int32_t Import(CLayoutContainer* body, const std::string& path)
{
    if (!body)
        return 0;
    return guarded([&]() -> int32_t {
        // The length is settled before Read blanks anything: an empty file leaves the body as it
        // was.
        long length = 0;
        if (const int16_t result = UDataFork::GetEOFFile(&length, path.c_str()); result != 0)
            return result;
        if (length <= 0)
            return 0;
        std::vector<char> bytes(static_cast<size_t>(length));
        if (const int16_t result = UDataFork::LoadFromFile(bytes.data(), length, path.c_str()); result != 0)
            return result;
        return Read(body, bytes.data(), length);
    });
}

std::string ExportName(const std::string& documentTitle, const std::string& colorationName)
{
    // Titles and names come from documents: they make a file name, never
    // a path into another folder.
    const auto fileName = [](std::string text) {
        for (char& c : text)
            if (c == '/' || c == '\\')
                c = '-';
        return text;
    };
    std::string name;
    if (!documentTitle.empty()) {
        NPath title(fileName(documentTitle));
        title.SetExtension("");
        name = title.Data(NString::kEncodingUTF8) + "_";
    }
    // For example "A/B.psd" and "Red v1.2" give "A-B_Red v1.dat".
    NPath proposed(name + fileName(colorationName));
    proposed.SetExtension("dat");
    return proposed.Data(NString::kEncodingUTF8);
}

int32_t DefaultFilePath(std::string& path)
{
    path.clear();
    const NXMLFile* file = CStPrefFileXML::GetFile();
    if (!file || file->GetPath().Length() == 0)
        return kNoPreferences;
    const std::filesystem::path preferences(file->GetPath().Data(NString::kEncodingUTF8));
    path = (preferences.parent_path() / kDefaultFileName).string();
    return 0;
}

} // namespace colorationidata
