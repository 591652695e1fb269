// Path texts as documents and settings files carry them: the input is two
// texts separated by the first line feed, read as paths in Mac Roman and in
// UTF-8. Poco::Path may refuse a text with its own exception; anything else
// escaping, or a sanitizer report, is a fault.
#include "NPath.h"

#include <Poco/Exception.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace {

void attempt(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const Poco::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string first = input.substr(0, split);
    const std::string second = split == std::string::npos ? std::string() : input.substr(split + 1);
    for (int32_t tag : {NString::kEncodingMacRoman, NString::kEncodingUTF8}) {
        const NPath a(first, tag);
        const NPath b(second, tag);
        attempt([&] { NPath(a).MakeDirectory().MakeFile(); });
        attempt([&] { NPath(a).Append(b); });
        attempt([&] { NPath(a).Resolve(b); });
        attempt([&] { a.ParentOf(b); });
        attempt([&] { a.Relative(b); });
        attempt([&] { NPath(a).ValidateFileName(); });
        attempt([&] { NPath(a).ConvertStyle(NPath::kStyleWindows); });
        attempt([&] { a.ToString(NPath::kStyleVMS); });
        attempt([&] {
            for (int32_t i = 0; i <= a.Depth(); ++i)
                a[i];
            a.GetBaseName();
            a.GetExtension();
            a.GetDevice();
            a.Parent();
        });
        attempt([&] { NPath(a).ResolveAlias(); });
    }
    return 0;
}
