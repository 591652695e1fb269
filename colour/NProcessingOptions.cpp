/*
 * Keeps named text options in an ordered dictionary beside the XML element they came from. Loading
 * moves the children that can be options out of the element into `_options`, while attributes and
 * other children stay behind in `_data`. Saving does the reverse: it copies `_data` and puts the
 * options after what is there. The two members thus share one document between them, so copying
 * takes both, while comparison, `Empty` and the checksum look at the options alone.
 */
#include "NProcessingOptions.h"
#include "ULogFailure.h"

#include <Poco/TextIterator.h>
#include <Poco/UTF8Encoding.h>

#include <memory>
#include <vector>

NIMPLEMENT_DYNAMIC(NProcessingOptions, NColorBaseXML)

namespace {

struct TRange {
    int first;
    int last;
};

// The characters that may begin an XML name, less ":".
constexpr TRange kNameStart[] = {
    {'A', 'Z'},       {'_', '_'},       {'a', 'z'},       {0xC0, 0xD6},     {0xD8, 0xF6},
    {0xF8, 0x2FF},    {0x370, 0x37D},   {0x37F, 0x1FFF},  {0x200C, 0x200D}, {0x2070, 0x218F},
    {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF},
};

// The further characters that may follow, less ".".
constexpr TRange kNameRest[] = {
    {'-', '-'}, {'0', '9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040},
};

template <size_t N> bool inRanges(int c, const TRange (&ranges)[N])
{
    for (const TRange& r : ranges)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}

} // namespace

NProcessingOptions::NProcessingOptions()
{
    _init();
}

NProcessingOptions::NProcessingOptions(NXML& element) : NColorBaseXML(element)
{
    _init();
    // `_load` gets the object's own `_data` here, so the base `_load` must cope with source and
    // target being one element.
    _load(_data);
}

NProcessingOptions::NProcessingOptions(const char* text, unsigned length) : NColorBaseXML(text, length)
{
    _init();
    _load(_data);
}

// The base is default-constructed because `_copy` brings over the base part together with the
// options.
NProcessingOptions::NProcessingOptions(const NProcessingOptions& other) : NColorBaseXML()
{
    _init();
    _copy(other);
}

NProcessingOptions::~NProcessingOptions()
{
    _dispose();
}

NProcessingOptions& NProcessingOptions::operator=(const NProcessingOptions& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NProcessingOptions::operator==(const NProcessingOptions& other) const
{
    return _comp(other);
}

bool NProcessingOptions::operator!=(const NProcessingOptions& other) const
{
    return !_comp(other);
}

std::string NProcessingOptions::MainKey() const
{
    return "ProcessingOptions";
}

NXML NProcessingOptions::Data()
{
    NXML output;
    _save(output);
    return output;
}

int32_t NProcessingOptions::SetData(NXML& element)
{
    return _load(element);
}

bool NProcessingOptions::Empty() const
{
    return _options.Empty();
}

// The result depends on the order of the options, whereas `operator==` does not.
void NProcessingOptions::UpdateChecksum(NChecksum* checksum)
{
    if (!checksum)
        return;
    std::string name;
    NString value;
    for (int i = 0; _options.ObjectForIndex(i, name, value); ++i) {
        checksum->Update(name);
        checksum->Update(value.Data(NString::kEncodingUTF8));
    }
}

bool NProcessingOptions::SetValueForKey(const std::string& name, const NString& value)
{
    return IsOptionName(name) && _options.SetObjectForKey(name, value);
}

bool NProcessingOptions::SetValueForKey(const std::string& name, bool value)
{
    return SetValueForKey(name, NString(value ? "yes" : "no"));
}

bool NProcessingOptions::ValueForKey(const std::string& name, NString& value) const
{
    return _options.ObjectForKey(name, value);
}

// A null `value` turns the call into a test of whether the option exists.
bool NProcessingOptions::ValueForKey(const std::string& name, bool* value) const
{
    NString text;
    if (!_options.ObjectForKey(name, text))
        return false;
    if (value)
        *value = BoolFromText(text.Data(NString::kEncodingUTF8));
    return true;
}

// Attributes and children left in `_data` are not touched and are still saved.
void NProcessingOptions::Clear()
{
    _options.Clear();
}

// Decodes the name as UTF-8 and checks it one code point at a time. "a-1" passes; "2up" fails
// because a digit is only in kNameRest, and "a.b" fails because "." is in neither table.
bool NProcessingOptions::IsOptionName(const std::string& name)
{
    if (name.empty())
        return false;
    Poco::UTF8Encoding utf8;
    Poco::TextIterator it(name, utf8);
    const Poco::TextIterator end(name);
    for (bool first = true; it != end; ++it, first = false) {
        // Poco gives -1 for bytes that are not valid UTF-8, and such a name is refused.
        const int c = *it;
        if (c < 0 || !(inRanges(c, kNameStart) || (!first && inRanges(c, kNameRest))))
            return false;
    }
    return true;
}

void NProcessingOptions::_init() {}

void NProcessingOptions::_dispose() {}

void NProcessingOptions::_copy(const NProcessingOptions& other)
{
    NColorBaseXML::_copy(other);
    _options = other._options;
}

bool NProcessingOptions::_comp(const NProcessingOptions& other) const
{
    return _options == other._options;
}

int32_t NProcessingOptions::_load(NXML& element)
{
    try {
        const int32_t result = NColorBaseXML::_load(element);
        // The options held so far survive a failed base load, as they are cleared only after it
        // has succeeded.
        if (result != 0)
            return result;
        _options.Clear();
        NDataContainerArray children;
        if (!_hasDocument(_data) || !_data.GetObjectsForKey(MainKey(), children))
            return 0;
        // Children named Foo and then foo end as one option, Foo, with the later value, and both
        // names are listed here. Removal waits until the loop is over, so that the pointers in
        // `children` are not used after the element has changed.
        std::vector<std::string> read;
        for (NDataContainer* child : children) {
            if (!child)
                continue;
            const std::string name = child->GetMainKey();
            // The document is UTF-8; its text is read as such, so that a value
            // comes back from a save as it was.
            const NString value(child->GetMainValue(), NString::kEncodingUTF8);
            // A child that cannot be written back as an option stays in the
            // element as it is.
            if (SetValueForKey(name, value))
                read.push_back(name);
        }
        if (!read.empty())
            _data.RemoveObjectForKey(MainKey(), read);
        return 0;
    } catch (...) {
        return -1;
    }
}

void NProcessingOptions::_save(NXML& output)
{
    try {
        _assign(output, _data);
        if (!_hasDocument(output))
            output.Create(MainKey());
        NDataContainerArray items;
        std::string name;
        NString value;
        for (int i = 0; _options.ObjectForIndex(i, name, value); ++i) {
            auto item = std::make_unique<NXML>();
            if (item->Create(name) != 0 || !item->SetValueForKey(name, value.Data(NString::kEncodingUTF8)))
                return;
            // Released only once the array has the pointer: if push_back throws, the unique_ptr
            // still frees the item.
            items.push_back(item.get());
            item.release();
        }
        output.InsertObjectsIntoKey(MainKey(), items);
    } catch (const std::exception& e) {
        ULogFailure("processing options element saved in part", e);
    }
}
