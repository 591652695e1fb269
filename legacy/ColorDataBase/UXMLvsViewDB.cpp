/*
 * Appends the gradients of a parsed XML document to a colour table, one record for each, and finds
 * or creates the fields they go into. The two fields travel as a pair: element 0 is the index of
 * the colour or gradient field, negated for a gradient, and element 1 that of the name field, with
 * 0 for none. The import takes the pair from its caller or has it made from the first gradient,
 * then fills a blank record and adds it. One result code keeps the first failure while the loop
 * goes on, unless a gradient cannot be read.
 */
#include "UXMLvsViewDB.h"

#include "CStProgress.h"
#include "NColor.h"
#include "NGradient.h"
#include "NPath.h"
#include "NPromisedProfile.h"
#include "NString.h"
#include "NXML.h"
#include "UVDBArraySet_v3.h"
#include "UVDBExchange.h"
#include "UVDBTable_v3.h"
#include "qelCMM.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr short kFieldError = -3108;
constexpr short kBadSpace = -150;

// The import's own reference to the file's profile, closed on every way out.
class TProfileRef {
public:
    ~TProfileRef() { qelCMM_CloseProfile(&handle); }
    qelCMM_Profile handle = nullptr;
};

// Compares the whole string after lowering it, so "NULL" counts as no profile but "null.icc" does
// not.
bool noProfile(const std::string& path)
{
    std::string lower = path;
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can give for UTF-8 bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.empty() || lower == "null";
}

} // namespace

short UXMLvsViewDB::AddFieldsFromColorLib(TablePtr table, short space, int* pair, int depth)
{
    const unsigned char type = UVDBTable_v3::GetFieldGradientType(space, depth);
    // The type is tested first, so a space and depth without a gradient type leave the table
    // without new fields.
    if (!type || !UVDBTable_v3::AddPrivateFields(table))
        return kFieldError;
    const int gradient = UVDBTable_v3::AddField(table, "Gradient", type, 0, 0);
    const int name = gradient ? UVDBTable_v3::AddField(table, "Name", 19, 0, 63) : 0;
    if (!gradient || !name)
        return kFieldError;
    if (pair) {
        // Written only once both fields exist, so a failure leaves the caller's pair as it was.
        // Field 3 is stored as -3, and the import turns it back with -pair[0].
        pair[0] = -gradient;
        pair[1] = name;
    }
    return 0;
}

void UXMLvsViewDB::GetFieldsFromColorLib(TablePtr table, int* pair)
{
    pair[0] = -UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    pair[1] = UVDBTable_v3::FindFieldByName(table, "Name", 0);
}

void UXMLvsViewDB::SearchFieldsFromColorLib(TablePtr table, int* pair)
{
    // A colour field wins over a gradient field and keeps its positive index; the sign tells the
    // caller which of the two was found.
    pair[0] = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    if (!pair[0])
        pair[0] = -UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    pair[1] = UVDBTable_v3::FindFieldByName(table, "Name", 0);
}

