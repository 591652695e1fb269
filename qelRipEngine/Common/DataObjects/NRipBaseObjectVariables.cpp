// Variable replacement of the job elements: "${name}" references, nested
// names, the provider hook and the pass over an element's refactored copy.
#include "NRipBaseObject.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NRipBasePtr.h"
#include "NRipErrorBoundary.h"
#include "NRipVariableProvider.h"
#include "NXML.h"

#include <sstream>

namespace {

constexpr const char* kPrefix = "${";
constexpr char kSuffix = '}';

// The container's XML text; false when it does not write.
bool serialise(NDataContainer& container, std::string& text)
{
    std::ostringstream out;
    if (!container.SaveToStream(out, static_cast<uint64_t>(-1)))
        return false;
    text = out.str();
    return true;
}

bool reload(NDataContainer& container, const std::string& text)
{
    std::istringstream in(text);
    return container.LoadFromStream(in);
}

// Raised inside one replacement when a limit is reached.
struct TLimitReached {};

// The place of the "}" that ends the reference whose "${" is at `at`, past
// the references nested in its name; npos when the text ends first. Names
// nested beyond the limit end the replacement.
size_t closingOf(const std::string& text, size_t at)
{
    size_t open = 0;
    for (size_t i = at; i < text.size(); ++i) {
        if (text.compare(i, 2, kPrefix) == 0) {
            if (++open > NRipBaseObject::kMaxNesting)
                throw TLimitReached();
            ++i;
        } else if (text[i] == kSuffix && --open == 0) {
            return i;
        }
    }
    return std::string::npos;
}

} // namespace

struct NRipBaseObject::TReplaceBudget {
    size_t steps = 0; // nested names tried or put in
    size_t moved = 0; // bytes copied or moved while nested names are read
};

bool NRipBaseObject::NeedStringReplace(const std::string& text)
{
    return text.find(kPrefix) != std::string::npos;
}

bool NRipBaseObject::NeedContainerReplace(NDataContainer* container)
{
    if (!container)
        return false;
    return HandledOr<bool>(false, [&]() -> bool {
        std::string text;
        return serialise(*container, text) && NeedStringReplace(text);
    });
}

int32_t NRipBaseObject::ReplaceValue(const std::string&, NString& value, int32_t, uint64_t)
{
    value.Assign(std::string(), NString::kEncodingUTF8);
    return 0;
}

int32_t NRipBaseObject::ReplaceStringVariables(std::string& text, int32_t index, uint64_t flags, bool encode)
{
    TReplaceBudget budget;
    try {
        return HandledOr<int32_t>(
            -1, [&]() -> int32_t { return _replaceStringVariables(text, index, flags, encode, budget, 0); });
    } catch (const TLimitReached&) {
        NErrorHandler::handle(QelRuntimeException("Too many variable replacements in one text"));
        return -1;
    }
}

