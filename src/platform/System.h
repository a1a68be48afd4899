#pragma once
// The few operating-system services the module asks for (environment, computer name, temporary
// folder, beep, working directory, who this process is) and the error raised when a file cannot be
// written.

#include <QString>

#include <functional>
#include <optional>

#include <stdexcept>

namespace platform {

// A file that could not be written. message() names the file.
class IoError : public std::runtime_error {
public:
    explicit IoError(const QString& text) : std::runtime_error(text.toStdString()), message_(text) {}
    QString message() const { return message_; }

private:
    QString message_;
};

class System {
public:
    System() = delete;

    // The variable's value, empty when it is not set. Names written in another case (the
    // module asks for "ClientName") are found when no variable has the exact name, since the
    // original platform ignored case.
    static QString environmentVariable(const QString& name);

    // The host name up to its first '.', at most 15 characters, as the original platform
    // keeps a computer name.
    static QString computerName();

    // The user's temporary folder: TMPDIR, else /tmp; always ends with '/'.
    static QString temporaryFolder();

    // A folder of the module's own local files (port settings, label files) that only this user
    // can reach: `name` under the user's cache folder (XDG_CACHE_HOME, else ~/.cache; the runtime
    // folder XDG_RUNTIME_DIR when there is no home). Created 0700 with its parents; an existing
    // one of this user is narrowed to 0700. Throws IoError when it belongs to another user, is not
    // a plain folder, or cannot be created. Always ends with '/'.
    static QString privateFolder(const QString& name);

    // The system's beep. The window library installs the handler (the platform library has no
    // widgets); without one, as in tools and worker processes, nothing sounds.
    static void beep();
    static void setBeepHandler(std::function<void()> handler);

    // The process's working directory, without a trailing '/'.
    static QString currentDirectory();

    // This machine's host name as it is, unshortened.
    static QString hostName();
    // This process among every process of every machine, before and after a restart: the machine,
    // its boot, the process id and the process's start ("machine/boot/pid/start"). Process ids are
    // reused and host names repeat; the four together do not.
    static QString processIdentity();
    // Whether the process that processIdentity() named is still running; empty when it ran on
    // another machine, which this one cannot tell. A process of an earlier boot of this machine is
    // not running; one whose start cannot be read is taken as running, so that nothing is resolved
    // on a guess.
    static std::optional<bool> processRunning(const QString& identity);
};

}  // namespace platform