short UXMLvsViewDB::ImportFromColorLib(TablePtr table, NXML* document, unsigned char append, int* givenPair,
                                       unsigned char* prompt)
{
    vdbexchange::TProgressRun progress(prompt);
    // Declared outside the try block, so the handle stays open for the whole loop and is closed on
    // early returns and after a caught exception alike.
    TProfileRef profile;
    short result = 0;
    try {
        if (!table || !document)
            return kFieldError;
        int depth = UVDBTable_v3::GetColorDepth(table);
        if (depth == -1)
            depth = 32;
        uint32_t code = vdbexchange::FirstImportCode(table, append);
        int pair[2] = {0, 0};
        if (givenPair) {
            pair[0] = givenPair[0];
            pair[1] = givenPair[1];
        }
        std::string root, profilePath;
        if (!document->GetDocumentName(root))
            return 0;
        if (document->GetMainAttributeByName("iccProfilePath", profilePath) && !noProfile(profilePath)) {
            const std::string file = std::filesystem::path(profilePath).filename().string();
            NPromisedProfile promised(NString(file, NString::kEncodingUTF8), NPath(), nullptr);
            // The handle goes into the outer object because promised is destroyed at the end of
            // this block, while the loop still needs the profile.
            profile.handle = static_cast<qelCMM_Profile>(promised.ProfileAddr(true));
        }

        int profileSpace = -1, codeIndex = 0, statusIndex = 0;
        bool first = true;
        NXML child;
        // n counts skipped children too, so progress follows the position in the document and not
        // the number of gradients stored.
        for (int32_t n = 0; document->GetObjectForKey(root, child, n); ++n) {
            std::string name;
            if (!child.GetDocumentName(name) || name != "Gradient")
                continue;
            NGradient gradient;
            if (const int32_t read = gradient.SetData(child, nullptr); read != 0) {
                if (!result)
                    result = static_cast<short>(read);
                // Leaves the loop but not the function: records added so far are still flushed
                // below, and an earlier failure's code is kept.
                break;
            }
            short outcome = 0;
            if (first) {
                first = false;
                // Runs for the first gradient only. If its space is refused, pair stays {0, 0}, so
                // later gradients fail the pair[0] < 0 test with kFieldError, yet the result
                // remains the first code, -150.
                if (!givenPair) {
                    const int space = NColor::SpaceNative2PS(gradient.Space());
                    if (space != 0 && space != 2 && space != 3) {
                        outcome = kBadSpace;
                    } else {
                        if (profile.handle) {
                            int32_t cmmSpace = -1;
                            if (qelCMM_GetProfileInformation(profile.handle, qelCMM_InfoSpace, &cmmSpace,
                                                             sizeof cmmSpace) == 0)
                                profileSpace = static_cast<int>(NColor::SpaceCMM2Native(cmmSpace));
                        }
                        outcome = AddFieldsFromColorLib(table, static_cast<short>(space), pair, depth);
                    }
                }
                // Looked up after the fields may have been added, since AddFieldsFromColorLib is
                // what creates the private ones in a new table.
                codeIndex = UVDBTable_v3::GetCodeIndex(table);
                statusIndex = UVDBTable_v3::GetStatusIndex(table);
            }
            // The sign is tested before the cast, because an unknown space of -1 would become a
            // huge unsigned number.
            if (profile.handle && profileSpace >= 0 && unsigned(profileSpace) == gradient.Space())
                gradient.Assign(profile.handle);
            if (!outcome) {
                UVDBTable_v3::SetBlank(table);
                // The code is used up even when a write below fails: if the second of three
                // gradients cannot be written, the stored codes are 1 and 3.
                const uint32_t recordCode = code++;
                const char status = 0;
                bool written = codeIndex && statusIndex && pair[0] < 0 &&
                               UVDBTable_v3::SetFieldValue(table, codeIndex, fbl::forAdd,
                                                           reinterpret_cast<const char*>(&recordCode), 4) &&
                               UVDBTable_v3::SetFieldValue(table, statusIndex, fbl::forAdd, &status, 1) &&
                               UVDBTable_v3::SetFieldValue(table, -pair[0], fbl::forAdd, gradient);
                // The name is optional: without a name field, or with one of another type, the
                // record is still added.
                if (written && pair[1] && UVDBTable_v3::GetFieldType(table, pair[1]) == 19) {
                    std::string text;
                    child.GetMainAttributeByName("GradientName", text);
                    // Marked as UTF-8 for the field, cut to its length.
                    const std::string marked = "\xEF\xBB\xBF" + text;
                    // The size counts bytes, the three of the mark included, so "Sky" is passed as
                    // 6.
                    written = UVDBTable_v3::SetFieldValue(table, pair[1], fbl::forAdd, marked.c_str(),
                                                          static_cast<int>(marked.size()));
                }
                if (written)
                    table->AddRecord();
                else
                    outcome = kFieldError;
            }
            if (outcome && !result)
                result = outcome;
            CStProgress::DoUpdateProgress(n + 1, 0);
        }
        table->Flush();
    } catch (const std::exception& e) {
        return vdbexchange::CodeOf("An XML colour library was imported in part", e);
    }
    return result;
}

short UXMLvsViewDB::ExportToColorLib(TablePtr, NXML*, unsigned int, int*, unsigned char*)
{
    return -1;
}
