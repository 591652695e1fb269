#pragma once

// The elements of a ticket file that the engine does not read, each with the
// line it starts on, so that a misspelt setting ("ResolutionXX", "Objets",
// "Pgae") is told instead of ignored in silence. Every level the engine
// reads is checked against the list its reader loads with (the elements'
// ReadsElement, the transform registry for a "Transformations" list):
//   Job: its children (the first of a name; a later one is told too);
//   Sources: its "Source"s; Source: its "Data";
//   Layout: its "Page"s; Page: "Objects", "RapportInfo", "Transformations";
//   Objects, Conditional, Repetition: "Object", "Conditional", "Repetition";
//   Object: "Transformations", "SourceSize", "SourceOffset", "RapportInfo";
//   SourceSize, SourceOffset, RapportInfo: no child;
//   Transformations: the transforms' element names;
//   Output (the job's, and the one in a print scheme's "JobSettings"): its
//   members, its transform list and its values;
//   PrintScheme: its "JobSettings" (it carries any other child as it is);
//   JobSettings: its members' elements.
// What an unread element holds is not looked at, nor what lies inside the
// elements whose content is their own business (an inline document, a
// transform, an Output member, the variables, the notifications).
//
// Tickets may carry elements of other tools: such an element is a warning,
// never a refusal. Names compare as the look-ups do, without regard to case.
//
// The file is read again by a SAX parser of its own, which knows the lines a
// loaded document no longer keeps; it has loaded as a ticket already, so a
// failure here (the file changed meanwhile) ends the list where it happened.
// No external DTD or entity is read.

#include <string>
#include <vector>

struct TUnreadElement {
    std::string parent;    // the element it is a child of, as the ticket spells it
    std::string name;      // as the ticket spells it
    int line = 0;          // from 1
    bool repeated = false; // its parent reads the first child of this name only
};

std::vector<TUnreadElement> UnreadTicketElements(const std::string& path);

// "<path>: line <n>: the element <name> of <parent> is not one the engine
// reads; it is ignored" ("a second element" for a repeated one).
std::string UnreadElementWarning(const std::string& path, const TUnreadElement& element);
