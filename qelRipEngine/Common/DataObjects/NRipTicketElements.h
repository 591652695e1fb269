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
// The attributes of the elements whose attributes the engine reads all of
// ("Object", "Page") are checked the same way: a misspelt "lfet" is told
// with its element and line. Other elements carry attributes of other tools.
//
// The same reading finds the values that cannot mean what they say, each
// with its line (values holding a variable are left to the job, which is
// given their lines, except an Output value, which the job takes as written
// and which is refused):
//   refused: a length of an Object or a Page whose unit is none ("260abc",
//     "Invalid units" as its validation says it), an Output ResolutionX or
//     ResolutionY that is no number ("Numeric data expected"), an Object
//     whose SourceID names no Source of the ticket, a
//     second Source of one Id, a Page of width or height 0 or below (unless
//     its size is computed, autoResizeMethod "auto"), an Output InkSet whose
//     NumChannels (when given) differs from the inks it lists, or that lists
//     none and is no count (below 0), an Ink whose RGB is not one to four
//     numbers from 0 to 255, a Source that names no file (no URL or a blank
//     one, no provider, no Data) that an Object places, an empty length, one
//     in exponent form ("1e30"), an Object's left, top, width, height,
//     insideWidth or insideHeight below 0 (of a page's Objects; not a left
//     or top its autoPositionMask moves), a Layout ResolutionX or
//     ResolutionY of 0 or below, an empty Output OutputFileName or one that
//     holds a folder, an OutputFormat written with its dot (".tif"), a Space,
//     OutputFormat, ResolutionUnits or BitsPerComponent with blanks around
//     its word or that is none of its list's words (NRipOutput's lists,
//     compared without case, NRipValidator::ListedWord), a CompressionType
//     of a TIFF Output's encoding options (its format tif, tiff or none)
//     that the TIFF writer does not take (qelvips::TiffCompressionTaken), an
//     Object without a SourceID (or with an empty one) that no transform of
//     its own draws into and that has no width and height, a Page of a
//     size of its own (not autoResizeMethod "auto") whose every object is
//     left out by a mistake warned of (wholly off the page,
//     or an element of its lists that the engine does not read and that
//     names a source or holds an Object) - a page without objects is none;
//   refused too: an Object value other than a length or its SourceID that
//     its validation refuses (a rotation out of 0 to 360, a scale none of
//     its words: NRipObject::ValuesRefusal), in the words the load says it;
//   warned: a length written with a decimal comma ("200,5", read as
//     200.5), a second Object of one Id on a page, a Variable of the
//     job's Variables (or of a Set) without a value attribute whose value
//     is its text (which the job does not read), a Source's URL that a
//     variable defined empty (value="") leaves a path of the rest or leaves
//     empty, the variable the job's own, of the Set the Source takes
//     (SetID) or of one the use names ("${pic@2}"); an Output ResolutionX or
//     ResolutionY of 0, for which the job
//     takes the largest resolution of its sources (72 without one); an
//     Object of a page's Objects whose left or top lies beyond the page's
//     width or height (in lengths that need no resolution; not one that
//     turns or repeats), which the page is drawn without; an Object without
//     a source and with a width and a height, which draws a white area.
//
// Tickets may carry elements of other tools: such an element is a warning,
// never a refusal. Names compare as the look-ups do, without regard to case.
//
// The file is read by a SAX parser of its own, which knows the lines a
// loaded document no longer keeps: after the ticket has loaded
// (ReadTicketElements), where a failure (the file changed meanwhile) ends
// the list where it happened, or before its load (CheckTicketElements),
// which then leaves the unread elements out. No external DTD or entity is
// read.

#include "NRipUnresolvedValues.h"
#include "NRipVariableUses.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

struct TUnreadElement {
    std::string parent;    // the element it is a child of, as the ticket spells it
    std::string name;      // as the ticket spells it
    int line = 0;          // from 1
    bool repeated = false; // its parent reads the first child of this name only
    std::string attribute; // not empty: this attribute of the element `name` is not read
};

// A value that cannot mean what it says.
struct TTicketMistake {
    int line = 0;         // from 1
    std::string text;     // what is wrong, naming the element and the value
    bool refused = false; // the job fails; otherwise a warning and the job goes on
    // A URL that a variable of the ticket defined empty leaves: told once
    // the print schemes given for the job have been merged over the
    // ticket's variables, which may define it again.
    bool ofVariables = false;
};

struct TTicketElements {
    std::vector<TUnreadElement> unread;   // in the order of the file
    std::vector<TTicketMistake> mistakes; // in the order of the file
    // Each Source's Id (trimmed) and the line its element starts on, so
    // that what the job finds wrong with a source later names its line.
    std::map<std::string, int> sourceLines;
    // Each Object's line under ObjectValuesKey(its page's Id, its Id), the
    // first of a key, so that what the job finds wrong with an object later
    // names its line.
    std::map<std::string, int> objectLines;
    // The Object elements of its pages and their groups, each of which the
    // job builds at least once.
    uint64_t objects = 0;
    // Where the unread elements (not attributes) stand among all the
    // elements of the file in its order, the root 0: what the loaded ticket
    // leaves out (NXML::LoadFromStream).
    std::vector<uint64_t> unreadAt;
    // The unread elements and attributes found beyond those kept in
    // `unread` (CheckTicketElements), counted.
    uint64_t unreadBeyond = 0;
    // The attributes of Pages and Objects that hold a variable, with their
    // lines, which the job refuses when it leaves them unresolved.
    TVariableValues variableValues;
    // The job's own variables and those of its sets, and the Sources' URLs
    // that hold a variable: what a print scheme given for the job is
    // judged against once it is merged (NRipVariableUses.h).
    TTicketVariableUses variableUses;
    // The line of the job's Output BitsPerComponent (0: none), which a
    // depth its format cannot hold is refused with.
    int depthLine = 0;
};

TTicketElements ReadTicketElements(const std::string& path);
std::vector<TUnreadElement> UnreadTicketElements(const std::string& path);
// The same of the ticket `input` reads from its start (a ticket read
// through its descriptor), `path` naming it in the log.
TTicketElements ReadTicketElements(std::istream& input, const std::string& path);
// The same, before the ticket is loaded: the first `keep` unread elements
// are kept, the others only counted (a ticket may hold millions); a text
// that does not parse gives what was found up to there and logs nothing,
// since its load refuses it.
TTicketElements CheckTicketElements(std::istream& input, size_t keep);
std::vector<TUnreadElement> UnreadTicketElements(std::istream& input, const std::string& path);

// "<path>: line <n>: the element <name> of <parent> is not one the engine
// reads; it is ignored" ("a second element" for a repeated one; "the
// attribute <attribute> of <name>" for an attribute).
std::string UnreadElementWarning(const std::string& path, const TUnreadElement& element);

// "line <n>: <text>".
std::string TicketMistakeText(const TTicketMistake& mistake);
