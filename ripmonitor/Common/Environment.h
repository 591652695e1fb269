#pragma once

// The environment of a process as a value: a set of variables (names with
// their exact letter case, kept in name order, one value a name) with edits,
// "$(NAME)" and "${NAME}" expansion from the environment as it was before an
// edit list, a search along "PATH", and the splitting and joining of one
// command-line string. The command-line rule: white space separates
// arguments, a quote character (") starts and ends a quoted stretch, and three
// quote characters in a row stand for one literal quote.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class EnvironmentItem {
public:
    EnvironmentItem(const QString& n, const QString& v) : name(n), value(v) {}

    // "NAME=value" → an edit that sets; "NAME" alone → an edit that unsets.
    static QList<EnvironmentItem> fromStringList(const QStringList& list);
    static QStringList toStringList(const QList<EnvironmentItem>& list);

    bool operator==(const EnvironmentItem& other) const
    {
        return unset == other.unset && name == other.name && value == other.value;
    }

    QString name;
    QString value;
    bool unset = false;
};

class Environment {
public:
    using const_iterator = QMap<QString, QString>::const_iterator;

    Environment() = default;
    // Entry strings "NAME=value"; strings without "=" are skipped, a later
    // string wins for the same name.
    explicit Environment(const QStringList& env);
    static Environment systemEnvironment();

    QStringList toStringList() const;
    QString value(const QString& key) const;
    void set(const QString& key, const QString& value);
    void unset(const QString& key);
    void modify(const QList<EnvironmentItem>& list);
    void clear() { m_values.clear(); }
    int size() const { return m_values.size(); }
    bool hasKey(const QString& key) const { return m_values.contains(key); }

    // Adds the value at the end (or the front) with the separator between,
    // unless it is already there; a missing variable is set to the value.
    void appendOrSet(const QString& key, const QString& value, const QString& sep);
    void prependOrSet(const QString& key, const QString& value, const QString& sep);
    void appendOrSetPath(const QString& value);
    void prependOrSetPath(const QString& value);

    // "PATH" split at ":", empty entries kept.
    QStringList path() const;
    // The absolute path of the program along "PATH"; null when none exists.
    QString searchInPath(const QString& executable) const;

    QString key(const_iterator it) const { return it.key(); }
    QString value(const_iterator it) const { return it.value(); }
    const_iterator constBegin() const { return m_values.constBegin(); }
    const_iterator constEnd() const { return m_values.constEnd(); }
    const_iterator find(const QString& name) const { return m_values.constFind(name); }

    bool operator==(const Environment& other) const { return m_values == other.m_values; }
    bool operator!=(const Environment& other) const { return !(*this == other); }

    static QStringList parseCombinedArgString(const QString& program);
    static QString joinArgumentList(const QStringList& arguments);

private:
    // The value with its references to variables of this environment
    // replaced; references to missing variables stay as written.
    QString expandVariables(const QString& input) const;

    QMap<QString, QString> m_values;
};
