#pragma once

// The values of a ticket's Pages and Objects that hold a variable ("${"),
// as the check of its elements found them before its load, each with the
// line its element starts on; and their refusal once the job has resolved
// its variables. A value that still holds one would be read as it is
// written: a width of "${Nope}" is no length (a page of one pixel), a left
// of "${Nope}" places at 0, and the job would end as if whole.
//
// Keys: "Page\n<Id>" for a page, "Object\n<page's Id>\n<Id>" for an object
// (as the ticket writes the Ids, untrimmed). An element of a key no ticket
// gave (a nested ticket's, a job made otherwise) is not judged.

#include <map>
#include <string>
#include <vector>

class NRipBaseObject;

struct TVariableValue {
    std::string attribute; // as the ticket spells it
    int line = 0;          // from 1
};

using TVariableValues = std::map<std::string, std::vector<TVariableValue>>;

std::string PageValuesKey(const std::string& pageId);
std::string ObjectValuesKey(const std::string& pageId, const std::string& objectId);

// The variables a text names, outermost, as written ("${Nope.Var}", "${}").
std::vector<std::string> VariablesIn(const std::string& text);

// Raises QelRuntimeException for the first value of `values` under `key`
// whose refactored attribute of `element` still holds a variable: "line
// <n>: the <name> <Id>: its <attribute> <value> holds the variable <v>,
// which the job does not define".
void RefuseUnresolvedValues(NRipBaseObject& element, const std::string& name, const std::string& key,
                            const TVariableValues& values);
