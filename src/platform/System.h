#pragma once
// Facts about the machine that the program asks Windows for.

#include <QChar>
#include <QSize>
#include <QString>

namespace platform::System {

QString tempPath();  // the temporary folder, with a trailing '/'

// A private work folder of this process in the temporary folder, "<prefix>-<pid>-XXXXXX" (the
// pattern of QTemporaryDir), so that a later run can tell whether its owner still lives.
QString privateFolderPattern(const QString& prefix);
// Removes the folders of the temporary folder made by privateFolderPattern(prefix) that belong
// to this user and whose process no longer runs (one ended by a signal leaves its folders
// behind). Folders of live processes, of other users and links are left alone. Answers how
// many were removed.
int removeAbandonedPrivateFolders(const QString& prefix);
// Whether a process of that id runs (one of another user counts as running).
bool processRuns(qint64 pid);
// The separators the program's numbers use: those of the VB rules' current locale (vb::locale()),
// so a text built with Format is read back with the same characters.
QChar decimalSeparator();
QChar thousandsSeparator();
QString userName();
QString computerName();
QSize screenSize();  // the primary screen in pixels; 800 x 600 when there is none

}  // namespace platform::System
