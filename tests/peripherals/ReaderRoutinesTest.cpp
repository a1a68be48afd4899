// Opening and closing a workstation's serial reader through a pseudo-terminal: the port test, the
// settings taken from the parameters, the warnings, and the port settings file PORT.INI.
#include "peripherals/U_RotinaBalanca.h"

#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"
#include "platform/IniFile.h"
#include "support/PtyScanner.h"
#include "support/QtPrinters.h"
#include "ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

using testsupport::waitFor;

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// Each test gets its own pseudo-terminal, a closed port, a packet splitter and a temporary folder.
// A test hands these to the connect and disconnect routines, then reads the outcome from the
// port's settings, from the recorded dialogs or from PORT.INI. The scanner is declared before the
// port, so the port is destroyed while its device still exists.
class ReaderRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // The work directory lives under the user's cache folder: keep it inside this test.
        previousTmp_ = qgetenv("XDG_CACHE_HOME");
        // The environment belongs to the whole process, not to the fixture, so the value saved
        // just above has to be put back in TearDown or later tests would write into a folder that
        // is gone.
        qputenv("XDG_CACHE_HOME", tmp_.path().toLocal8Bit());
        ui::Dialogs::setTestMode(true);
        // The object name selects the section of PORT.INI. The tests that read the file look under
        // [ComPortLeitor], so another name here would make them find nothing.
        port.setObjectName(QStringLiteral("ComPortLeitor"));
    }
    void TearDown() override {
        port.close();
        ui::Dialogs::resetTestState();
        ui::Dialogs::setTestMode(false);
        // qgetenv gives a null array for an unset variable and an empty, non-null one for a
        // variable set to nothing. Testing isNull() keeps these apart, so an unset variable is
        // removed again instead of coming back as empty.
        if (previousTmp_.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", previousTmp_);
    }

    // Must match what DiretorioTemporario() builds: the cache folder from XDG_CACHE_HOME, then
    // VELMARIS. It is valid only while the variable still points at tmp_.
    QString portIni() const { return tmp_.path() + QStringLiteral("/VELMARIS/PORT.INI"); }

    // Reader 1 on the test scanner, as the parameter screens save it.
    TParametrizacaoPeriferico parametros() const {
        // Each call builds a new record, so a test can change single fields without touching
        // another's copy.
        TParametrizacaoPeriferico p;
        // A record left at its defaults takes the other route through ConectaLeitor: the settings
        // come from PORT.INI, as the reconnecting test shows.
        p.Parametrizado = true;
        p.TipoLeitor = QStringLiteral("S");
        p.PortaComunicacaoLeitor = scanner.device();
        // The text that ends a reading. The packet splitter cuts at it and leaves it out, so
        // "P000042\r\n" is delivered as "P000042".
        p.StringFimLeitor = QStringLiteral("\r\n");
        p.BitsSegundosLeitor = 19200;
        p.BitsDadosLeitor = 7;
        p.BitsParadaLeitor = 1;
        p.ParidadeLeitor = ppPar;
        p.ControleFluxoLeitor = cfNenhum;
        return p;
    }

    testsupport::PtyScanner scanner;
    platform::ComPort port;
    platform::ComDataPacket packet;

protected:
    QTemporaryDir tmp_;
    QByteArray previousTmp_;
};

