// Tests of the operating-system services.
#include <gtest/gtest.h>

#include <QSysInfo>

#include "platform/System.h"

namespace platform {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)) {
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
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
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
    EXPECT_TRUE(QSysInfo::machineHostName().startsWith(name));
}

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
    System::setBeepHandler(nullptr);
    System::beep();
    EXPECT_EQ(beeps, 1);
}

}  // namespace
}  // namespace platform
