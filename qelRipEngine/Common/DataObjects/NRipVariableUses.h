#pragma once

// The variables a ticket or a print scheme file defines, with the lines of
// their Variable elements, and the Sources' URLs that use them: what tells
// a URL that a variable defined empty (value="") leaves a path of the rest
// ("src/${pic}.png" names "src/.png") or leaves empty ("${pic}", no file).
// Names and set Ids compare without regard to case, as the job resolves
// them (NRipVariables.h): "${name@n}" takes the variable of the set n,
// "${name}" the job's own, else that of the Source's set (SetID). A print
// scheme given for the job is merged over the ticket's variables: its
// variable of a name replaces the ticket's.

#include <Poco/SAX/Attributes.h>

#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct TTicketMistake;

struct TTicketVariable {
    std::string value;
    int line = 0;       // of its Variable element, from 1
    bool twice = false; // its list defines it twice: which value a use takes is the job's to say
    std::string file;   // the print scheme file that defines it; empty: the ticket
};

// By the Id of their set in lower case (empty: the job's own list) and
// their name in lower case.
using TTicketVariables = std::map<std::pair<std::string, std::string>, TTicketVariable>;

// A Source whose URL holds a variable.
struct TVariableUrl {
    std::string id, url;
    std::string set; // its SetID in lower case; empty: none
    int line = 0;
};

struct TTicketVariableUses {
    std::vector<TVariableUrl> urls;
    TTicketVariables variables;
};

// Adds the variable a Variable element (its attributes, on `line`) of the
// set `set` defines, from `file` (empty: the ticket). One without a value
// attribute defines none here: its text is warned of (VariableTextWarning).
void DefineTicketVariable(TTicketVariables& variables, const std::string& set,
                          const Poco::XML::Attributes& attributes, int line, const std::string& file);

// The warning of a Variable `name` whose value is written as its `text`,
// which the job does not read.
std::string VariableTextWarning(const std::string& name, const std::string& text);

// The warnings, on each Source's line, of the URLs that a variable defined
// empty in `from` (empty: the ticket; else the print scheme file of that
// path) leaves a path of the rest or leaves empty, `variables` being all
// the job's after its merges. The path named is the URL with each variable
// the job defines in its place. A variable of the ticket is named with its
// line ("pic (line 3)"), one of a print scheme with its file too ("pic
// (line 5 of /work/settings.xml)").
std::vector<TTicketMistake> EmptyVariablesInUrls(const std::vector<TVariableUrl>& urls,
                                                 const TTicketVariables& variables, const std::string& from);

// The variables of a print scheme file (the Variables of its JobSettings,
// and their Sets) as `input` holds it, defined from `file`, merged into
// `variables`; and the warnings of its Variables whose value is their text,
// each with its line. A text that does not parse gives what was found up
// to there: its load refuses it.
std::vector<TTicketMistake> MergeSchemeVariables(std::istream& input, const std::string& file,
                                                 TTicketVariables& variables);
