/*
 * Keeps environment variables in a sorted map, converts them to and from "NAME=value" strings,
 * edits them singly or as a list, and looks programs up along the path variable. List edits expand
 * references against the values held before the list began. The command-line helpers at the end
 * are static and touch no variables; joining writes the quoting that splitting reads back.
 */
#include "Environment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace {

const QChar kQuote('"');
const QString kPathName = QStringLiteral("PATH");
const QString kPathSeparator = QStringLiteral(":");

} // namespace

QList<EnvironmentItem> EnvironmentItem::fromStringList(const QStringList& list)
{
    QList<EnvironmentItem> result;
    for (const QString& string : list) {
        // The first "=" splits, so "A=b=c" is the name "A" with the value "b=c".
        const int pos = string.indexOf(QLatin1Char('='));
        if (pos < 0) {
            EnvironmentItem item(string, QString());
            item.unset = true;
            result.append(item);
        } else {
            result.append(EnvironmentItem(string.left(pos), string.mid(pos + 1)));
        }
    }
    return result;
}

QStringList EnvironmentItem::toStringList(const QList<EnvironmentItem>& list)
{
    QStringList result;
    for (const EnvironmentItem& item : list)
        result.append(item.unset ? item.name : item.name + QLatin1Char('=') + item.value);
    return result;
}

Environment::Environment(const QStringList& env)
{
    for (const QString& string : env) {
        const int pos = string.indexOf(QLatin1Char('='));
        if (pos >= 0)
            m_values.insert(string.left(pos), string.mid(pos + 1));
    }
}

Environment Environment::systemEnvironment()
{
    return Environment(QProcessEnvironment::systemEnvironment().toStringList());
}

QStringList Environment::toStringList() const
{
    QStringList result;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        result.append(it.key() + QLatin1Char('=') + it.value());
    return result;
}

QString Environment::value(const QString& key) const
{
    return m_values.value(key);
}

void Environment::set(const QString& key, const QString& value)
{
    m_values.insert(key, value);
}

void Environment::unset(const QString& key)
{
    m_values.remove(key);
}

void Environment::appendOrSet(const QString& key, const QString& value, const QString& sep)
{
    // The separator is part of the test, so adding "lib" to "a:mylib" gives "a:mylib:lib", while
    // "a:lib" stays as it is.
    const auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.insert(key, value);
    else if (!it.value().endsWith(sep + value))
        it.value() += sep + value;
}

void Environment::prependOrSet(const QString& key, const QString& value, const QString& sep)
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.insert(key, value);
    else if (!it.value().startsWith(value + sep))
        it.value().prepend(value + sep);
}

void Environment::appendOrSetPath(const QString& value)
{
    appendOrSet(kPathName, QDir::toNativeSeparators(value), kPathSeparator);
}

void Environment::prependOrSetPath(const QString& value)
{
    prependOrSet(kPathName, QDir::toNativeSeparators(value), kPathSeparator);
}

QStringList Environment::path() const
{
    return m_values.value(kPathName).split(kPathSeparator, Qt::KeepEmptyParts);
}

QString Environment::searchInPath(const QString& executable) const
{
    if (executable.isEmpty())
        return QString();
    const QFileInfo given(executable);
    if (given.isAbsolute() && given.exists())
        return executable;
    // Folders are tried in order and the first hit wins; a relative folder is resolved against the
    // current directory.
    for (const QString& folder : path()) {
        const QFileInfo candidate(folder + QLatin1Char('/') + executable);
        if (candidate.exists())
            return candidate.absoluteFilePath();
    }
    return QString();
}

QString Environment::expandVariables(const QString& input) const
{
    QString result = input;
    for (int i = 0; i < result.size(); ++i) {
        if (result.at(i) != QLatin1Char('$') || i + 1 >= result.size())
            continue;
        const QChar open = result.at(i + 1);
        QChar close;
        if (open == QLatin1Char('{'))
            close = QLatin1Char('}');
        else if (open == QLatin1Char('('))
            close = QLatin1Char(')');
        else
            continue;
        // Without its closing bracket a reference stays as text, and the scan goes on with the
        // next character.
        const int end = result.indexOf(close, i);
        if (end < 0)
            continue;
        // For "$(HOME)/x" at i = 0, end is 6, so the four characters from index 2 are the name.
        const QString name = result.mid(i + 2, end - i - 2);
        const auto it = m_values.constFind(name);
        if (it == m_values.constEnd())
            continue;
        // The value is taken as it is: a reference inside it is not
        // expanded again.
        result.replace(i, end - i + 1, it.value());
        // Lands on the value's last character, so that the loop's step goes on behind it; an empty
        // value gives i - 1, and the step returns to i, where the following text now starts.
        i += int(it.value().size()) - 1;
    }
    return result;
}

void Environment::modify(const QList<EnvironmentItem>& list)
{
    // Edits go to the copy while expandVariables reads this object: with A=0 before, the list A=1,
    // B=$(A) sets B to 0.
    Environment copy = *this;
    for (const EnvironmentItem& item : list) {
        if (item.unset)
            copy.unset(item.name);
        else
            copy.set(item.name, expandVariables(item.value));
    }
    *this = copy;
}

QStringList Environment::parseCombinedArgString(const QString& program)
{
    QStringList args;
    QString tmp;
    int quoteCount = 0;
    bool inQuote = false;
    // Every character is read once, in order; a run of quotes still being
    // counted when the text ends has no effect.
    for (const QChar c : program) {
        if (c == kQuote) {
            if (++quoteCount == 3) {
                quoteCount = 0;
                tmp += c;
            }
            continue;
        }
        // A run of quotes is judged once another character ends it: one quote toggles, two cancel
        // out. This comes before the space test, so in "a b" c the space after the closing quote
        // already separates.
        if (quoteCount == 1)
            inQuote = !inQuote;
        quoteCount = 0;
        if (!inQuote && c.isSpace()) {
            // Neighbouring spaces give no empty arguments.
            if (!tmp.isEmpty()) {
                args += tmp;
                tmp.clear();
            }
        } else {
            tmp += c;
        }
    }
    if (!tmp.isEmpty())
        args += tmp;
    return args;
}

QString Environment::joinArgumentList(const QStringList& arguments)
{
    QString result;
    for (QString argument : arguments) {
        if (!result.isEmpty())
            result += QLatin1Char(' ');
        // Literal quotes are tripled before the wrapping ones are added, which must stay single:
        // say "hi" becomes "say """hi"""" when joined.
        argument.replace(kQuote, QStringLiteral("\"\"\""));
        if (argument.contains(QLatin1Char(' ')))
            argument = kQuote + argument + kQuote;
        result += argument;
    }
    return result;
}
