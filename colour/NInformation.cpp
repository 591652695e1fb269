#include "NInformation.h"
#include "ULogFailure.h"

#include <memory>

NIMPLEMENT_DYNAMIC(NInformation, NColorBaseXML)

namespace {

// The position of the "]" that ends the item opened at `open`: the first one
// after it that is followed by "[" or by the end of the text; npos if none.
size_t itemEnd(const std::string& text, size_t open)
{
    for (size_t close = text.find(']', open + 1); close != std::string::npos;
         close = text.find(']', close + 1))
        if (close + 1 == text.size() || text[close + 1] == '[')
            return close;
    return std::string::npos;
}

} // namespace

NInformation::NInformation()
{
    _init();
}

NInformation::NInformation(NXML& element) : NColorBaseXML(element)
{
    _init();
    _load(_data);
}

NInformation::NInformation(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
    _load(_data);
}

NInformation::NInformation(const NInformation& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NInformation::~NInformation()
{
    _dispose();
}

NInformation& NInformation::operator=(const NInformation& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NInformation::operator==(const NInformation& other) const
{
    return _comp(other);
}

bool NInformation::operator!=(const NInformation& other) const
{
    return !_comp(other);
}

std::string NInformation::MainKey() const
{
    return "Information";
}

NXML NInformation::Data()
{
    NXML output;
    _save(output);
    return output;
}

int32_t NInformation::SetData(NXML& element)
{
    return _load(element);
}

bool NInformation::Empty() const
{
    return _entries.Empty();
}

bool NInformation::SetValueForKey(const std::string& key, const NString& value, int type)
{
    try {
        if (key.find_first_of("|[]") != std::string::npos ||
            value.Data(NString::kEncodingUTF8).find("][") != std::string::npos)
            return false;
        return _entries.SetObjectForKey(key, TInfoEle(value, type));
    } catch (...) {
        return false;
    }
}

bool NInformation::ValueForKey(const std::string& key, NString& value, int* type) const
{
    TInfoEle entry;
    if (!_entries.ObjectForKey(key, entry))
        return false;
    value = entry.value;
    if (type)
        *type = entry.type;
    return true;
}

bool NInformation::ValueForIndex(int index, std::string& key, NString& value, int* type) const
{
    TInfoEle entry;
    std::string name;
    if (!_entries.ObjectForIndex(index, name, entry))
        return false;
    key.swap(name);
    value = entry.value;
    if (type)
        *type = entry.type;
    return true;
}

void NInformation::_init() {}

void NInformation::_dispose() {}

void NInformation::_copy(const NInformation& other)
{
    NColorBaseXML::_copy(other);
    _entries = other._entries;
    _cleared = other._cleared;
}

bool NInformation::_comp(const NInformation& other) const
{
    return _entries == other._entries;
}

int32_t NInformation::_load(NXML& element)
{
    try {
        const int32_t result = NColorBaseXML::_load(element);
        if (result != 0)
            return result;
        _entries.Clear();
        _cleared = false;
        std::string text = element.GetMainValue();
        while (!text.empty()) {
            const size_t open = text.find('[');
            const size_t close = open == std::string::npos ? open : itemEnd(text, open);
            if (close == std::string::npos)
                break;
            const std::string item = text.substr(open + 1, close - open - 1);
            const size_t bar = item.find('|');
            if (bar != std::string::npos) {
                const std::string rest = item.substr(bar + 1);
                const size_t second = rest.find('|');
                const std::string type = second == std::string::npos ? std::string() : rest.substr(0, second);
                const std::string value = second == std::string::npos ? rest : rest.substr(second + 1);
                const int32_t tag = type.empty() ? TInfoEle::kDefaultType
                                                 : (NString(type, NString::kEncodingUTF8).IntValue() & 0xFF);
                // What was read comes back from a save as it was: no check needed.
                // The key is held as UTF-8, so the system's own text of it finds it.
                _entries.SetObjectForKey(NString(item.substr(0, bar), NString::kEncodingUTF8).DataBOM(),
                                         TInfoEle(NString(value, NString::kEncodingUTF8), tag));
            }
            text.erase(open, close - open + 1);
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

void NInformation::_save(NXML& output)
{
    try {
        _assign(output, _data);
        if (!_hasDocument(output))
            output.Create(MainKey());
        std::string text;
        NString key;
        TInfoEle entry;
        for (int i = 0; _entries.ObjectForIndex(i, key, entry); ++i)
            text += "[" + key.Data(NString::kEncodingUTF8) + "|" + NString::StringWithInt(entry.type) + "|" +
                    entry.value.Data(NString::kEncodingUTF8) + "]";
        // Without entries the text is left as it was read (it may hold items
        // this reader skipped), unless the entries were cleared on purpose.
        if (text.empty() && !_cleared)
            return;
        _setTextForKey(output, MainKey(), text, false);
    } catch (const std::exception& e) {
        ULogFailure("information entries not saved", e);
    }
}
