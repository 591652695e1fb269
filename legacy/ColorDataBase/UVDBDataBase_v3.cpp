#include "UVDBDataBase_v3.h"

#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "NString.h"
#include "NStringEncodings.h"
#include "QelText.h"
#include "UPasswordHash.h"
#include "UVDBTable_v3.h"
#include "qelsdk/SPFileSpec.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kPassword = "__Password";
constexpr const char* kProfileName = "__ProfileName";
constexpr const char* kWorkingRGB = "__WorkingProfileNameRGB";
constexpr const char* kWorkingCMYK = "__WorkingProfileNameCMYK";
constexpr const char* kRipSettingsName = "__RipSettingsName";
constexpr const char* kRipSettingsEnable = "__RipSettingsEnable";
constexpr const char* kIsWorkingProfile = "__IsWorkingProfile";
constexpr int kTextBuffer = 256;

std::string pathOf(const FSRef* ref)
{
    char buffer[4096];
    if (!ref || qelhost_FileSpecPath(reinterpret_cast<const SPPlatformFileSpecification*>(ref), buffer,
                                     sizeof buffer) != 0)
        return std::string();
    return buffer;
}

// Reads a descriptor key of the current record 1 into the buffer.
bool readKey(UVDBDataBase_v3::DatabasePtr db, const char* name, char* buffer, int size)
{
    try {
        auto table = UVDBDataBase_v3::GetDescriptorTable(db);
        if (!table || table->get_RecordCount() == 0 || !table->put_RecID(1))
            return false;
        const int index = UVDBTable_v3::FindFieldByName(table, name, 0);
        return index && UVDBTable_v3::GetFieldValue(table, index, buffer, size);
    } catch (const fbl::xException&) {
        return false;
    }
}

bool writeKey(UVDBDataBase_v3::DatabasePtr db, const char* name, unsigned char type, const char* buffer,
              int length)
{
    try {
        auto table = UVDBDataBase_v3::GetDescriptorTable(db);
        if (!table)
            return false;
        if (table->get_RecordCount() == 0)
            UVDBDataBase_v3::InitDescriptorTable(db);
        if (!table->put_RecID(1))
            return false;
        int index = UVDBTable_v3::FindFieldByName(table, name, 0);
        if (!index)
            index = UVDBTable_v3::AddField(table, name, type, 0, 0);
        if (!index)
            return false;
        if (!UVDBTable_v3::SetFieldValue(table, index, fbl::forUpdate, buffer, length))
            return false;
        table->UpdateRecord(0);
        return true;
    } catch (const fbl::xException&) {
        return false;
    }
}

bool writeText(UVDBDataBase_v3::DatabasePtr db, const char* key, const char* name, int size)
{
    if (!name || size < 0)
        return false;
    // The value goes through a 256-byte buffer: a longer text is refused.
    const size_t n = strnlen(name, static_cast<size_t>(size));
    if (n >= static_cast<size_t>(kTextBuffer))
        return false;
    char buffer[kTextBuffer] = {};
    std::memcpy(buffer, name, n);
    return writeKey(db, key, 19, buffer, kTextBuffer);
}

bool readText(UVDBDataBase_v3::DatabasePtr db, const char* key, char* out, int* length, bool lengthWhenEmpty)
{
    char buffer[kTextBuffer] = {};
    if (!readKey(db, key, buffer, sizeof buffer))
        return false;
    const size_t n = strnlen(buffer, sizeof buffer - 1);
    if (out)
        std::memcpy(out, buffer, n + 1);
    if (length)
        *length = n || lengthWhenEmpty ? static_cast<int>(n) + 1 : 0;
    return true;
}

bool haveText(UVDBDataBase_v3::DatabasePtr db, const char* key)
{
    char buffer[kTextBuffer] = {};
    return readKey(db, key, buffer, sizeof buffer) && buffer[0] != 0;
}

bool readBool(UVDBDataBase_v3::DatabasePtr db, const char* key)
{
    char value = 0;
    return readKey(db, key, &value, 1) && value != 0;
}

// A stored text without the mark that reading puts in front.
std::string withoutMark(const char* text)
{
    return std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? std::string(text + 3) : std::string(text);
}

