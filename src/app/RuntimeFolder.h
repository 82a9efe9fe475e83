#pragma once

#include <QString>

// Where the running program is found: the folder of its control socket and of the lock
// that makes it the only one. Only a folder that no other user can enter is used, or
// another user could serve a socket of their own in its place and be told this user's
// commands, or keep this user's program from being found at all.
//
// That is $XDG_RUNTIME_DIR when it names such a folder; without it (a session started
// without a login manager, `su`), a folder of the program's own in the temporary folder,
// "stashwell-<uid>", made private here and never taken over from anyone else.
class RuntimeFolder {
public:
    enum class Problem {
        None,
        Missing,
        CannotCreate, // it did not exist and could not be made
        NotAFolder,
        SymbolicLink,
        OwnedByOther,
        OpenToOthers, // group or others have rights to it
    };

    static RuntimeFolder forThisUser();
    // `path` as it is; when it does not exist and `create` is set, made 0700 first.
    static RuntimeFolder at(const QString &path, bool create);

    QString path() const { return m_path; }
    Problem problem() const { return m_problem; }
    bool isUsable() const { return m_problem == Problem::None; }
    // Why the folder cannot be used, for the user; empty when it can.
    QString problemText() const;

    QString socketPath() const;
    QString lockPath() const;

    // Whether `path` is free, or a socket of this user: nothing else may be removed,
    // listened on or connected to there.
    static bool socketPathIsOurs(const QString &path);

private:
    RuntimeFolder(QString path, Problem problem);

    QString m_path;
    Problem m_problem;
    unsigned m_owner = 0;
};
