#pragma once

#include <QString>

#include <stdexcept>

namespace tavolune {

// A shared file that was written but that no application on the desktop would take: the user
// has to be told where it lies, or it stays hidden in the program's cache.
class ShareNotOpenedError : public std::runtime_error
{
public:
    explicit ShareNotOpenedError(const QString &path)
        : std::runtime_error(QStringLiteral("No application could open %1").arg(path).toStdString())
        , m_path(path)
    {}
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace tavolune