// The password's UTF-8 bytes: after a mark or when valid UTF-8 as they are,
// otherwise read as Mac OS Roman.
std::string passwordUtf8(const std::string& password)
{
    const std::string text = withoutMark(password.c_str());
    if (qeltext::decode(text, qeltext::Encoding::UTF8))
        return text;
    auto decoded = qeltext::decode(text, qeltext::Encoding::MacRoman);
    auto utf8 = decoded ? qeltext::encode(*decoded, qeltext::Encoding::UTF8) : std::nullopt;
    return utf8 ? *utf8 : text;
}

qelCMM_Profile openListed(const std::string& nameBytes, uint64_t mask)
{
    CStProfileList list;
    TProfileDesc description;
    if (!CStProfileList::GetProfileItemByName(nameBytes, description, true, mask))
        return nullptr;
    if (description.hasRawData && description.rawData)
        return qelCMM_LoadProfileFromBuffer(description.rawData, description.rawSize);
    return qelCMM_LoadProfileFromFile(description.path.DataBOM(NString::kEncodingUTF8).c_str());
}


std::u16string utf16Name(const char* utf8Name)
{
    // At most 255 UTF-16 units in a 510-byte buffer and its terminator.
    char buffer[512] = {};
    const int units = UVDBDataBase_v3::_macTranscodeString(utf8Name, NString::kEncodingUTF8, buffer, 512,
                                                           NString::kEncodingUTF16);
    if (units <= 0 || units > 255)
        return std::u16string();
    std::u16string out(static_cast<size_t>(units), u'\0');
    std::memcpy(out.data(), buffer, static_cast<size_t>(units) * 2);
    return out;
}

} // namespace

UVDBDataBase_v3::DatabasePtr UVDBDataBase_v3::MakeNew()
{
    try {
        DatabasePtr db = fbl::CreateDatabase(1, false);
        db->put_DateFormat(2);
        db->put_DateSeparator(fbl::String("/"));
        db->put_TimeSeparator(fbl::String(":"));
        db->put_ExtraSetting(1);
        return db;
    } catch (const fbl::xException&) {
        return nullptr;
    }
}

UVDBDataBase_v3::DatabasePtr UVDBDataBase_v3::Create(LocationPtr location)
{
    if (!location)
        return nullptr;
    DatabasePtr db = MakeNew();
    if (!db)
        return nullptr;
    try {
        db->put_Location(location);
        db->Create();
        if (!db->CreateTable(fbl::String(kColorTableName), 0, 0, 1))
            return nullptr;
        db->get_Table(fbl::String(kColorTableName))->Flush();
        return db;
    } catch (const fbl::xException&) {
        return nullptr;
    }
}

UVDBDataBase_v3::DatabasePtr UVDBDataBase_v3::Create(const char16_t* path)
{
    return path ? Create(fbl::CreateDiskLocation(path)) : nullptr;
}

UVDBDataBase_v3::DatabasePtr UVDBDataBase_v3::Create(const char* path)
{
    return path ? Create(fbl::CreateDiskLocation(path)) : nullptr;
}

UVDBDataBase_v3::DatabasePtr UVDBDataBase_v3::Create(const FSRef* folder, const char* name)
{
    if (!folder || !name)
        return nullptr;
    const std::u16string unicode = utf16Name(name);
    return unicode.empty() ? nullptr : Create(fbl::CreateDiskLocationFromFSRef(folder, unicode.c_str()));
}

UVDBDataBase_v3::DatabasePtr UVDBDataBase_v3::Open(LocationPtr location)
{
    if (!location)
        return nullptr;
    DatabasePtr db = MakeNew();
    if (!db)
        return nullptr;
    try {
        db->put_Location(location);
        db->Open();
        return db;
    } catch (const fbl::xException&) {
        return nullptr;
    }
}

UVDBDataBase_v3::DatabasePtr UVDBDataBase_v3::Open(const char16_t* path)
{
    return path ? Open(fbl::CreateDiskLocation(path)) : nullptr;
}

UVDBDataBase_v3::DatabasePtr UVDBDataBase_v3::Open(const char* path)
{
    return path ? Open(fbl::CreateDiskLocation(path)) : nullptr;
}

