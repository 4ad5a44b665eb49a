#pragma once

#include <QString>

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

// The text of any exception, for notices and logs.
QString errorMessage(const std::exception_ptr &error);

} // namespace tavolune
