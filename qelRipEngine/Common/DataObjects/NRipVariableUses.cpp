#include "NRipVariableUses.h"

#include "NRipTicketElements.h"
#include "NRipUnresolvedValues.h"
#include "QelXMLParser.h"

#include <Poco/Exception.h>
#include <Poco/SAX/DefaultHandler.h>
#include <Poco/SAX/Locator.h>
#include <Poco/String.h>

#include <strings.h>

namespace {

bool same(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

// Whether the element has the attribute `name` (compared as the look-ups
// do), its value in `value`.
bool attributeOf(const Poco::XML::Attributes& attributes, const char* name, std::string& value)
{
    for (int i = 0; i < attributes.getLength(); ++i)
        if (same(attributes.getQName(i), name)) {
            value = attributes.getValue(i);
            return true;
        }
    return false;
}

// The variable a use in a URL takes, as the job resolves it; null when the
// job defines none (or twice), or the use names content inside one
// ("name.path").
const TTicketVariable* variableUsed(const TTicketVariables& variables, const std::string& used,
                                    const std::string& sourceSet)
{
    const std::string name = Poco::toLower(used.substr(2, used.size() - 3));
    if (name.find('.') != std::string::npos)
        return nullptr;
    const auto find = [&variables](const std::string& set,
                                   const std::string& variable) -> const TTicketVariable* {
        const auto found = variables.find({set, variable});
        return found == variables.end() || found->second.twice ? nullptr : &found->second;
    };
    if (const size_t at = name.find('@'); at != std::string::npos)
        return find(Poco::toLower(Poco::trim(name.substr(at + 1))), name.substr(0, at));
    if (variables.count({std::string(), name}))
        return find(std::string(), name);
    return sourceSet.empty() ? nullptr : find(sourceSet, name);
}

// The variables of a print scheme's JobSettings (PrintScheme, JobSettings,
// Variables, Variable; or Variables, Set, Variable), each replacing what
// the job held of its name, and its Variables whose value is their text.
class TSchemeVariablesReader : public Poco::XML::DefaultHandler {
public:
    TSchemeVariablesReader(const std::string& file, TTicketVariables& variables,
                           std::vector<TTicketMistake>& warnings)
        : _file(file), _variables(variables), _warnings(warnings)
    {
    }

    void setDocumentLocator(const Poco::XML::Locator* locator) override { _locator = locator; }

    void startElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                      const Poco::XML::XMLString& name, const Poco::XML::Attributes& attributes) override
    {
        _open.push_back(name);
        _text.clear();
        const size_t depth = _open.size();
        if (depth == 2 && same(name, "JobSettings") && same(_open[0], "PrintScheme"))
            _inSettings = true;
        if (!_inSettings || depth < 3 || !same(_open[2], "Variables"))
            return;
        if (depth == 4 && same(name, "Set")) {
            std::string id;
            attributeOf(attributes, "Id", id);
            _set = Poco::toLower(Poco::trim(id));
        }
        const bool own = depth == 4 && same(name, "Variable");
        const bool ofSet = depth == 5 && same(name, "Variable") && same(_open[3], "Set");
        if (!own && !ofSet)
            return;
        const std::string set = own ? std::string() : _set;
        std::string value;
        if (!attributeOf(attributes, "value", value)) {
            attributeOf(attributes, "name", _textName);
            _textLine = line();
            _textDepth = depth;
            return;
        }
        // A later definition of a name replaces an earlier one, as the
        // scheme's merge changes the job's variable of that name each time.
        std::string variable;
        attributeOf(attributes, "name", variable);
        _variables[{set, Poco::toLower(variable)}] = TTicketVariable{value, line(), false, _file};
    }

    void characters(const Poco::XML::XMLChar ch[], int start, int length) override
    {
        if (_textDepth == _open.size() && _text.size() < 4096)
            _text.append(ch + start, size_t(length));
    }

    void endElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                    const Poco::XML::XMLString&) override
    {
        if (_textDepth != 0 && _textDepth == _open.size()) {
            const std::string text = Poco::trim(_text);
            if (!text.empty())
                _warnings.push_back({_textLine, VariableTextWarning(_textName, text), false});
            _textDepth = 0;
        }
        if (_open.size() == 2)
            _inSettings = false;
        if (!_open.empty())
            _open.pop_back();
    }

private:
    int line() const { return _locator ? _locator->getLineNumber() : 0; }

