#pragma once

// Control characters in names (U+0000 to U+001F, U+007F to U+009F): no
// ticket, settings or output name of the queue may hold one. The queue file
// and the record of taken tickets are XML, which cannot hold most of them
// at all (not even as a character reference), and a terminal or a window
// would show them as something else; so a name with one is refused in words
// that name the character, and the name is shown with each of them as "?".

#include <QString>

namespace qelripmonitor {

// Whether `c` is a control character as above.
bool IsControlCharacter(QChar c);

// The first control character of `text` as "U+0007"; empty when it holds
// none.
QString ControlCharacterIn(const QString& text);

// Why a file of `name` cannot be queued: "its name holds the control
// character U+0007, which the queue cannot keep"; empty when it can.
QString ControlCharacterFault(const QString& name);

// `text` with each control character shown as "?", for messages.
QString ShownName(const QString& text);

} // namespace qelripmonitor