UVDBDataBase_v3::DatabasePtr UVDBDataBase_v3::Open(const FSRef* file)
{
    const std::string path = pathOf(file);
    return path.empty() ? nullptr : Open(path.c_str());
}

void UVDBDataBase_v3::Close(DatabasePtr db)
{
    if (!db)
        return;
    try {
        db->Close();
    } catch (const fbl::xException& e) {
        // Closing goes on by design; the failure is said, not swallowed.
        std::fprintf(stderr, "colour library: closing failed (%u): %s\n", e.get_ErrorCode(), e.what());
    }
}

unsigned char UVDBDataBase_v3::Clone(DatabasePtr db, LocationPtr location, bool keepRecords)
{
    if (!db || !location)
        return 0;
    try {
        db->Clone(location, 1);
    } catch (const fbl::xException&) {
        return 0;
    }
    if (keepRecords)
        return 1;
    // The copy must lose its colour records; a copy that cannot be opened,
    // written or emptied is no copy and is removed.
    bool emptied = false;
    if (DatabasePtr copy = Open(location)) {
        try {
            if (!copy->get_IsReadOnly()) {
                if (TablePtr table = GetColorTable(copy)) {
                    table->DeleteRecords(nullptr);
                    table->Flush();
                    emptied = true;
                }
            }
            copy->Close();
        } catch (const fbl::xException&) {
            emptied = false;
        }
    }
    if (!emptied) {
        std::remove(location->get_Path().c_str());
        return 0;
    }
    return 1;
}

unsigned char UVDBDataBase_v3::Clone(DatabasePtr db, const char16_t* path, bool keepRecords)
{
    return path ? Clone(db, fbl::CreateDiskLocation(path), keepRecords) : 0;
}

unsigned char UVDBDataBase_v3::Clone(DatabasePtr db, const char* path, bool keepRecords)
{
    return path ? Clone(db, fbl::CreateDiskLocation(path), keepRecords) : 0;
}

unsigned char UVDBDataBase_v3::Clone(DatabasePtr db, const FSRef* folder, const char* name, bool keepRecords)
{
    if (!folder || !name)
        return 0;
    const std::u16string unicode = utf16Name(name);
    return unicode.empty()
               ? 0
               : Clone(db, fbl::CreateDiskLocationFromFSRef(folder, unicode.c_str()), keepRecords);
}

unsigned int UVDBDataBase_v3::GetVersion(LocationPtr location)
{
    try {
        return fbl::GetDatabaseVersion(location);
    } catch (const fbl::xException&) {
        return 0;
    }
}

unsigned int UVDBDataBase_v3::GetVersion(const char16_t* path)
{
    return path ? GetVersion(fbl::CreateDiskLocation(path)) : 0;
}

unsigned int UVDBDataBase_v3::GetVersion(const char* path)
{
    return path ? GetVersion(fbl::CreateDiskLocation(path)) : 0;
}

unsigned int UVDBDataBase_v3::GetVersion(const FSRef* file)
{
    const std::string path = pathOf(file);
    return path.empty() ? 0 : GetVersion(path.c_str());
}

namespace {
UVDBDataBase_v3::TablePtr findOrCreate(UVDBDataBase_v3::DatabasePtr db, const char* name)
{
    if (!db)
        return nullptr;
    try {
        if (auto table = db->get_Table(fbl::String(name)))
            return table;
        db->CreateTable(fbl::String(name), 0, 0, 1);
        return db->get_Table(fbl::String(name));
    } catch (const fbl::xException&) {
        return nullptr;
    }
}
} // namespace

UVDBDataBase_v3::TablePtr UVDBDataBase_v3::GetColorTable(DatabasePtr db)
{
    return findOrCreate(db, kColorTableName);
}

UVDBDataBase_v3::TablePtr UVDBDataBase_v3::GetDescriptorTable(DatabasePtr db)
{
    return findOrCreate(db, kDescriptorTableName);
}

