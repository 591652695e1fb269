#include "UDataContainer.h"

#include "NFile.h"
#include "NFileStream.h"
#include "QelSafeSave.h"

#include <vector>

int16_t UDataContainer::SaveToFile(CDataContainer& container, const char* path, uint32_t, uint32_t)
{
    std::vector<char> buffer(container.GetStreamSize());
    const int16_t saved = container.SaveToStream(buffer.data());
    if (saved != 0)
        return saved;
    return qelfolders::SaveFile(path, buffer.data(), buffer.size()) == 0 ? 0 : -1;
}

int16_t UDataContainer::LoadFromFile(CDataContainer& container, const char* path)
{
    NFileStream stream;
    if (stream.Open(NFile(NString::RemoveBOMEncoding(path), NString::kEncodingUTF8),
                    NFileStream::kReadBinary) != 0)
        return -1;
    const int32_t length = stream.GetEof();
    if (length <= 0)
        return 0;
    std::vector<char> buffer(static_cast<size_t>(length));
    int32_t got = 0;
    while (got < length) {
        const int32_t n = stream.Read(buffer.data() + got, length - got);
        if (n <= 0)
            break;
        got += n;
    }
    stream.Close();
    return container.LoadFromStream(buffer.data(), got);
}
