/*
 * Reads the job caps from the preference file's elements and writes them back. Take is given one
 * element at a time and either stores its value or restores the default and adds a line to
 * `problems`. Write leaves out values equal to their defaults, so reading them back relies on
 * starting from a fresh struct.
 */
#include "JobLimitPreferences.h"

#include <cmath>

namespace qelripmonitor {
namespace {

// A figure as the file holds it: whole numbers in full.
QString Figure(double value)
{
    // With 15 digits 268435456 is written as it is; the usual 6 would give 2.68435e+08 and lose
    // the rest.
    return QString::number(value, 'g', 15);
}

QString Problem(const char* key, const QString& text, const QString& kind, const QString& fallback)
{
    // One call fills all four places at once, so a "%1" inside the user's text is not replaced in
    // turn.
    return QStringLiteral("%1 is \"%2\", not %3; its default %4 is used").arg(key, text, kind, fallback);
}

// The text as a positive finite number, or false.
bool PositiveNumber(const QString& text, double& value)
{
    bool ok = false;
    const double read = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(read) || !(read > 0))
        return false;
    value = read;
    return true;
}

} // namespace

bool TJobLimitPreferences::Take(const QString& name, const QString& text)
{
    const auto is = [&](const char* key) { return name.compare(key, Qt::CaseInsensitive) == 0; };
    if (is("MaxPagePixels")) {
        if (!PositiveNumber(text, maxPagePixels)) {
            // Set again because an earlier element of the same key may have changed it.
            maxPagePixels = kQelREDefaultMaxPagePixels;
            problems << Problem("MaxPagePixels", text, "a positive number", Figure(maxPagePixels));
        }
    } else if (is("MaxPageBytes")) {
        if (!PositiveNumber(text, maxPageBytes)) {
            maxPageBytes = kQelREDefaultMaxPageBytes;
            problems << Problem("MaxPageBytes", text, "a positive number", Figure(maxPageBytes));
        }
    } else if (is("MaxJobSeconds")) {
        if (!PositiveNumber(text, maxJobSeconds)) {
            maxJobSeconds = kDefaultMaxJobSeconds;
            problems << Problem("MaxJobSeconds", text, "a positive number", Figure(maxJobSeconds));
        }
    } else if (is("MaxTicketObjects")) {
        bool ok = false;
        // Only whole decimal digits pass: "1e6" is refused here though the caps above take it, and
        // so is a number too large for 64 bits.
        const qint64 read = text.trimmed().toLongLong(&ok, 10);
        if (ok && read > 0) {
            maxTicketObjects = read;
        } else {
            maxTicketObjects = kQelREDefaultMaxTicketObjects;
            problems << Problem("MaxTicketObjects", text, "a positive whole number",
                                QString::number(maxTicketObjects));
        }
    } else {
        return false;
    }
    // True for a refused value too: the answer tells whether the key was known, not whether its
    // value was taken.
    return true;
}

void TJobLimitPreferences::Write(const std::function<void(const char*, const QString&)>& add) const
{
    if (maxPagePixels != kQelREDefaultMaxPagePixels)
        add("MaxPagePixels", Figure(maxPagePixels));
    if (maxPageBytes != kQelREDefaultMaxPageBytes)
        add("MaxPageBytes", Figure(maxPageBytes));
    if (maxTicketObjects != kQelREDefaultMaxTicketObjects)
        add("MaxTicketObjects", QString::number(maxTicketObjects));
    if (maxJobSeconds != kDefaultMaxJobSeconds)
        add("MaxJobSeconds", Figure(maxJobSeconds));
}

} // namespace qelripmonitor
