#pragma once

// The elements of a ticket file that the engine does not read, each with the
// line it starts on: children of "Job" the job does not read
// (NRipJob::ReadsElement) and children of the job's "Output" it does not read
// (NRipOutput::ReadsElement), so that a misspelt setting ("ResolutionXX") is
// told instead of ignored in silence. Tickets may carry elements of other
// tools: such an element is a warning, never a refusal. Names compare as the
// look-ups do, without regard to case; of children of "Job" of one name the
// job reads the first only, so a later one is told too.
//
// The file is read again by a SAX parser of its own, which knows the lines a
// loaded document no longer keeps; it has loaded as a ticket already, so a
// failure here (the file changed meanwhile) ends the list where it happened.
// No external DTD or entity is read.

#include <string>
#include <vector>

struct TUnreadElement {
    std::string parent;    // "Job" or "Output", as the ticket spells it
    std::string name;      // as the ticket spells it
    int line = 0;          // from 1
    bool repeated = false; // a child of Job whose name came before: the job reads the first
};

std::vector<TUnreadElement> UnreadTicketElements(const std::string& path);

// "<path>: line <n>: the element <name> of <parent> is not one the engine
// reads; it is ignored" ("a second element" for a repeated one).
std::string UnreadElementWarning(const std::string& path, const TUnreadElement& element);
