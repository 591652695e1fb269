#include "UXmlRipSettings.h"

#include "NXML.h"
#include "QelSafeSave.h"
#include "USubstitutionRecord.h"

#include <sys/stat.h>

#include <cctype>

#include <cstring>
#include <stdexcept>

namespace {

// The failure of one scheme: the load stops with -36.
struct TFailure : std::runtime_error {
    TFailure() : std::runtime_error("print scheme") {}
};

void require(bool condition)
{
    if (!condition)
        throw TFailure();
}

std::string bom(const std::string& utf8)
{
    return "\xEF\xBB\xBF" + utf8;
}

// An attribute matched exactly, letter case included.
bool exactAttribute(NXML& element, const char* name, std::string& value)
{
    NDataContainerAttributesList* attributes = element.GetMainAttributesPtr();
    if (!attributes)
        return false;
    for (const NDataContainerAttributes& attribute : *attributes)
        if (attribute.name == name) {
            value = attribute.value;
            return true;
        }
    return false;
}

bool element(NXML& document, const std::string& key, NXML& out)
{
    return document.GetObjectForKey(key, out, -1);
}

void putName(char* field, size_t size, const std::string& text)
{
    const size_t count = USubstitutionRecord::FittingBytes(text, size - 1, NString::kEncodingUTF8);
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), count);
}

uint8_t byteOr255(NXML& ink, const char* name)
{
    std::string text;
    if (!exactAttribute(ink, name, text))
        return 255;
    return uint8_t(NString(text, NString::kEncodingUTF8).IntValue());
}

void readOutputProfile(CRipSettings& settings, NXML& document)
{
    NXML profile;
    if (!element(document, "PrintScheme.OutputProfile", profile)) {
        settings.SetProfileFileName("");
        return;
    }
    std::string text;
    if (profile.GetMainAttributeByName("Description", text))
        settings.SetProfileName(bom(text).c_str());
    if (profile.GetMainAttributeByName("Filename", text))
        settings.SetProfileFileName(bom(text).c_str());
}

// A file named relative to the scheme's folder, which must exist.
std::string existingFile(const NPath& folder, const std::string& name)
{
    NPath path(name);
    if (!folder.Empty())
        path = NPath(folder, name);
    const NPath absolute = path.Absolute();
    require(NFile(absolute).IsFile());
    return absolute.DataBOM(NString::kEncodingUTF8);
}

void readChromund(CRipSettings& settings, NXML& document, const NPath& folder)
{
    NXML chromund;
    if (!element(document, "PrintScheme.Chromund", chromund))
        return;
    std::string text;
    const int32_t version =
        chromund.GetMainAttributeByName("Version", text) ? NString(text, NString::kEncodingUTF8).IntValue() : 1;
    settings.SetChromundVersion(version);
    if (version == 1) {
        if (chromund.GetMainAttributeByName("BaseConfig", text))
            settings.SetChromundBaseConfig(bom(text).c_str());
        if (chromund.GetMainAttributeByName("ExtraParams", text))
            settings.SetChromundExtraParams(bom(text).c_str());
        return;
    }
    require(version == 2);
    if (chromund.GetMainAttributeByName("InputColorspace", text)) {
        NString space(text, NString::kEncodingUTF8);
        space.Uppercase();
        if (space == "RGB")
            settings.SetChromundSpace(0);
        else if (space == "CMYK")
            settings.SetChromundSpace(2);
        else
            throw TFailure();
    }
    if (chromund.GetMainAttributeByName("Configuration", text))
        settings.SetChromundBaseConfig(existingFile(folder, text).c_str());
    if (chromund.GetMainAttributeByName("Variables", text))
        settings.SetChromundExtraParams(existingFile(folder, text).c_str());
}

void readInkSet(CRipSettings& settings, NXML& document)
{
    using T = qelTypes::TRipInkColors;
    NXML inkSet;
    if (!element(document, "PrintScheme.InkSet", inkSet))
        return;
    std::string text;
    require(inkSet.GetMainAttributeByName("NumChannels", text));
    const int32_t channels = NString(text, NString::kEncodingUTF8).IntValue();
    require(channels != 0);
    NDataContainerArray inks;
    inkSet.GetObjectsForKey(inkSet.GetMainKey(), inks);
    if (inks.empty())
        return;
    T table;
    CRipSettings::EmptyInkColors(table);
    for (NDataContainer* entry : inks) {
        require(table.count < T::kMaxInks);
        NXML& ink = *static_cast<NXML*>(entry);
        const int i = table.count;
        table.ids[i] = byteOr255(ink, "Id");
        table.positions[i] = byteOr255(ink, "ChromundPosition");
        if (exactAttribute(ink, "ShortName", text))
            putName(table.shortNames[i], T::kShortNameSize, text);
        if (exactAttribute(ink, "LongName", text))
            putName(table.longNames[i], T::kLongNameSize, text);
        require(exactAttribute(ink, "RGB", text));
        uint8_t colour[4] = {};
        require(NString(text, NString::kEncodingUTF8).FilterColorValue(colour, sizeof colour) > 0);
        std::memcpy(table.colors[i], colour, sizeof colour);
        ++table.count;
    }
    require(table.count == channels);
    settings.SetInkColors(table);
}