    const std::string& _file;
    TTicketVariables& _variables;
    std::vector<TTicketMistake>& _warnings;
    const Poco::XML::Locator* _locator = nullptr;
    std::vector<std::string> _open; // the root first
    bool _inSettings = false;
    std::string _set; // the Set being read, its Id in lower case
    // The Variable without a value attribute being read: its name, line,
    // depth (0: none) and text.
    std::string _textName, _text;
    int _textLine = 0;
    size_t _textDepth = 0;
};

} // namespace

void DefineTicketVariable(TTicketVariables& variables, const std::string& set,
                          const Poco::XML::Attributes& attributes, int line, const std::string& file)
{
    std::string value, name;
    if (!attributeOf(attributes, "value", value))
        return; // warned of for its text, if it has any
    attributeOf(attributes, "name", name);
    const auto [at, fresh] = variables.emplace(std::make_pair(set, Poco::toLower(name)),
                                               TTicketVariable{value, line, false, file});
    if (!fresh)
        at->second.twice = true;
}

std::string VariableTextWarning(const std::string& name, const std::string& text)
{
    return "the Variable " + name + " holds \"" + text + "\" as its text, which the job does not read, so " +
           name + " is empty; a variable's value is its value attribute (<Variable name=\"" + name +
           "\" value=\"" + text + "\"/>)";
}

std::vector<TTicketMistake> EmptyVariablesInUrls(const std::vector<TVariableUrl>& urls,
                                                 const TTicketVariables& variables, const std::string& from)
{
    std::vector<TTicketMistake> warnings;
    for (const TVariableUrl& source : urls) {
        std::string rest = source.url;
        std::vector<std::string> empty;
        for (const std::string& used : VariablesIn(source.url)) {
            const TTicketVariable* defined = variableUsed(variables, used, source.set);
            if (!defined)
                continue;
            // What the URL names has each variable the job defines in its
            // place, those defined empty gone; only the empty ones of
            // `from` are this warning's to name.
            for (size_t at = rest.find(used); at != std::string::npos;
                 at = rest.find(used, at + defined->value.size()))
                rest.replace(at, used.size(), defined->value);
            if (!defined->value.empty() || defined->file != from)
                continue;
            const std::string name = used.substr(2, used.size() - 3);
            empty.push_back(name.substr(0, name.find('@')) + " (line " + std::to_string(defined->line) +
                            (defined->file.empty() ? std::string() : " of " + defined->file) + ")");
        }
        if (empty.empty())
            continue;
        std::string named;
        for (size_t i = 0; i < empty.size(); ++i)
            named += (i == 0 ? "" : i + 1 == empty.size() ? " and " : ", ") + empty[i];
        const bool none = Poco::trim(rest).empty();
        warnings.push_back({source.line,
                            "the URL \"" + source.url + "\" of the Source " + source.id + " names " +
                                (none ? std::string("no file") : rest) + ": " +
                                (empty.size() == 1 ? "the variable " : "the variables ") + named +
                                (empty.size() == 1 ? " is" : " are") + " defined empty (value=\"\")" +
                                (none ? "; the objects that place it are left out" : ""),
                            false});
    }
    return warnings;
}

std::vector<TTicketMistake> MergeSchemeVariables(std::istream& input, const std::string& file,
                                                 TTicketVariables& variables)
{
    std::vector<TTicketMistake> warnings;
    TSchemeVariablesReader reader(file, variables, warnings);
    try {
        qelxml::ParseEvents(input, reader);
    } catch (const Poco::Exception&) {
        // What was found up to there stands; the load says why it stops.
    }
    return warnings;
}
