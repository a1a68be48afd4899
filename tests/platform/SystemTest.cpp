// Tests of the operating-system services.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/System.h"

namespace platform {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // A null `value` unsets the variable for the scope. `value` is used only in here, so a
    // temporary buffer will do, but `name` must outlive the object.
    ScopedVariable(const char* name, const char* value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)) {
        // The old value has to be read before the change below. An unset variable and an empty one
        // both read as empty here, which is why wasSet_ is kept beside it.
        old_ = qgetenv(name);
        if (value == nullptr)
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable() {
        if (wasSet_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would put the old value back a second time, perhaps over a newer one.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, and the destructor still reads it; the tests pass string literals.
    const char* name_;
    bool wasSet_;
    QByteArray old_;
};

TEST(System, environment_variables_are_found_in_any_case_and_empty_when_unset) {
    const ScopedVariable set("NORDA_TEST_ClientName", "TERMINAL01");
    const ScopedVariable unset("NORDA_TEST_UNSET", nullptr);
    EXPECT_EQ(System::environmentVariable("NORDA_TEST_ClientName"), "TERMINAL01");
    EXPECT_EQ(System::environmentVariable("norda_test_clientname"), "TERMINAL01");
    EXPECT_EQ(System::environmentVariable("NORDA_TEST_UNSET"), "");
    EXPECT_EQ(System::environmentVariable(""), "");
}

TEST(System, computer_name_is_the_host_name_cut_as_windows_keeps_it) {
    const QString name = System::computerName();
    EXPECT_LE(name.size(), 15);
    EXPECT_FALSE(name.contains(u'.'));
    // A prefix rather than equality, because the name may have lost its domain part or anything
    // past 15 characters.
    EXPECT_TRUE(QSysInfo::machineHostName().startsWith(name));
}

// Each block restores TMPDIR before the next one sets it. The second value already ends with a
// slash, which must not be doubled.
TEST(System, temporary_folder_comes_from_tmpdir_and_ends_with_a_slash) {
    {
        const ScopedVariable tmp("TMPDIR", "/var/tmp/norda");
        EXPECT_EQ(System::temporaryFolder(), "/var/tmp/norda/");
    }
    {
        const ScopedVariable tmp("TMPDIR", "/var/tmp/");
        EXPECT_EQ(System::temporaryFolder(), "/var/tmp/");
    }
    {
        const ScopedVariable tmp("TMPDIR", nullptr);
        EXPECT_EQ(System::temporaryFolder(), "/tmp/");
    }
}

TEST(System, beep_sounds_through_the_installed_handler) {
    int beeps = 0;
    System::beep();  // no handler: nothing happens
    System::setBeepHandler([&] { ++beeps; });
    System::beep();
    // The handler holds a reference to the local counter, so it has to be removed before the test
    // returns. The beep after it shows that the removal works: the count stays at 1.
    System::setBeepHandler(nullptr);
    System::beep();
    EXPECT_EQ(beeps, 1);
}

TEST(System, the_private_folder_is_the_users_own_and_nobody_elses) {
    QTemporaryDir home;
    // Points the cache folder into the temporary one, so the user's real cache is left alone.
    // Declared after `home`, it is undone before that folder is deleted.
    const ScopedVariable cache("XDG_CACHE_HOME", QFile::encodeName(home.path()).constData());
    const QString folder = home.path() + QStringLiteral("/VELMARIS");
    // Builds a new QFileInfo each time, since one object may cache the permissions it read before
    // a change.
    const auto mode = [&] { return QFileInfo(folder).permissions(); };
    // Qt reports the running user's rights beside the owner's, so an exact comparison needs both
    // sets; a group or other bit would break it.
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

    EXPECT_EQ(System::privateFolder(QStringLiteral("VELMARIS")), folder + u'/');
    EXPECT_EQ(mode(), owner) << "created for the user alone";

    QFile::setPermissions(folder,
                          owner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    System::privateFolder(QStringLiteral("VELMARIS"));
    EXPECT_EQ(mode(), owner) << "an older, open folder of the user's is narrowed";

    // A link planted in its place would lead the files elsewhere.
    QDir(home.path()).rename(QStringLiteral("VELMARIS"), QStringLiteral("other"));
    // The link leads to a real folder of the same user, so only its being a link can cause the
    // refusal.
    ASSERT_TRUE(QFile::link(home.path() + QStringLiteral("/other"), folder));
    EXPECT_THROW(System::privateFolder(QStringLiteral("VELMARIS")), IoError);
    // Removes the link and not its target, which frees the name for the folder made below.
    QFile::remove(folder);

    if (::geteuid() == 0) {  // only root can hand the folder to another user
        QDir().mkdir(folder);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        try {
            System::privateFolder(QStringLiteral("VELMARIS"));
            ADD_FAILURE() << "another user's folder was taken";
        } catch (const IoError& e) {
            // Other failures throw IoError as well; the text shows that ownership was the reason.
            EXPECT_TRUE(e.message().contains(QStringLiteral("pertence a outro usuário")))
                << e.message().toStdString();
        }
    }
}

TEST(System, a_process_identity_tells_a_running_process_from_one_that_ended) {
    const QString self = System::processIdentity();
    const QStringList parts = self.split(u'/');
    ASSERT_EQ(parts.size(), 4) << self.toStdString();
    // A child that has ended: its id is free again.
    const pid_t child = ::fork();
    // _exit ends the child at once, without running the exit handlers and buffer flushes it
    // inherited from the test program.
    if (child == 0)
        ::_exit(0);
    // A failed fork gives -1, which waitpid would take as "any child".
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // Replaces one of the four fields: 0 the machine, 1 the boot, 2 the process id, 3 the start
    // time.
    auto with = [&](int part, const QString& value) {
        QStringList changed = parts;
        changed[part] = value;
        return changed.join(u'/');
    };
    const struct {
        const char* name;
        QString identity;
        // Empty when no answer is possible, as for a process on another machine. An unreadable
        // identity counts as running.
        std::optional<bool> running;
    } cases[] = {
        {"this process", self, true},
        {"a process that ended", with(2, QString::number(child)), false},
        {"this id started at another time", with(3, QStringLiteral("1")), false},
        {"an earlier boot of this machine", with(1, QStringLiteral("another-boot")), false},
        {"another machine", with(0, QStringLiteral("another-machine")), std::nullopt},
        {"unreadable", QStringLiteral("garbage"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(System::processRunning(c.identity), c.running) << c.name;
}

}  // namespace
}  // namespace platform