void UVDBDataBase_v3::InitDescriptorTable(DatabasePtr db)
{
    TablePtr table = GetDescriptorTable(db);
    if (!table)
        return;
    try {
        const std::pair<const char*, unsigned char> keys[] = {
            {kPassword, 19},    {kProfileName, 19},     {kWorkingRGB, 19},
            {kWorkingCMYK, 19}, {kRipSettingsName, 19}, {kRipSettingsEnable, 2},
        };
        for (const auto& [name, type] : keys)
            if (!UVDBTable_v3::FindFieldByName(table, name, 0) &&
                !UVDBTable_v3::AddField(table, name, type, 0, 0))
                return;
        const uint32_t records = table->get_RecordCount();
        table->put_RecID(1);
        UVDBTable_v3::SetBlank(table);
        if (records)
            table->UpdateRecord(1);
        else
            table->AddRecord();
    } catch (const fbl::xException& e) {
        std::fprintf(stderr, "colour library: the descriptor could not be made (%u): %s\n", e.get_ErrorCode(),
                     e.what());
    }
}

void UVDBDataBase_v3::PrepareXtra(DatabasePtr db, fbl::I_ForeignPlugin::DestroyCallback callback)
{
    if (db && callback)
        db->get_ForeignPlugin()->put_DestroyCallback(callback);
}

void* UVDBDataBase_v3::SetXtra(DatabasePtr db, void* pointer)
{
    if (!db || !pointer)
        return nullptr;
    void* previous = db->get_ForeignPlugin()->get_Pointer();
    db->get_ForeignPlugin()->put_Pointer(pointer);
    return previous;
}

void* UVDBDataBase_v3::GetXtra(DatabasePtr db)
{
    return db ? db->get_ForeignPlugin()->get_Pointer() : nullptr;
}

unsigned char UVDBDataBase_v3::HavePassword(DatabasePtr db)
{
    return haveText(db, kPassword);
}

unsigned char UVDBDataBase_v3::GetPassword(DatabasePtr db, std::string& out)
{
    char buffer[kTextBuffer] = {};
    if (!readKey(db, kPassword, buffer, sizeof buffer))
        return 0;
    if (buffer[0])
        out = withoutMark(buffer);
    return 1;
}

unsigned char UVDBDataBase_v3::SetPassword(DatabasePtr db, std::string password)
{
    std::string stored;
    if (!password.empty()) {
        auto form = UPasswordHash::Make(passwordUtf8(password));
        if (!form)
            return 0;
        stored = *form;
    }
    return writeText(db, kPassword, stored.c_str(), kTextBuffer);
}

unsigned char UVDBDataBase_v3::SetPasswordForm(DatabasePtr db, const std::string& oneWayForm)
{
    if (!UPasswordHash::IsOneWayForm(oneWayForm))
        return 0;
    return writeText(db, kPassword, oneWayForm.c_str(), kTextBuffer);
}

unsigned char UVDBDataBase_v3::CheckPassword(DatabasePtr db, std::string candidate)
{
    char buffer[kTextBuffer] = {};
    if (!readKey(db, kPassword, buffer, sizeof buffer))
        return 0;
    const std::string stored = withoutMark(buffer);
    if (stored.empty())
        return candidate.empty();
    if (UPasswordHash::IsOneWayForm(stored))
        return UPasswordHash::Verify(passwordUtf8(candidate), stored);
    // A plain-text lock of an earlier writer: the typed bytes, or the typed
    // text as it would have been stored.
    // Both comparisons always run, whatever the first one found.
    const int first = UPasswordHash::ConstantTimeEqual(stored, candidate) ? 1 : 0;
    const int second = UPasswordHash::ConstantTimeEqual(stored, passwordUtf8(candidate)) ? 1 : 0;
    const bool same = (first | second) != 0;
    if (same && !db->get_IsReadOnly() && SetPassword(db, candidate)) {
        try {
            GetDescriptorTable(db)->Flush();
        } catch (const fbl::xException& e) {
            std::fprintf(stderr, "colour library: the lock could not be re-stored (%u)\n", e.get_ErrorCode());
        }
    }
    return same;
}

unsigned char UVDBDataBase_v3::HaveEmbededNameProfile(DatabasePtr db)
{
    return haveText(db, kProfileName);
}

unsigned char UVDBDataBase_v3::GetEmbededNameProfile(DatabasePtr db, char* out, int* length)
{
    return readText(db, kProfileName, out, length, false);
}

unsigned char UVDBDataBase_v3::SetEmbededNameProfile(DatabasePtr db, const char* name, int size)
{
    return writeText(db, kProfileName, name, size);
}