int32_t NRipBaseObject::_replaceStringVariables(std::string& text, int32_t index, uint64_t flags, bool encode,
                                                TReplaceBudget& budget, size_t depth)
{
    // Every nested name read counts as one step.
    if (depth > kMaxNesting || (depth > 0 && ++budget.steps > kMaxNestedSteps))
        throw TLimitReached();
    size_t p = text.find(kPrefix);
    if (p == std::string::npos)
        return 0;

    // Resolved variables go to `out` with the text before them, so the text
    // is never moved for them; text[0, done) has been handed over.
    std::string out;
    size_t done = 0;
    auto finish = [&]() {
        if (done == 0)
            return;
        out.append(text, done, std::string::npos);
        text.swap(out);
    };
    auto spend = [&](size_t bytes) {
        budget.moved += bytes;
        if (budget.moved > kMaxNestedWork)
            throw TLimitReached();
    };

    int32_t result = 0;
    bool nested = false;
    bool unterminated = false;
    try {
        while (p != std::string::npos) {
            const size_t nameStart = p + 2;
            size_t end = closingOf(text, p);
            if (end == std::string::npos) {
                // No end of its own: the prefix is text, the references inside
                // it are still replaced, and the whole answers failure.
                unterminated = true;
                p = text.find(kPrefix, nameStart);
                continue;
            }
            // The references inside the name are replaced first, innermost
            // first (each piece resolves its own before itself); a piece that
            // does not resolve stays as it stands.
            for (size_t k = text.find(kPrefix, nameStart); k != std::string::npos && k < end;) {
                const size_t close = closingOf(text, k);
                std::string piece = text.substr(k, close - k + 1);
                spend(piece.size());
                if (_replaceStringVariables(piece, index, flags, false, budget, depth + 1) != 0) {
                    k = text.find(kPrefix, close + 1);
                    continue;
                }
                if (encode)
                    piece = NXML::xmlEncodeChars(piece);
                if (++budget.steps > kMaxNestedSteps ||
                    out.size() + text.size() - done - (close - k + 1) + piece.size() > kMaxReplacedText)
                    throw TLimitReached();
                spend(text.size() - k);
                text.replace(k, close - k + 1, piece);
                end = end - (close - k + 1) + piece.size();
                nested = true;
                // The inserted text is not read again as part of the name.
                k = text.find(kPrefix, k + piece.size());
            }
            const std::string name = text.substr(nameStart, end - nameStart);
            NString value;
            const int32_t answer = ReplaceValue(name, value, index, flags);
            // A name that does not resolve stays whole, with what was replaced
            // inside it; the next reference is looked for after it.
            size_t next = end + 1;
            if (answer == 0) {
                std::string bytes = value.Data(NString::kEncodingUTF8);
                if (encode)
                    bytes = NXML::xmlEncodeChars(bytes);
                if (out.size() + (p - done) + bytes.size() + (text.size() - end - 1) > kMaxReplacedText)
                    throw TLimitReached();
                out.append(text, done, p - done);
                out += bytes;
                done = end + 1;
                result = 0;
                // Resume after the value: what a provider answers is never
                // expanded again, so a value that holds its own reference ends.
                next = done;
            } else {
                result = nested ? 0 : answer;
            }
            p = text.find(kPrefix, next);
        }
    } catch (...) {
        finish(); // what was replaced so far stays
        throw;
    }
    finish();
    return unterminated ? -1 : result;
}

int32_t NRipBaseObject::ReplaceContainerVariables(NDataContainer* container, int32_t index, uint64_t flags)
{
    if (!container)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        std::string text;
        if (!serialise(*container, text))
            return 0;
        const int32_t result = ReplaceStringVariables(text, index, flags, true);
        if (result == 0 && !reload(*container, text))
            return -1;
        return result;
    });
}

int32_t NRipBaseObject::_replaceProvidedVariables(NRipBasePtrArray* providers, bool failOnLast)
{
    return _replaceProvidedVariables(providers, [failOnLast](NBaseObject&, bool last) {
        return failOnLast && last ? kReplaceFailIfUnknown : uint64_t(0);
    });
}

int32_t NRipBaseObject::_replaceProvidedVariables(NRipBasePtrArray* providers, const TProviderFlags& flagsOf)
{
    if (!providers)
        return 0;
    // An empty element holds no reference to replace.
    if (_unmade(kRefactored))
        return 0;
    NDataContainer* copy = _getById(kRefactored);
    if (!copy)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        std::string text;
        if (!serialise(*copy, text) || !NeedStringReplace(text))
            return 0;
        _askProviders(*providers, text, flagsOf);
        return reload(*copy, text) ? 0 : -1;
    });
}

void NRipBaseObject::_askProviders(NRipBasePtrArray& providers, std::string& text, const TProviderFlags& flagsOf)
{
    size_t position = 0;
    for (NRipBasePtr* entry : providers) {
        ++position;
        NBaseObject* element = entry ? entry->Ptr() : nullptr;
        if (!element || !element->IsKindOf(NRipVariableProvider::GetThisClass()))
            continue;
        const uint64_t f = flagsOf(*element, position == providers.size());
        // An unresolved name stays for the next provider; failures were reported.
        static_cast<NRipVariableProvider*>(element)->ReplaceStringVariables(text, -1, f, true);
    }
}
