/*
 * Tests text one UTF-16 unit at a time for control characters, and builds both the refusal message
 * and the masked display form on that single test.
 */
#include "ControlCharacters.h"

#include <QObject>

namespace qelripmonitor {

bool IsControlCharacter(QChar c)
{
    const char16_t unit = c.unicode();
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

QString ControlCharacterIn(const QString& text)
{
    // Stops at the first hit: for the unit 0x9F the number is "9f", padded to "009f" and
    // upper-cased, so the result is "U+009F".
    for (const QChar c : text)
        if (IsControlCharacter(c))
            return QStringLiteral("U+") +
                   QString::number(uint(c.unicode()), 16).rightJustified(4, '0').toUpper();
    return {};
}

QString ControlCharacterFault(const QString& name)
{
    const QString control = ControlCharacterIn(name);
    if (control.isEmpty())
        return {};
    return QObject::tr("its name holds the control character %1, which the queue cannot keep").arg(control);
}

QString ShownName(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown)
        if (IsControlCharacter(c))
            c = QLatin1Char('?');
    return shown;
}

} // namespace qelripmonitor