void readWorkingPaths(CRipSettings& settings, NXML& document)
{
    NDataContainerArray paths;
    if (!document.GetObjectsForKey("PrintScheme.JobSettings.WorkingPaths", paths))
        return;
    for (NDataContainer* entry : paths) {
        NXML& path = *static_cast<NXML*>(entry);
        std::string var, url, text;
        exactAttribute(path, "var", var);
        exactAttribute(path, "URL", url);
        const int32_t timeout =
            exactAttribute(path, "timeout", text) ? NString(text, NString::kEncodingUTF8).IntValue() : 10;
        bool create = var != "$RemoteColoration";
        if (exactAttribute(path, "create", text) && !text.empty()) {
            const char first = char(std::toupper(static_cast<unsigned char>(text[0])));
            if (first == 'Y')
                create = true;
            else if (first == 'N')
                create = false;
        }
        require(settings.AddWorkingPath(bom(var).c_str(), bom(url).c_str(), timeout, create));
    }
}

const char* const kOptionOrder[CRipSettings::kOptionCount] = {"RunEngine",  "CopySource",   "CopyProfile",
                                                               "CreateXJB",  "LogColoFiles", "ExportPreview"};

bool optionValue(NXML& document, const std::string& key, bool& value)
{
    NXML option;
    if (!element(document, key, option))
        return false;
    const std::string text = option.GetMainValue();
    value = text.empty() || (text[0] != 'n' && text[0] != 'N');
    return true;
}

void readProcessingOptions(CRipSettings& settings, NXML& document)
{
    const std::string base = "PrintScheme.JobSettings.ProcessingOptions.";
    for (int i = 0; i < CRipSettings::kOptionCount; ++i) {
        bool value = false;
        if (optionValue(document, base + kOptionOrder[i], value))
            settings.SetOption(i, value);
    }
    NXML text;
    if (element(document, base + "OutputFormat", text))
        require(settings.SetOutputFormat(text.GetMainValue().c_str()));
    if (element(document, base + "OutputCompressionType", text))
        require(settings.SetOutputCompressionType(text.GetMainValue().c_str()));
    else
        settings.SetOutputCompressionType("");
    if (element(document, base + "OutputMultichannelSpace", text))
        require(settings.SetOutputMultichannelSpace(text.GetMainValue().c_str()));
}

std::string utf8Path(const NFile& file)
{
    return file.Path().Data(NString::kEncodingUTF8);
}

std::string utf8PathBOM(const NFile& file)
{
    return file.Path().DataBOM(NString::kEncodingUTF8);
}

// The scheme of the parsed file at `file`, which becomes its file path.
int16_t loadedSetting(CRipSettings& settings, NXML& document, const NPath& file)
{
    const int16_t result = UXmlRipSettings::LoadSetting(settings, document, &file);
    if (result == 0 && !settings.SetFilePath(file.DataBOM(NString::kEncodingUTF8)))
        return UXmlRipSettings::kFailure;
    return result;
}

// Makes the open file not writable by others, whatever mode it was given.
bool withoutOthersWrite(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return false;
    return !(info.st_mode & S_IWOTH) || fchmod(fd, info.st_mode & 07775) == 0;
}

} // namespace

int16_t UXmlRipSettings::LoadSetting(CRipSettings& settings, NXML& document, const NPath* file)
{
    try {
        const NPath folder = file && !file->Empty() ? file->Parent() : NPath();
        NXML scheme;
        require(element(document, "PrintScheme", scheme));
        std::string name;
        require(scheme.GetMainAttributeByName("Name", name));
        settings.SetName(bom(name).c_str());
        readOutputProfile(settings, document);
        readChromund(settings, document, folder);
        readInkSet(settings, document);
        readWorkingPaths(settings, document);
        readProcessingOptions(settings, document);
        return 0;
    } catch (...) {
        return kFailure;
    }
}

int16_t UXmlRipSettings::LoadSettings(TRipSettingsList& list, NFile& file)
{
    try {
        NXML document;
        if (!document.LoadFromFile(utf8Path(file), true))
            return kFileError;
        const std::string path = utf8PathBOM(file);
        NDataContainerArray children;
        if (document.GetObjectsForKey("HostSettings", children) && !children.empty()) {
            int16_t result = 0;
            for (NDataContainer* entry : children) {
                NXML& child = *static_cast<NXML*>(entry);
                if (child.GetMainKey() != "PrintScheme")
                    continue;
                auto settings = std::make_unique<CRipSettings>("", nullptr);
                settings->SetFilePath(path);
                result = LoadSetting(*settings, child, nullptr);
                if (result == 0)
                    list.push_back(std::move(settings));
            }
            return result;
        }
        auto settings = std::make_unique<CRipSettings>("", nullptr);
        settings->SetFilePath(path);
        const NPath filePath = static_cast<const NFile&>(file).Path();
        const int16_t result = LoadSetting(*settings, document, &filePath);
        if (result == 0)
            list.push_back(std::move(settings));
        return result;
    } catch (...) {
        return kFailure;
    }
}