qelCMM_Profile UVDBDataBase_v3::GetEmbededHandleProfile(DatabasePtr db)
{
    char buffer[kTextBuffer] = {};
    if (!readKey(db, kProfileName, buffer, sizeof buffer))
        return nullptr;
    if (buffer[0])
        return openListed(buffer, CStProfileList::kAllLists);
    NString working;
    uint64_t mask = 0;
    switch (UVDBTable_v3::GetColorSpace(GetColorTable(db))) {
    case 0:
        CStPrefColorSettings::GetRGBWorkingProfile(working);
        mask = 1;
        break;
    case 2:
        CStPrefColorSettings::GetCMYKWorkingProfile(working);
        mask = 2;
        break;
    case 3:
        CStPrefColorSettings::GetLabWorkingProfile(working);
        mask = 8;
        break;
    default:
        return nullptr;
    }
    return openListed(working.DataBOM(), mask);
}

unsigned char UVDBDataBase_v3::GetWorkingNameProfile(DatabasePtr db, int space, char* out, int* length)
{
    if (space != 0 && space != 2)
        return 0;
    return readText(db, space == 0 ? kWorkingRGB : kWorkingCMYK, out, length, true);
}

unsigned char UVDBDataBase_v3::SetWorkingNameProfile(DatabasePtr db, int space, const char* name, int size)
{
    if (space != 0 && space != 2)
        return 0;
    return writeText(db, space == 0 ? kWorkingRGB : kWorkingCMYK, name, size);
}

unsigned char UVDBDataBase_v3::HaveRipSettingsName(DatabasePtr db)
{
    return haveText(db, kRipSettingsName);
}

unsigned char UVDBDataBase_v3::GetRipSettingsName(DatabasePtr db, char* out, int* length)
{
    return readText(db, kRipSettingsName, out, length, false);
}

unsigned char UVDBDataBase_v3::SetRipSettingsName(DatabasePtr db, const char* name, int size)
{
    return writeText(db, kRipSettingsName, name, size);
}

unsigned char UVDBDataBase_v3::IsWorkingProfile(DatabasePtr db)
{
    return readBool(db, kIsWorkingProfile);
}

unsigned char UVDBDataBase_v3::IsRipSettingsEnable(DatabasePtr db)
{
    return readBool(db, kRipSettingsEnable);
}

unsigned char UVDBDataBase_v3::SetIsWorkingProfile(DatabasePtr db, unsigned char value)
{
    const char byte = value ? 1 : 0;
    return writeKey(db, kIsWorkingProfile, 2, &byte, 1);
}

unsigned char UVDBDataBase_v3::SetRipSettingsEnable(DatabasePtr db, unsigned char value)
{
    const char byte = value ? 1 : 0;
    return writeKey(db, kRipSettingsEnable, 2, &byte, 1);
}

int UVDBDataBase_v3::_macTranscodeString(const char* source, int sourceEncoding, char* destination,
                                         int destinationSize, int destinationEncoding)
{
    if (!source || !destination || destinationSize <= 0)
        return 0;
    const auto fromTag = NStringPlatformEncoding(sourceEncoding);
    const auto toTag = NStringPlatformEncoding(destinationEncoding);
    destination[0] = 0;
    if (!fromTag || !toTag)
        return 0;
    const qeltext::Encoding from = *fromTag, to = *toTag;
    size_t length = std::strlen(source);
    if (from == qeltext::Encoding::UTF16LE) {
        length = 0;
        while (source[length] || source[length + 1])
            length += 2;
    }
    auto text = qeltext::decode(std::string_view(source, length), from);
    if (!text)
        return 0;
    auto bytes = qeltext::encode(*text, to);
    const size_t terminator = to == qeltext::Encoding::UTF16LE ? 2 : 1;
    if (!bytes || bytes->size() + terminator > static_cast<size_t>(destinationSize))
        return 0;
    std::memcpy(destination, bytes->data(), bytes->size());
    std::memset(destination + bytes->size(), 0, terminator);
    auto units = qeltext::encode(*text, qeltext::Encoding::UTF16LE);
    return units ? static_cast<int>(units->size() / 2) : 0;
}
