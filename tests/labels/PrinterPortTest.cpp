// Port names as the layouts and the workstations give them, the installation's [Ports] settings,
// and the code page of label files.
#include "labels/PrinterPort.h"
#include "labels/Windows1252.h"
#include "session/ModuleSettings.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace labels {
// Checks how a port name becomes a kind, a target and a TCP port, how the map of replacement names
// is loaded from an ini file, and how text converts to Windows-1252 and back. The resolver takes
// that map as an argument, so the first test passes an empty one and sees the built-in rules
// alone, while the second passes what loadPorts() read. PrintTo stands in namespace labels because
// GoogleTest looks it up by the type of its argument.
void PrintTo(const PrinterPort& port, std::ostream* os) {
    *os << "{kind " << static_cast<int>(port.kind) << ", " << port.target.toStdString() << ", "
        << port.tcpPort << '}';
}
}  // namespace labels

namespace {

using labels::PrinterPort;
using Kind = labels::PrinterPort::Kind;

TEST(PrinterPortTest, port_names_resolve_as_on_the_plant_terminals) {
    // Plain names resolve to absolute paths under the working directory, so the expected values
    // depend on where the test runs.
    const QString cwd = QDir::currentPath();
    // Device numbers count from 1 in the name and from 0 in the path: LPT1 is lp0 and com2 is
    // ttyS1. Case matters for TSPRN but not for GENERIC or LPT. An IPv6 host loses its brackets,
    // outer spaces are dropped, and host:0 has no usable port number, so it is taken as a file
    // name.
    const struct {
        const char* name;
        PrinterPort expected;
    } cases[] = {
        {"GENERIC", {Kind::Spooler, "Generic", 0}},
        {"generic", {Kind::Spooler, "Generic", 0}},
        {"PRN", {Kind::Spooler, "", 0}},
        {"TSPRN", {Kind::Spooler, "", 0}},
        {"tsprn", {Kind::File, cwd + "/tsprn", 0}},
        {"LPT1", {Kind::Device, "/dev/usb/lp0", 0}},
        {"lpt2", {Kind::Device, "/dev/usb/lp1", 0}},
        {"com2", {Kind::Device, "/dev/ttyS1", 0}},
        {"/dev/pts/7", {Kind::Device, "/dev/pts/7", 0}},
        {"/srv/labels/out.prn", {Kind::File, "/srv/labels/out.prn", 0}},
        {"10.1.2.3:9100", {Kind::Network, "10.1.2.3", 9100}},
        {"zebra-03.plant:6101", {Kind::Network, "zebra-03.plant", 6101}},
        {"[::1]:9100", {Kind::Network, "::1", 9100}},
        {"host:0", {Kind::File, cwd + "/host:0", 0}},
        {"etiqueta.txt", {Kind::File, cwd + "/etiqueta.txt", 0}},
        {" LPT1 ", {Kind::Device, "/dev/usb/lp0", 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labels::resolvePrinterPort(QString::fromUtf8(c.name), {}), c.expected) << c.name;
}

TEST(PrinterPortTest, ports_section_of_the_settings_replaces_a_port_name) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("norda_pallet.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Another section stands first to show that its keys do not disturb [Ports]. One port is
    // written in capitals and one in small letters, and each is asked for below in the opposite
    // case.
    file.write("[Sounds]\r\nOk=/x/Ok.wav\r\n[Ports]\r\nLPT1=/dev/usb/lp3\r\ncom3=127.0.0.1:9100\r\n");
    // Closing writes out the buffer, so loadPorts() finds the full text.
    file.close();

    const QMap<QString, QString> ports = session::ModuleSettings::loadPorts(ini);
    EXPECT_EQ(labels::resolvePrinterPort(QStringLiteral("lpt1"), ports),
              (PrinterPort{Kind::Device, "/dev/usb/lp3", 0}));
    // The replacement goes through the same rules as a name given directly: this COM port turns
    // into a network printer with host and port split.
    EXPECT_EQ(labels::resolvePrinterPort(QStringLiteral("COM3"), ports),
              (PrinterPort{Kind::Network, "127.0.0.1", 9100}));
    EXPECT_EQ(labels::resolvePrinterPort(QStringLiteral("LPT2"), ports),
              (PrinterPort{Kind::Device, "/dev/usb/lp1", 0}))
        << "a port the section does not name keeps its device";
    // A missing file means no replacements and is not an error.
    EXPECT_TRUE(session::ModuleSettings::loadPorts(dir.filePath(QStringLiteral("missing.ini"))).isEmpty());
}

TEST(Windows1252Test, characters_map_to_the_code_page_and_back) {
    const struct {
        const char* text;
        // The third literal is split because a hex escape takes in every hex digit that follows,
        // and the letter a after \xE7 would become part of it. Its quotes, dash, Š and ellipsis
        // lie between 80 and 9F, where Windows-1252 differs from Latin-1.
        QByteArray bytes;
    } cases[] = {
        {"Ação", "A\xE7\xE3o"},
        {"€ 10", "\x80 10"},
        {"“Peça” – Š…",
         "\x93Pe\xE7"
         "a\x94 \x96 \x8A\x85"},
        {"ÿ", "\xFF"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(labels::toWindows1252(text), c.bytes) << c.text;
        EXPECT_EQ(labels::fromWindows1252(c.bytes), text) << c.text;
    }
    // Characters outside the code page become a question mark. The emoji takes two UTF-16 units in
    // a QString and must still give one mark, not two.
    EXPECT_EQ(labels::toWindows1252(QString::fromUtf8("Ω 😀")), QByteArray("? ?"));
    // Covers all 256 values, including the few to which Windows-1252 assigns no character, so no
    // byte of a label file may be lost or merged with another.
    QByteArray every(256, '\0');
    for (int i = 0; i < 256; ++i)
        every[i] = static_cast<char>(i);
    EXPECT_EQ(labels::toWindows1252(labels::fromWindows1252(every)), every)
        << "every byte survives a round trip";
}

}  // namespace
