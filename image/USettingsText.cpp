#include "USettingsText.h"

#include "CDataContainer.h"

#include <cstring>
#include <string>

namespace USettingsText {

int64_t ReadNumber(const char* text)
{
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    // The last 18 characters at most: any 18 digits fit a 64-bit value, 19
    // may not.
    constexpr int64_t kLastPower = INT64_C(100000000000000000);
    int64_t value = 0, power = 1;
    for (size_t i = length; i-- > 0;) {
        if (text[i] >= '0' && text[i] <= '9')
            value += (text[i] - '0') * power;
        if (power == kLastPower)
            break;
        power *= 10;
    }
    return length && text[0] == '-' ? -value : value;
}

int16_t AddNumber(CDataContainer& container, uint32_t tag, const char* name, int64_t value)
{
    const std::string text = std::to_string(value);
    return container.AddItem(tag, 0, name, text.c_str(), int32_t(text.size() + 1), nullptr);
}

int16_t AddName(CDataContainer& container, uint32_t tag, const char* name, const NString& value)
{
    const std::string bytes = value.DataBOM();
    return container.AddItem(tag, 0, name, bytes.c_str(), int32_t(bytes.size() + 1), nullptr);
}

void WriteNameField(char* field, size_t size, const NString& value)
{
    std::memset(field, 0, size);
    const std::string& bytes = value.DataBOM();
    if (bytes.size() < size)
        std::memcpy(field, bytes.data(), bytes.size());
}

bool ReadItem(CDataContainer& container, uint32_t tag, char (&buffer)[257], int32_t& size)
{
    std::memset(buffer, 0, sizeof buffer);
    size = 256;
    return container.GetItemIndexed(tag, 0, 1, buffer, &size) == 0;
}

} // namespace USettingsText
