// Job tickets arrive from outside: any bytes that load as XML become a job
// element (and a working-paths list) that must answer every look-up, take
// messages, refactor and replace its variables without failing, with the
// replacement staying within its limits however the values refer to
// themselves.
#include "FuzzSupport.h"
#include "NRipBaseObject.h"
#include "NRipWorkingPaths.h"
#include "NXML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers a variable with the element's attribute of that name, so values may
// hold references to themselves and to each other.
class TAttributeProvider : public NRipBaseObject {
public:
    explicit TAttributeProvider(NDataContainer* xml) : NRipBaseObject("Variables", xml, nullptr) {}
    // Turns a successful look-up into 0 and a miss into 1. The two unnamed arguments have no
    // effect on the answer, so a value that refers to its own name gets the same text back each
    // time it is asked for.
    int32_t ReplaceValue(const std::string& name, NString& value, int32_t, uint64_t) override
    {
        return AttributeForKey(name, value, 0) ? 0 : 1;
    }
};

// Runs each typed look-up on the element, its parent and its children, and drops the results: a
// miss is as good as a hit, as long as the call returns.
void lookUps(NRipBaseObject& element, const std::string& key)
{
    // The outputs are declared inside the loop, so no index sees a value left by the one before.
    for (int32_t index : {0, 1, 2}) {
        NString text;
        double d = 0;
        float f = 0;
        int32_t i = 0;
        bool b = false;
        element.AttributeForKey(key, text, index);
        element.AttributeForKey(key, &d, index);
        element.AttributeForKey(key, &f, index);
        element.AttributeForKey(key, &i, index);
        element.AttributeForKey(key, &b, index);
        element.ParentAttributeForKey(key, &b, index);
        element.ChildAttributeForKey(key, &i, index);
        element.ValueForKey(key, text, index);
        element.ValueForKey(key, &d, index);
        element.ParentValueForKey(key, &f, index);
        element.ChildValueForKey(key, &i, index);
    }
    std::string part, rest;
    int32_t n = 0;
    NRipBaseObject::DecomposeKey(key, part, rest, n);
}

void queries(NRipBaseObject& e)
{
    e.OutputResolutionX();
    e.OutputResolutionY();
    e.OutputSpace();
    e.OutputBPC();
    e.OutputChannels();
    e.OutputProfileEngine();
    e.OutputProfileIntent();
    e.OutputProfileBPC();
    e.OutputProfileGamutchk();
    e.OutputFileName();
    e.OutputCompressionValue();
    e.OutputCollateCopies();
    e.OutputSplit();
    e.OutputRipCMMSchema();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    NXML xml;
    if (!xml.SetAsString(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const std::string root = xml.GetMainKey();

    NRipBaseObject job("Job", nullptr);
    // The parent job is declared first and so outlives the element that points to it; it gives the
    // parent look-ups an object to go to.
    NRipBaseObject element(root, &xml, &job);
    std::unique_ptr<NDataContainer> loaded(element.GetData(0));
    if (!loaded)
        std::abort();

    std::vector<std::string> keys = {root, "value", "Output.Split", root + ".x", "a@1.b"};
    if (NDataContainerAttributesList* attributes = xml.GetMainAttributesPtr())
        for (const auto& attribute : *attributes)
            keys.push_back(attribute.name);
    element.SendMessage("", "value", "before");
    for (const std::string& key : keys)
        lookUps(element, key);
    if (element.Refactor(0, nullptr) != 0)
        std::abort();
    // The second round runs on the refactored element, and each key after the first also meets the
    // messages sent for the earlier ones.
    for (const std::string& key : keys) {
        lookUps(element, key);
        element.SendMessage("", key, "message");
    }
    queries(element);

    TAttributeProvider provider(&xml);
    std::string text = xml.GetAsString(0);
    // The limit matters for values that refer to themselves: one holding two references to itself
    // doubles with every expansion, giving 1024 after ten. The text must still end within
    // kMaxReplacedText, and the result must be -1, 0 or 1.
    const int32_t result = provider.ReplaceStringVariables(text, -1, 0, true);
    if (result < -1 || result > 1 || text.size() > NRipBaseObject::kMaxReplacedText)
        std::abort();
    provider.ReplaceContainerVariables(loaded.get(), -1, 0);

    NRipWorkingPaths paths(&xml, NPath("/nonexistent/"), nullptr);
    paths.Refactor(0, nullptr);
    std::unique_ptr<NDataContainer> saved(paths.GetData(1));
    // The paths are saved before the list is emptied, so the look-up that follows runs on the
    // emptied list.
    paths.Empty(0);
    NRipWorkingPath* path = nullptr;
    paths.GetNextPath(NString("$ProfilesFolder"), &path, -2);
    return 0;
}
