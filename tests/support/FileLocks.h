#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// The POSIX locks this process holds on a file, one text per lock ("READ 128 128"), sorted:
// what /proc/locks says of the file's inode.
QStringList locksHeldOn(const QString& path);

}  // namespace testsupport