// The result depends on being able to take the device, not merely on its name existing. The probe
// must also let go of it again: the holder opens the same device right after a successful probe,
// and the probe succeeds once more when the holder closes.
TEST_F(ReaderRoutinesTest, port_test_accepts_a_free_device_and_refuses_missing_busy_and_plain_files) {
    EXPECT_TRUE(PortaSerialExiste(scanner.device()));
    EXPECT_FALSE(PortaSerialExiste(scanner.device() + QStringLiteral("9999")));
    EXPECT_FALSE(PortaSerialExiste(QString()));
    // This file exists and can be opened, so a check of existence alone would accept it. It is
    // refused because it is not a terminal.
    QFile plain(tmp_.filePath(QStringLiteral("not-a-port")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(PortaSerialExiste(plain.fileName()));

    platform::ComPort holder;
    holder.setPort(scanner.device());
    ASSERT_TRUE(holder.open());
    EXPECT_FALSE(PortaSerialExiste(scanner.device()));
    holder.close();
    EXPECT_TRUE(PortaSerialExiste(scanner.device()));

    // Held through a link (as /dev/serial/by-id names are): the device is just as busy.
    const QString link = tmp_.filePath(QStringLiteral("leitor"));
    // The holder opens the device by the link's name while the probe asks by the real name. A busy
    // check that compared or locked the names as given would take these for two devices.
    ASSERT_TRUE(QFile::link(scanner.device(), link));
    holder.setPort(link);
    ASSERT_TRUE(holder.open());
    EXPECT_FALSE(PortaSerialExiste(scanner.device()));
}

// COM names count from 1 and the ttyS devices from 0, so COM1 becomes ttyS0 and com12 becomes
// ttyS11, in either letter case. COM0 has no device below it and is treated like an ordinary
// relative name, resolved against the current directory. An empty name stays empty and does not
// turn into the directory itself.
TEST(ComPortNames, map_to_devices_as_the_platform_names_them) {
    const QString cwd = QDir::currentPath();
    EXPECT_EQ(platform::ComPort::systemLocation(QStringLiteral("/dev/pts/4")), QStringLiteral("/dev/pts/4"));
    EXPECT_EQ(platform::ComPort::systemLocation(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(platform::ComPort::systemLocation(QStringLiteral("com12")), QStringLiteral("/dev/ttyS11"));
    EXPECT_EQ(platform::ComPort::systemLocation(QStringLiteral("COM0")), cwd + QStringLiteral("/COM0"));
    EXPECT_EQ(platform::ComPort::systemLocation(QStringLiteral("leitor")), cwd + QStringLiteral("/leitor"));
    EXPECT_EQ(platform::ComPort::systemLocation(QString()), QString());
}

TEST_F(ReaderRoutinesTest, connecting_applies_the_reader_parameters_and_delivers_packets) {
    TParametrizacaoPeriferico p = parametros();

    ASSERT_TRUE(ConectaLeitor(&port, &packet, p));

    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.port(), scanner.device());
    EXPECT_EQ(port.settings().baudRate, 19200);
    EXPECT_EQ(port.settings().dataBits, 7);
    EXPECT_EQ(port.settings().stopBits, platform::StopBits::One);
    EXPECT_EQ(port.settings().parity, platform::Parity::Even);
    EXPECT_EQ(port.settings().flowControl, platform::FlowControl::None);
    EXPECT_TRUE(ui::Dialogs::takeShown().isEmpty());
    // The lambda writes into a local list, but the packet object belongs to the fixture and
    // outlives it. Nothing may be sent to the port after the test body ends.
    QStringList packets;
    QObject::connect(&packet, &platform::ComDataPacket::packet,
                     [&](const QString& data) { packets << data; });
    scanner.sendLine(QStringLiteral("P000042"));
    ASSERT_TRUE(waitFor([&] { return !packets.isEmpty(); }));
    // Comparing the whole list also proves that one line gives exactly one packet, with no empty
    // one after the line end.
    EXPECT_EQ(packets, QStringList{QStringLiteral("P000042")});
}

// One row of the table: the three values put into the parameters, and what the port should hold
// after connecting.
struct LineCase {
    const char* name;
    int baud;
    int dataBits;
    // A double, because one and a half stop bits is a valid choice.
    double stopBits;
    int expectedBaud;  // the port was at 4800 and 8 data bits before
    int expectedDataBits;
    platform::StopBits expectedStopBits;
};

// The base fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ReaderLineTest : public ReaderRoutinesTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReaderLineTest, values_the_screens_do_not_offer_leave_the_port_as_it_was) {
    const LineCase& c = GetParam();
    // Known starting values make an ignored parameter visible: the port still shows 4800 or 8
    // afterwards.
    port.setBaudRate(4800);
    port.setDataBits(8);
    TParametrizacaoPeriferico p = parametros();
    p.BitsSegundosLeitor = c.baud;
    p.BitsDadosLeitor = c.dataBits;
    p.BitsParadaLeitor = c.stopBits;

    // A value that is not accepted does not stop the connection. The call still succeeds and opens
    // the port with the earlier setting in that place.
    ASSERT_TRUE(ConectaLeitor(&port, &packet, p));

    EXPECT_EQ(port.settings().baudRate, c.expectedBaud);
    EXPECT_EQ(port.settings().dataBits, c.expectedDataBits);
    EXPECT_EQ(port.settings().stopBits, c.expectedStopBits);
}

// Each value is judged alone: in the nine data bits row the rate moves from 4800 to 9600 while the
// data bits stay at 8. Stop bits follow another rule, as 0 is not ignored but gives two. The last
// argument turns the row's name into the test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Parameters, ReaderLineTest,
    ::testing::Values(
        LineCase{"rate_115200_is_not_applied", 115200, 8, 1, 4800, 8, platform::StopBits::One},
        LineCase{"rate_38400_is_applied", 38400, 8, 1, 38400, 8, platform::StopBits::One},
        LineCase{"nine_data_bits_are_not_applied", 9600, 9, 1, 9600, 8, platform::StopBits::One},
        LineCase{"five_data_bits_are_applied", 9600, 5, 1.5, 9600, 5, platform::StopBits::OneAndHalf},
        LineCase{"two_stop_bits_give_two", 9600, 8, 2, 9600, 8, platform::StopBits::Two},
        LineCase{"zero_stop_bits_give_two", 9600, 8, 0, 9600, 8, platform::StopBits::Two}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

// No device is needed here, because the settings are changed on a port that is never opened. That
// is why the test can name devices the machine may not have.
TEST(AplicaConfiguracaoLeitor, reader_columns_set_the_port_and_unknown_flow_texts_leave_it) {
    platform::ComPort port;
    port.setSettings({QStringLiteral("COM1"), 4800, 8, platform::StopBits::One, platform::Parity::None,
                      platform::FlowControl::Hardware});

    // Two of these values are not taken over: 115200 leaves the rate at 4800, and the text
    // XON/XOFF leaves hardware flow control in place. The others are applied, with "Ímpar" read as
    // odd parity.
    AplicaConfiguracaoLeitor(port, QStringLiteral("/dev/ttyUSB0"), 115200, 7, 1.5, QStringLiteral("Ímpar"),
                             QStringLiteral("XON/XOFF"));
    EXPECT_EQ(port.settings(), (platform::ComPortSettings{
                                   QStringLiteral("/dev/ttyUSB0"), 4800, 7, platform::StopBits::OneAndHalf,
                                   platform::Parity::Odd, platform::FlowControl::Hardware}));

    // Unknown texts are treated differently by column. An unknown parity does not keep the odd
    // parity set above but gives Space, while "Nenhum" is a known flow text and switches flow
    // control off.
    AplicaConfiguracaoLeitor(port, QStringLiteral("COM2"), 9600, 8, 2, QStringLiteral("qualquer"),
                             QStringLiteral("Nenhum"));
    EXPECT_EQ(port.settings(),
              (platform::ComPortSettings{QStringLiteral("COM2"), 9600, 8, platform::StopBits::Two,
                                         platform::Parity::Space, platform::FlowControl::None}));
}

TEST_F(ReaderRoutinesTest, missing_or_busy_port_warns_and_leaves_the_port_closed) {
    platform::ComPort holder;
    holder.setPort(scanner.device());
    // The holder stays open until the end of the test, so the first connection meets a device that
    // exists but is taken.
    ASSERT_TRUE(holder.open());
    TParametrizacaoPeriferico busy = parametros();
    TParametrizacaoPeriferico missing = parametros();
    missing.PortaComunicacaoLeitor = QStringLiteral("/dev/nao-existe");

    EXPECT_FALSE(ConectaLeitor(&port, &packet, busy));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(ConectaLeitor(&port, &packet, missing));
    EXPECT_FALSE(port.isOpen());

    const QList<ui::Dialogs::Shown> shown = ui::Dialogs::takeShown();
    // One warning for each failed call, in call order. Busy and missing ports share the same text
    // and differ only in the port name quoted in it.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(shown[0].caption, kAdvertencia);
    EXPECT_EQ(shown[0].text, QStringLiteral("Porta de Comunicação parametrizada \"") + scanner.device() +
                                 QStringLiteral("\" não existe ou está indisponível."));
    EXPECT_EQ(shown[1].text,
              QStringLiteral(
                  "Porta de Comunicação parametrizada \"/dev/nao-existe\" não existe ou está indisponível."));
}

TEST_F(ReaderRoutinesTest, a_device_that_is_not_a_serial_port_is_refused) {
    // The routine takes a plain QObject and finds out at run time what it was given. The
    // parameters are valid and the scanner is free, so the refusal comes from the object's type
    // alone.
    QObject other;
    TParametrizacaoPeriferico p = parametros();

    EXPECT_FALSE(ConectaLeitor(&other, &packet, p));

    const QList<ui::Dialogs::Shown> shown = ui::Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, kAdvertencia);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Dispositivo desconhecido.\nEntre em contato com o suporte técnico!"));
}

TEST_F(ReaderRoutinesTest, closing_an_open_reader_stores_its_settings_and_reconnecting_reads_them_back) {
    TParametrizacaoPeriferico p = parametros();
    ASSERT_TRUE(ConectaLeitor(&port, &packet, p));

    // Stores the settings and releases the device. Both are needed below: the second port reads
    // the file, and it could not open the same device while this one held it.
    DesconectaDispositivo(&port);

    EXPECT_FALSE(port.isOpen());
    const platform::IniFile ini(portIni());
    EXPECT_EQ(ini.readString(QStringLiteral("ComPortLeitor"), QStringLiteral("Port"), {}), scanner.device());
    EXPECT_EQ(ini.readString(QStringLiteral("ComPortLeitor"), QStringLiteral("BaudRate"), {}),
              QStringLiteral("19200"));
    EXPECT_EQ(ini.readString(QStringLiteral("ComPortLeitor"), QStringLiteral("Parity"), {}),
              QStringLiteral("Even"));

    // Without database parameters the reader opens from the file, and the record learns its port.
    platform::ComPort fresh;
    // Must equal the name of the port that was closed, since it picks the section to load.
    fresh.setObjectName(QStringLiteral("ComPortLeitor"));
    TParametrizacaoPeriferico semParametros;
    ASSERT_TRUE(ConectaLeitor(&fresh, &packet, semParametros));
    EXPECT_EQ(semParametros.PortaComunicacaoLeitor, scanner.device());
    // A closed port keeps its settings, so the first port can still serve as the expected value.
    EXPECT_EQ(fresh.settings(), port.settings());
    // No stop string without parameters: a reading split by the line still comes out whole.
    QStringList packets;
    QObject::connect(&packet, &platform::ComDataPacket::packet,
                     [&](const QString& data) { packets << data; });
    scanner.send("P0000");
    // The first half has to be read and passed on before the second is sent. Otherwise both could
    // arrive in one read, and the test would pass without showing that "P0000" and "42" are
    // joined.
    ASSERT_TRUE(waitFor([&] { return scanner.queued() == 0; }));
    testsupport::drainEvents();
    scanner.send("42\r\n");
    ASSERT_TRUE(waitFor([&] { return !packets.isEmpty(); }));
    EXPECT_EQ(packets, QStringList{QStringLiteral("P000042")});
    fresh.close();
}

// Both calls must return quietly: a closed port has nothing to store, and a null device is
// accepted.
TEST_F(ReaderRoutinesTest, closing_a_reader_that_is_not_open_writes_nothing) {
    DesconectaDispositivo(&port);
    DesconectaDispositivo(nullptr);

    EXPECT_FALSE(QFile::exists(portIni()));
}

TEST_F(ReaderRoutinesTest, an_active_client_socket_is_closed) {
    QTcpServer server;
    // Listening is enough. The system completes the connection from the backlog, so the server
    // side never has to accept it.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));

    DesconectaDispositivo(&socket);

    // Checked without waiting, so the socket must already be unconnected when the call returns.
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
}

TEST_F(ReaderRoutinesTest, work_directory_is_created_with_its_parents_for_the_user_alone) {
    const QString nested = tmp_.filePath(QStringLiteral("a/b"));
    // Replaces the folder set in SetUp. Neither "a" nor "a/b" exists yet, so the routine has to
    // create the whole chain. TearDown still restores the original value.
    qputenv("XDG_CACHE_HOME", nested.toLocal8Bit());

    const QString dir = DiretorioTemporario();

    EXPECT_EQ(dir, nested + QStringLiteral("/VELMARIS/"));
    EXPECT_TRUE(QDir(dir).exists());
    // Qt reports the owner's rights a second time as those of the current user, hence both groups
    // of flags for mode 0700. The comparison is exact, so any right for group or others fails it.
    EXPECT_EQ(QFileInfo(dir).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

TEST(PortIni, settings_are_stored_in_the_usual_keys_and_read_back) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PORT.INI"));
    platform::ComPort stored;
    stored.setObjectName(QStringLiteral("ComPort1"));
    stored.setSettings({QStringLiteral("/dev/ttyUSB0"), 250000, 7, platform::StopBits::OneAndHalf,
                        platform::Parity::Mark, platform::FlowControl::Software});

    stored.storeSettings(path);
    platform::ComPort loaded;
    loaded.setObjectName(QStringLiteral("ComPort1"));
    loaded.loadSettings(path);

    // The round trip alone would still pass if a key were renamed in both storing and loading, so
    // the raw texts are checked below as well.
    EXPECT_EQ(loaded.settings(), stored.settings());
    const platform::IniFile ini(path);
    const QString s = QStringLiteral("ComPort1");
    // 250000 is not one of the named rates, so it takes two keys: BaudRate says Custom and
    // CustomBaudRate holds the number.
    EXPECT_EQ(ini.readString(s, QStringLiteral("BaudRate"), {}), QStringLiteral("Custom"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("CustomBaudRate"), {}), QStringLiteral("250000"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("StopBits"), {}), QStringLiteral("1.5"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("DataBits"), {}), QStringLiteral("7"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("Parity"), {}), QStringLiteral("Mark"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("FlowControl"), {}), QStringLiteral("Software"));
}

// DataBits=9 and FlowControl=Custom are not accepted, so the port keeps its initial 8 and the
// hardware flow control set before loading. "even" in lower case is accepted. The Port key under
// [Outro] must not replace COM3, as only the section named after the object is read.
TEST(PortIni, a_file_written_elsewhere_loads_and_unknown_values_keep_the_current_setting) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PORT.INI"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[ComPortLeitor]\r\nPort=COM3\r\nBaudRate=4800\r\nStopBits=2\r\nDataBits=9\r\n"
        "Parity=even\r\nFlowControl=Custom\r\n[Outro]\r\nPort=COM9\r\n");
    file.close();
    platform::ComPort port;
    port.setObjectName(QStringLiteral("ComPortLeitor"));
    port.setFlowControl(platform::FlowControl::Hardware);

    port.loadSettings(path);

    EXPECT_EQ(port.settings(),
              (platform::ComPortSettings{QStringLiteral("COM3"), 4800, 8, platform::StopBits::Two,
                                         platform::Parity::Even, platform::FlowControl::Hardware}));
}

}  // namespace
