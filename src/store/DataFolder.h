#pragma once

#include <QString>

// Where the data folder is, and whether the folder found there may hold the history.
namespace DataFolder {

// The folder the data folder is made in: $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share. A relative one is ignored, as the base directory rules say: it
// would put the history wherever the program happened to be started.
QString rootForThisUser();

enum class Problem {
    None,
    NotAFolder,
    OwnedByOther,         // the folder, or the one a link leads to, is another user's
    LinkToNothing,        // a link whose folder does not exist: whoever makes it owns it
    LinkIntoSharedFolder, // a link into a folder others may write to: they can put
                          // another folder in the linked one's place
};

struct Check {
    Problem problem = Problem::None;
    QString text; // why, for the user; empty when there is no problem
};

// A folder that does not exist yet is fine: it is made private to the user. A folder
// that exists must be the user's; reached through a link, its parent must be writable by
// the user alone (or root).
Check check(const QString &folder);

} // namespace DataFolder
