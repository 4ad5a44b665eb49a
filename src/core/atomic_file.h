#pragma once

#include <QByteArray>
#include <QString>

#include <QByteArrayView>

#include <memory>
#include <stdexcept>

namespace tavolune {

// A file that could not be written; whatever was at the path before is left as it was.
// what() reads "Cannot write PATH: REASON", the reason being the system's own words
// ("No space left on device", "Permission denied").
class FileWriteError : public std::runtime_error
{
public:
    FileWriteError(const QString &path, const QString &reason);
    QString path() const { return m_path; }
    QString reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// Replaces the file at path in one step: the bytes go to a temporary file beside it, which is
// synced, closed and renamed over the target only when every one of those steps succeeded.
// On failure the temporary file is removed, the earlier file is untouched, and FileWriteError
// carries the reason. A symbolic link is followed, its target being the file replaced, only where
// the kernel's protected_symlinks rule would follow it: in a sticky folder that anyone may write
// to (/tmp), a link placed there by another user than the writer or the folder's owner refuses
// the write, and nothing is written. An existing file keeps its permissions; a new one gets the
// usual ones (0666 less the umask).
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// The same for a file written piece by piece, when the whole of it should never sit in memory.
// The constructor opens the temporary file beside the target (links followed as above); write
// appends; commit syncs, closes and renames it into place. Destroyed before commit succeeded (an
// error, a cancelled export), the temporary file is removed and the target left as it was. Every
// step throws FileWriteError with the system's reason.
class AtomicFileWriter final
{
public:
    explicit AtomicFileWriter(const QString &path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    void write(QByteArrayView bytes);
    void commit();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tavolune
