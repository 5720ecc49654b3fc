#pragma once
// Files and folders that are for the user running the program alone. Folders the program
// makes get mode 0700 and its files 0600 from the moment they exist, whatever the umask; a
// folder or file that exists already keeps the mode it has (a club may have set it on
// purpose). A file is written under a temporary name, synced and renamed into place, so a
// reader sees the old contents or the new ones, never a part.
//
// Each function that can fail returns false or an empty path and, when `reason` is given,
// puts there a sentence for the user that names the file or folder.
#include <QByteArray>
#include <QString>

namespace vd {

// Makes `folder` and every missing parent with mode 0700. False when a part of the path is
// not a folder or cannot be made.
bool makePrivateFolders(const QString& folder, QString* reason = nullptr);

// The folder `name` in `parent` (made with mode 0700 when missing), checked to be this user's
// alone: a real folder, not a link, owned by this user, with no rights for group or others.
// Empty when it is not: it is never changed to make it fit.
QString privateFolder(const QString& parent, const QString& name, QString* reason = nullptr);

// "veldesk-<uid>" in the runtime folder: the private folder of the single-instance lock, the
// local sockets and the scratch databases.
QString privateRuntimeFolder(const QString& runtimeFolder, QString* reason = nullptr);

// Makes an empty file with mode 0600 when none exists, for files that a library fills (an
// SQLite database, pg_dump's archive). True when the file exists afterwards; one that existed
// is left as it is.
bool createPrivateFile(const QString& path, QString* reason = nullptr);

// Flushes a complete file to the disk.
bool syncFile(const QString& path, QString* reason = nullptr);

// Moves the complete, synced file `temp` to `path` in one step and syncs the folder. When
// `path` exists, the new file takes over its mode. On failure `temp` is removed and `path`
// is as it was.
bool replaceFile(const QString& temp, const QString& path, QString* reason = nullptr);

// Writes `bytes` to `path`: into a temporary file made 0600 beside it, synced, renamed.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// Copies the regular file `source` to `target`, which must not exist: the copy is written under
// a temporary name with mode 0600, synced and then linked into place, so that a file that another
// program or desk put at `target` meanwhile is never written over and a reader never sees a part.
// False, with nothing left at `target`, when the source is no regular file, cannot be read, or
// the target exists or cannot be written.
bool copyToNewPrivateFile(const QString& source, const QString& target, QString* reason = nullptr);

// A name beside `path` for a file that is being written ("<path>.part-xxxxxxxx").
QString temporaryNameFor(const QString& path);

// Writes every byte to the open file `fd`, again after an interruption; false with errno set when
// the disk refuses (a short write counts as EIO).
bool writeAll(int fd, const QByteArray& bytes);

}  // namespace vd
