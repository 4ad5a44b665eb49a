#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

namespace tavolune {

// An argument outside what an operation accepts ("Invalid dimension", a refused language).
class InvalidArgumentError : public std::invalid_argument
{
public:
    explicit InvalidArgumentError(const QString &message)
        : std::invalid_argument(message.toStdString())
    {}
};

// Stored data in a state the program cannot read ("Unknown support surface").
class StateError : public std::runtime_error
{
public:
    explicit StateError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// Input whose form or content is refused ("Support outside resized room", project files).
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

// Why stored data could not be reached, when the system says: the user can act on each of these.
enum class StorageCause { diskFull, readOnly, accessDenied };

// A database or its folder that could not be opened, read or written for one of those causes.
// path is the file or folder concerned; what() gives the cause in English with the system's own
// report, for logs. Screens and the tool show storageCauseKey's text in the user's language.
class StorageError : public std::runtime_error
{
public:
    StorageError(StorageCause cause, const QString &path, const QString &detail);
    StorageCause cause() const { return m_cause; }
    QString path() const { return m_path; }

private:
    StorageCause m_cause;
    QString m_path;
};

// The cause a system error number stands for, if it is one of them.
std::optional<StorageCause> storageCauseOfErrno(int error);
// The key of the interface text for a cause; the text takes the path as %1.
QString storageCauseKey(StorageCause cause);
// The storage failure an exception carries, if it is one.
std::optional<StorageError> storageErrorOf(const std::exception_ptr &error);

// The text of any exception, for notices and logs.
QString errorMessage(const std::exception_ptr &error);

} // namespace tavolune
