#pragma once

#include "core/errors.h"

#include <QString>

#include <optional>

namespace tavolune::host {

// Where the database lives decides who may read it: the application's own data folder is the
// user's private business (folder 0700, files 0600 whatever the umask); a folder the user chose
// for a database of their own is theirs to set, and only a new database file is made private.
enum class FolderUse { applicationData, chosenByUser };

// Creates the folder and its missing parents. Throws StorageError when the system names a cause
// the user can act on, SqlError otherwise.
void prepareDatabaseFolder(const QString &folder, FolderUse use);

// Creates the database file, empty and readable by its owner alone, when it is missing; returns
// true when it did. In the application's folder an existing file and its write-ahead log and
// shared-memory companions are brought back to 0600 (SQLite gives the companions the database
// file's mode when it creates them).
bool prepareDatabaseFile(const QString &path, FolderUse use);

// Removes a database file made by an open that then failed, while it is still empty, with its
// companions: a failed first start leaves no empty database behind.
void removeEmptyDatabase(const QString &path);

// The cause of a failed SQLite call on the database at path, if it is one the user can act on:
// code is SQLite's extended result code, systemError the errno SQLite recorded with it. concerned
// receives the file or folder to name.
std::optional<StorageCause> sqliteFailureCause(int code, int systemError, const QString &path,
                                               QString *concerned);

} // namespace tavolune::host