int16_t UXmlRipSettings::LoadSetting(CRipSettings& settings, NFile& file)
{
    try {
        NXML document;
        if (!document.LoadFromFile(utf8Path(file), true))
            return kFileError;
        return loadedSetting(settings, document, static_cast<const NFile&>(file).Path());
    } catch (...) {
        return kFailure;
    }
}

int16_t UXmlRipSettings::LoadSetting(CRipSettings& settings, std::istream& input, const NPath& file)
{
    try {
        NXML document;
        if (!document.LoadFromStream(input))
            return kFileError;
        return loadedSetting(settings, document, file);
    } catch (...) {
        return kFailure;
    }
}

int16_t UXmlRipSettings::SaveSetting(const CRipSettings& settings, NXML& document, const NPath*)
{
    try {
        require(document.Create("PrintScheme") == 0);
        std::string text;
        settings.GetName(text);
        require(document.SetAttributeForKey("PrintScheme", "Name", NString(text).Data(NString::kEncodingUTF8)));

        NXML paths;
        require(paths.Create("WorkingPaths") == 0);
        NDataContainerArray entries;
        for (long i = 0; i < settings.CountWorkingPaths(); ++i) {
            std::string var, url;
            settings.GetWorkingPath(i, &var, &url);
            auto path = std::make_unique<NXML>();
            require(path->Create("Path") == 0);
            require(path->SetAttributesForKey("Path", {{"var", NString(var).Data(NString::kEncodingUTF8)},
                                                       {"URL", NString(url).Data(NString::kEncodingUTF8)}}));
            entries.push_back(path.release());
        }
        if (!entries.empty())
            require(paths.InsertObjectsIntoKey("WorkingPaths", entries));

        NXML options;
        require(options.Create("ProcessingOptions") == 0);
        for (int i = 0; i < CRipSettings::kOptionCount; ++i)
            require(options.SetValueForKey(std::string("ProcessingOptions.") + kOptionOrder[i],
                                           settings.GetOption(i) ? "yes" : "no"));
        char field[CRipSettings::kMultichannelSpaceSize];
        settings.GetOutputFormat(field, sizeof field);
        require(options.SetValueForKey("ProcessingOptions.OutputFormat", std::string(field)));
        if (settings.GetOutputCompressionType(field, sizeof field) && field[0])
            require(options.SetValueForKey("ProcessingOptions.OutputCompressionType", std::string(field)));
        if (settings.GetOutputMultichannelSpace(field, sizeof field) && field[0])
            require(options.SetValueForKey("ProcessingOptions.OutputMultichannelSpace", std::string(field)));

        NXML job;
        require(job.Create("JobSettings") == 0);
        require(job.SetObjectForKey("JobSettings.WorkingPaths", paths));
        require(job.SetObjectForKey("JobSettings.ProcessingOptions", options));
        require(document.SetObjectForKey("PrintScheme.JobSettings", job));
        return 0;
    } catch (...) {
        return kFailure;
    }
}

int16_t UXmlRipSettings::SaveSetting(const CRipSettings& settings, NFile& file)
{
    try {
        NXML document;
        const int16_t result = SaveSetting(settings, document, nullptr);
        if (result)
            return result;
        try {
            document.SaveToFile(utf8Path(file));
        } catch (...) {
            return kFileError;
        }
        return 0;
    } catch (...) {
        return kFailure;
    }
}

int16_t UXmlRipSettings::SaveSettings(const TRipSettingsList& list, NFile& file)
{
    try {
        NXML document;
        require(document.Create("HostSettings") == 0);
        NDataContainerArray schemes;
        int16_t result = 0;
        for (const auto& settings : list) {
            auto scheme = std::make_unique<NXML>();
            result = SaveSetting(*settings, *scheme, nullptr);
            if (result == 0)
                schemes.push_back(scheme.release());
        }
        if (!schemes.empty())
            require(document.InsertObjectsIntoKey("HostSettings", schemes));
        if (SaveUserDocument(document, utf8Path(file)))
            return kFileError;
        return result;
    } catch (...) {
        return kFailure;
    }
}

int16_t UXmlRipSettings::SaveUserDocument(NXML& document, const std::string& path)
{
    try {
        std::string text = document.GetAsString(NXML::kPrettyPrint | NXML::kXMLDeclaration);
        if (text.empty())
            return kFileError;
        const int error = qelfolders::SaveFile(path, [&](int fd) {
            return withoutOthersWrite(fd) && qelfolders::WriteAll(fd, text.data(), text.size());
        });
        return error ? kFileError : 0;
    } catch (...) {
        return kFileError;
    }
}
