// The default text font and the conversion of an image file into another
// format, both written into this user's private temporary folder.

#include "NRipUtils.h"

#include "NChecksum.h"
#include "NErrorHandler.h"
#include "NFile.h"
#include "QelBundle.h"
#include "QelRipEngineExceptions.h"
#include "QelSaveToFile.h"
#include "QelVImage.h"
#include "QelVips.h"

#include <string>

namespace {
constexpr int32_t kUTF8 = NString::kEncodingUTF8;
}

NPath NRipUtils::_getDefaultFontPath()
{
    const NPath target(NPath::Temp(), "qreFont.ttf");
    if (NFile(target).Exists())
        return target;
    const auto found = qelbundle::findLoadedResource("HelveticaLight", "ttf");
    if (!found)
        return NPath();
    try {
        NFile(NPath(found->string(), kUTF8)).CopyTo(target);
    } catch (const NException& exc) {
        // The answer stays the path: its callers test the file for existence.
        NErrorHandler::handle(exc);
    }
    return target;
}

namespace {

bool Exists(const NPath& path)
{
    return NFile(path).Exists();
}

} // namespace

NPath NRipUtils::_convertTo(const NPath& file, const NString& format, const NString& loadOptions,
                            const NString& saveOptions)
{
    NPath target;
    try {
        std::string word = format.Data(kUTF8);
        if (word == "vips")
            word = "v";
        if (!QelVips::IsSupportedWriteEncoder(word))
            throw QelImageFormatNotSupportedException(word, QelImageFormatNotSupportedException::eCode);

        const int64_t stamp = NFile(file).GetLastModified().UtcTime();
        const std::string key = file.GetFileName().Data(kUTF8) + "+" + std::to_string(stamp) +
                                loadOptions.Data(kUTF8) + saveOptions.Data(kUTF8);
        NChecksum crc;
        crc.Update(key);
        const std::string sum = std::to_string(int32_t(crc.Checksum()));

        const NPath temp = NPath::Temp();
        const std::string base = file.GetBaseName().Data(kUTF8);
        target = NPath(temp, base + "_" + sum + "." + word);
        for (uint64_t i = 0; Exists(target); ++i)
            target = NPath(temp, base + "_" + std::to_string(i) + "_" + sum + "." + word);

        // The UTF-8 path and the options go to the engine apart, so that a
        // path with ':' or brackets is read as the file it names.
        const std::string source = file.Data(kUTF8);
        QelVImage image(source.c_str(), loadOptions.Data(kUTF8).c_str(), "r");
        std::string destination = target.Data(kUTF8);
        if (!saveOptions.Empty())
            destination += "[" + saveOptions.Data(kUTF8) + "]";
        if (qelvips::SaveToFile(image.image(), destination.c_str()))
            vips::verror();
    } catch (const vips::VError& exc) {
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
    } catch (const QelImageFormatNotSupportedException& exc) {
        NErrorHandler::handle(exc);
        return NPath();
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
    }
    return target;
}
