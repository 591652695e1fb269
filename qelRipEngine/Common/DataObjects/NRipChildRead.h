#pragma once

// How the reader of a ticket element takes a child element of one name, as
// its own loading does: the elements that answer ReadsElement (the job, its
// sources, a source, the layout, a page, an object group, an object, the
// Output, the print scheme) say it from the very lists they load with, so
// that the check of a ticket's unread elements (NRipTicketElements) tells
// what the loading passes over and nothing else. Names compare without
// regard to case, as the look-ups do.

#include <strings.h>

#include <cstddef>
#include <string>

enum class NRipChildRead {
    kUnread,  // no reader takes it: at most kept in the loaded copy, unseen
    kFirst,   // the first child of the name is read; a later one is not
    kEach,    // every child of the name is read (a later one may override)
    kCarried, // kept and written back as the element invites; not checked
};

// `read` when `name` equals one of `names` without regard to case, else
// kUnread: how a reader answers from the list it loads with.
template <size_t N>
NRipChildRead ReadsOneOf(const std::string& name, const char* const (&names)[N], NRipChildRead read)
{
    for (const char* one : names)
        if (strcasecmp(name.c_str(), one) == 0)
            return read;
    return NRipChildRead::kUnread;
}
