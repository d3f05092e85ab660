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

// The settings file could not be read or written.
class ConfigError : public Error {
public:
    using Error::Error;
};

// A memory table was asked for a field it lacks, or given a value its field cannot hold.
class FieldError : public Error {
public:
    using Error::Error;
};
