#pragma once

// The caps a job is held to: a page's pixels (width x height at the output's
// resolution), a page's output bytes (pixels x bands x bytes a sample, as
// written uncompressed) and the ticket's objects (the "Object" elements of
// its pages, those inside conditionals included, and those of a repetition
// as many times as it makes copies of them, nested repetitions multiplied).
// A page beyond either page cap, or with a side beyond what the image engine
// can hold, is refused before anything of it is rendered; a ticket beyond
// the object cap is refused when it is read, before its objects are built,
// and a repetition whose count only its variables give is refused when its
// refactor has resolved it, before it builds a copy. Each message names the
// figure, the limit and the setting that sets it (the queue monitor's
// preference of that name).
//
// Every job holds its own limits, taken from the process's defaults when it
// is made; a program sets the defaults once at start (qelRE_SetJobLimits),
// before it makes jobs or threads, so no running job reads a value another
// changes.
//
// The defaults fit the largest textile prints: a 3.2 m wide roll printed 10 m
// long at 600 dpi is 75 591 x 236 221 pixels, 1.79 x 10^10, so 2 x 10^10
// pixels pass it; eight 8-bit plates of that print are 1.43 x 10^11 bytes,
// so 1.6 x 10^11 bytes pass it (about 150 GiB, what a print shop's scratch
// disk holds). A page of 300 000 points a side at 150 dpi (625 000 pixels a
// side, 3.9 x 10^11 pixels) is refused at once instead of rendering for hours.
// Every object is built on its own, so a ticket's objects cost time in
// proportion; 100 000 is far above any placed layout, as many cells as a
// repetition may make, while a step and repeat is a repetition of a few
// objects; a ticket of 200 000 objects (or one repetition of 100 000 cells
// holding three) would hold a queue for hours and is refused.
//
// A ticket's objects are also held within the engine's memory (the
// preference MaxMemory, QelVips::GetEngineMemory): each holds about
// kObjectBytes while its job runs (its element twice, as loaded and as
// resolved, its members and transform lists, its observers), so a ticket
// file whose Object elements would hold more than that memory is refused
// from the check of its elements, before it is parsed, rather than after
// the memory is spent (one beyond the object cap is refused by that cap,
// as before).

#include "qelRE.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class NDataContainer;

// The tickets a job nests however deep, as far as they have been read: for
// each nested ticket's file, its own objects and the files its nested
// sources name, one a source. The objects of the whole tree follow from it
// as soon as one ticket of each level has been read, before any is
// rendered: each nested ticket counts once for every source that names it,
// so a few tickets each within the object cap that fan out to one another
// are refused at once rather than after building millions of nested jobs.
// Shared by the jobs of one tree, under its lock.
class TNestedTickets {
public:
    // Records the ticket `file` (its own `objects`, the files of its
    // `nested` sources) and answers the objects of the tree below `root`,
    // its own included, as far as its tickets are known.
    int64_t Record(const std::string& file, int64_t objects, std::vector<std::string> nested,
                   const std::string& root);

private:
    int64_t _below(const std::string& file, size_t depth, std::map<std::string, int64_t>& known) const;

    std::mutex _lock;
    std::map<std::string, std::pair<int64_t, std::vector<std::string>>> _tickets;
};

struct TRipJobLimits {
    double maxPixels = kQelREDefaultMaxPagePixels;      // a page's width x height
    double maxOutputBytes = kQelREDefaultMaxPageBytes;  // a page's uncompressed output
    int64_t maxObjects = kQelREDefaultMaxTicketObjects; // a ticket's objects
};

// The limits a job takes when it is made.
TRipJobLimits DefaultRipJobLimits();
// Sets them for the jobs made afterwards; a limit of 0 or less, or not a
// number, keeps its default, and the answer is then false.
bool SetDefaultRipJobLimits(const TRipJobLimits& limits);

// Raises QelRuntimeException when a page of `width` x `height` pixels (not
// rounded: the figures of the ticket at the output's resolution) with
// `bands` samples a pixel of `bytesPerSample` bytes is beyond the limits or
// the image engine's largest side; `page` names the page in the message.
void CheckPageSize(const std::string& page, double width, double height, int32_t bands,
                   int32_t bytesPerSample, const TRipJobLimits& limits);

// Raises QelRuntimeException when a source image of `width` x `height`
// pixels holds more than a page may: whatever reads it pixel by pixel would
// spend as long as on such a page. `source` names it in the message.
void CheckSourceSize(const std::string& source, double width, double height, const TRipJobLimits& limits);
// The objects of a ticket's "Layout" element: the "Object" elements (names
// without regard to case) of each page's "Objects" and, below them, of every
// "Conditional" and "Repetition", however deep, the way the pages read them.
// A repetition's objects count as many times as its "Count" says when that
// is a number (none when it is below 1 or a false "enable" disables it),
// once when it holds a variable; counts are held at the largest int64_t.
int64_t CountTicketObjects(NDataContainer& layout);
// The same for the children of one group's element (a conditional's or a
// repetition's, the group's own copies not counted).
int64_t CountGroupObjects(NDataContainer& group);
// The copies a "Repetition" element makes as its ticket writes it: its
// "Count" read as the repetition reads it (the whole number it begins with;
// 0 below 1), 0 when a false "enable" disables it, -1 when its count is left
// to variables (a "Count" that holds one, or none: the list's count), which
// only its refactor resolves.
int64_t WrittenCopies(NDataContainer& repetition);
// a + b and a x b (counts, never negative) held at the largest int64_t, as
// the counts are.
int64_t PlusObjects(int64_t a, int64_t b);
int64_t TimesObjects(int64_t a, int64_t b);
// Raises QelRuntimeException when `copies` copies (the Output's "Copies")
// of a ticket's `objects` objects, at least one, make more objects than the
// limit: each copy renders them all again. `ticket` names the ticket.
void CheckCopies(const std::string& ticket, double copies, int64_t objects, const TRipJobLimits& limits);
// Raises QelRuntimeException when the layout holds more objects than the
// limit; `ticket` names the ticket in the message.
void CheckTicketObjects(const std::string& ticket, NDataContainer& layout, const TRipJobLimits& limits);
// The same for `count` objects.
void CheckObjectCount(const std::string& ticket, int64_t count, const TRipJobLimits& limits);
// Whether `count` objects of kObjectBytes each fit the engine's memory
// (MaxMemory).
bool ObjectsFitMemory(double count);
// Raises QelRuntimeException when they do not; `ticket` names the ticket.
void CheckObjectMemory(const std::string& ticket, double count);
// What one object of a ticket holds while its job runs, in bytes, at most
// (the optimised build holds some 6 KiB).
constexpr int64_t kObjectBytes = 8 * 1024;
