#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one exception hierarchy of the programs. Every handler's guard shows
// message() in the default error dialog.
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The database engine refused something (open, prepare, step, transaction).
class DatabaseError : public Error {
public:
    using Error::Error;
};

// Another connection holds the lock the statement needs, and the busy timeout
// ran out (at once with no timeout): the same statement may succeed later.
// The message is for the clerk; the engine's own words are kept apart.
class DatabaseBusy : public DatabaseError {
public:
    // What the clerk reads: who holds the database, what did not happen
    // (outcome, "no se guardó ningún cambio"), and to try again.
    static QString explained(const QString& outcome)
    {
        return QStringLiteral("Otra estación de trabajo está usando la base de datos: %1. "
                              "Intente de nuevo en unos segundos.")
            .arg(outcome);
    }

    // A statement or transaction refused: nothing of it was stored.
    explicit DatabaseBusy(QString engineText)
        : DatabaseBusy(explained(QStringLiteral("no se guardó ningún cambio")), std::move(engineText))
    {
    }
    // The same refusal told with another message (a prefix before it, or another outcome).
    DatabaseBusy retold(QString message) const { return DatabaseBusy(std::move(message), m_engineText); }
    // The engine's text ("database is locked"), for logs and tests; never shown to a clerk.
    const QString& engineText() const { return m_engineText; }

private:
    DatabaseBusy(QString message, QString engineText)
        : DatabaseError(std::move(message)), m_engineText(std::move(engineText))
    {
    }

    QString m_engineText;
};

// The settings file could not be read or written.
class ConfigError : public Error {
public:
    using Error::Error;
};

// A memory table was asked for a field it lacks, or given a value its field cannot hold.
class FieldError : public Error {
public:
    using Error::Error;
    // A value the field refused: problem says what is wrong with it ("\"abc\" no
    // es un número válido"), field names the field (its name, or the label a
    // window shows for it), hint how to write it right (may be empty).
    FieldError(const QString& problem, const QString& field, const QString& hint)
        : Error(compose(problem, field, hint)), m_problem(problem), m_hint(hint)
    {
    }
    // A refused value (not a field that is missing).
    bool isRefusedValue() const { return !m_problem.isEmpty(); }
    // The same refusal, naming the field another way.
    FieldError renamed(const QString& field) const { return FieldError(m_problem, field, m_hint); }

private:
    static QString compose(const QString& problem, const QString& field, const QString& hint)
    {
        QString text = QStringLiteral("%1 en el campo \"%2\".").arg(problem, field);
        if (!hint.isEmpty())
            text += QLatin1Char('\n') + hint;
        return text;
    }

    QString m_problem;
    QString m_hint;
};
