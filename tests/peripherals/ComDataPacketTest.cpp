// Readings through a real pseudo-terminal: framing of byte streams into packets, null discarding,
// what clearing and reopening drop, packets during a running handler, and an unplugged device.
#include "platform/ComDataPacket.h"
#include "platform/ComPort.h"

#include "support/PtyScanner.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace {

using testsupport::waitFor;

// A port on the test scanner with a packet component, recording what comes out.
class Reader {
public:
    explicit Reader(testsupport::PtyScanner& scanner) : scanner_(scanner) {
        port.setPort(scanner.device());
        packet.setComPort(&port);
        QObject::connect(&port, &platform::ComPort::dataReceived,
                         [this](const QByteArray& data) { received += data.size(); });
        QObject::connect(&packet, &platform::ComDataPacket::packet, [this](const QString& p) {
            packets << p;
            if (onPacket)
                onPacket(p);
        });
    }

    // Sends the bytes and waits until the port has read them all (one read per call, as far as the
    // port is concerned, since nothing else is written meanwhile).
    bool sendAndRead(const QByteArray& bytes, qint64 expectedAfterFilter = -1) {
        const qint64 target = received + (expectedAfterFilter < 0 ? bytes.size() : expectedAfterFilter);
        scanner_.send(bytes);
        return waitFor([&] { return received >= target && scanner_.queued() == 0; });
    }

    platform::ComPort port;
    platform::ComDataPacket packet;
    QStringList packets;
    qint64 received = 0;
    std::function<void(const QString&)> onPacket;

private:
    testsupport::PtyScanner& scanner_;
};

struct Step {
    QByteArray bytes;
    QStringList packetsSoFar;
};

struct FramingCase {
    const char* name;
    QString start;
    QString stop;
    int maxBuffer;
    std::vector<Step> steps;
};

class FramingTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(FramingTest, byte_stream_comes_out_as_these_packets) {
    const FramingCase& c = GetParam();
    testsupport::PtyScanner scanner;
    Reader reader(scanner);
    reader.packet.setStartString(c.start);
    reader.packet.setStopString(c.stop);
    reader.packet.setMaxBufferSize(c.maxBuffer);
    ASSERT_TRUE(reader.port.open()) << qPrintable(reader.port.errorString());

    for (const Step& step : c.steps) {
        ASSERT_TRUE(reader.sendAndRead(step.bytes)) << step.bytes.toStdString();
        EXPECT_EQ(reader.packets, step.packetsSoFar) << "after " << step.bytes.toStdString();
    }
}

const QString kCrLf = QStringLiteral("\r\n");

INSTANTIATE_TEST_SUITE_P(
    Readings, FramingTest,
    ::testing::Values(
        FramingCase{"one_reading_in_one_read", {}, kCrLf, 1024, {{"7891234567890\r\n", {"7891234567890"}}}},
        FramingCase{"reading_split_over_three_reads_with_the_stop_string_cut",
                    {},
                    kCrLf,
                    1024,
                    {{"78912", {}}, {"34567890\r", {}}, {"\n", {"7891234567890"}}}},
        FramingCase{"two_readings_in_one_read_come_out_in_order",
                    {},
                    kCrLf,
                    1024,
                    {{"P000123\r\n40000000000000000001234567890123456789\r\n",
                      {"P000123", "40000000000000000001234567890123456789"}}}},
        FramingCase{"bytes_after_the_last_stop_string_wait_for_the_next_read",
                    {},
                    kCrLf,
                    1024,
                    {{"AAA\r\nBB", {"AAA"}}, {"B\r\n", {"AAA", "BBB"}}}},
        FramingCase{"noise_before_the_start_string_is_dropped",
                    QStringLiteral("\x02"),
                    QStringLiteral("\x03"),
                    1024,
                    {{"xx\x02P123\x03zz", {"P123"}}, {"\x02P456\x03", {"P123", "P456"}}}},
        FramingCase{"start_and_stop_strings_cut_by_the_reads",
                    QStringLiteral("<<"),
                    QStringLiteral(">>"),
                    1024,
                    {{"zz<", {}}, {"<P1>", {}}, {">", {"P1"}}}},
        FramingCase{"without_a_stop_string_the_next_start_string_ends_the_packet",
                    QStringLiteral("#"),
                    {},
                    1024,
                    {{"#A#B", {"A"}}, {"#", {"A", "B"}}}},
        FramingCase{"a_reading_that_lost_its_stop_string_is_dropped_not_glued_to_the_next",
                    {},
                    kCrLf,
                    8,
                    {{"0123456789", {}}, {"AB\r\n", {"AB"}}}}),
    [](const ::testing::TestParamInfo<FramingCase>& param) { return std::string(param.param.name); });

TEST(NullDiscarding, nulls_are_dropped_only_while_discarding_is_on) {
    testsupport::PtyScanner scanner;
    Reader reader(scanner);
    reader.packet.setStopString(kCrLf);
    ASSERT_TRUE(reader.port.open());

    reader.port.setDiscardNull(true);
    ASSERT_TRUE(reader.sendAndRead(QByteArray("12\0\0"
                                              "34\r\n",
                                              8),
                                   6));
    reader.port.setDiscardNull(false);
    ASSERT_TRUE(reader.sendAndRead(QByteArray("5\0\r\n", 4)));

    EXPECT_EQ(reader.packets, (QStringList{QStringLiteral("1234"), QString::fromLatin1("5\0", 2)}));
}

// Each action must drop the half reading received before it, so that it is never glued onto the
// next reading (a box number made of two labels).
struct DropCase {
    const char* name;
    std::function<void(Reader&)> action;
};

class StaleDataTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(StaleDataTest, partial_reading_is_dropped_and_the_next_one_comes_out_whole) {
    testsupport::PtyScanner scanner;
    Reader reader(scanner);
    reader.packet.setStopString(kCrLf);
    ASSERT_TRUE(reader.port.open());
    ASSERT_TRUE(reader.sendAndRead("STALE"));

    GetParam().action(reader);
    ASSERT_TRUE(reader.port.isOpen());
    ASSERT_TRUE(reader.sendAndRead("FRESH\r\n"));

    EXPECT_EQ(reader.packets, QStringList{QStringLiteral("FRESH")});
}

INSTANTIATE_TEST_SUITE_P(
    Actions, StaleDataTest,
    ::testing::Values(DropCase{"clearing_the_input", [](Reader& r) { r.port.clearBuffers(true, false); }},
                      DropCase{"reopening_the_port",
                               [](Reader& r) {
                                   r.port.close();
                                   r.port.open();
                               }},
                      DropCase{"changing_the_stop_string",
                               [](Reader& r) { r.packet.setStopString(QStringLiteral("\r\n")); }}),
    [](const ::testing::TestParamInfo<DropCase>& param) { return std::string(param.param.name); });

TEST(Clearing, readings_that_arrived_but_were_not_read_yet_are_dropped) {
    testsupport::PtyScanner scanner;
    Reader reader(scanner);
    reader.packet.setStopString(kCrLf);
    ASSERT_TRUE(reader.port.open());

    scanner.send("LOST1\r\nLOST2\r\n");
    ASSERT_TRUE(scanner.waitUntilQueued(14));  // arrived; no event has run to read it
    reader.port.clearBuffers(true, true);
    ASSERT_TRUE(reader.sendAndRead("KEPT\r\n"));

    EXPECT_EQ(reader.packets, QStringList{QStringLiteral("KEPT")});
}

// A handler that shows a message runs a nested event loop; readings that arrive meanwhile must not
// re-enter it, and come after it unless it cleared the input (as the reading windows do when the
// message closes).
class HandlerTest : public ::testing::TestWithParam<bool> {};

TEST_P(HandlerTest, readings_during_a_handler_wait_for_it_and_a_clear_in_it_drops_them) {
    const bool clearsInput = GetParam();
    testsupport::PtyScanner scanner;
    Reader reader(scanner);
    reader.packet.setStopString(kCrLf);
    ASSERT_TRUE(reader.port.open());
    int depth = 0;
    int deepest = 0;
    reader.onPacket = [&](const QString& p) {
        deepest = std::max(deepest, ++depth);
        if (p == u"FIRST") {
            scanner.send("SECOND\r\n");
            // The port reads it meanwhile, as a message's event loop lets it.
            EXPECT_TRUE(waitFor([&] { return scanner.queued() == 0; }));
            testsupport::drainEvents();
            if (clearsInput)
                reader.port.clearBuffers(true, true);
        }
        --depth;
    };

    ASSERT_TRUE(reader.sendAndRead("FIRST\r\nQUEUED\r\n"));
    testsupport::drainEvents();
    // Nothing more arrives now: what the port read during the handler must not wait for new data.
    const QStringList expected =
        clearsInput ? QStringList{"FIRST"} : QStringList{"FIRST", "QUEUED", "SECOND"};
    EXPECT_EQ(reader.packets, expected);
    ASSERT_TRUE(reader.sendAndRead("LAST\r\n"));

    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(reader.packets, expected + QStringList{"LAST"});
}

INSTANTIATE_TEST_SUITE_P(ClearingOrNot, HandlerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "handler_clears" : "handler_does_not_clear");
                         });

TEST(UnpluggedDevice, is_reported_once_and_the_port_closes) {
    testsupport::PtyScanner scanner;
    Reader reader(scanner);
    reader.packet.setStopString(kCrLf);
    ASSERT_TRUE(reader.port.open());
    int errors = 0;
    int closed = 0;
    QObject::connect(&reader.port, &platform::ComPort::deviceError, [&] { ++errors; });
    QObject::connect(&reader.port, &platform::ComPort::closed, [&] { ++closed; });
    ASSERT_TRUE(reader.sendAndRead("BEFORE\r\n"));

    scanner.unplug();
    ASSERT_TRUE(waitFor([&] { return errors > 0; }));
    // More passes of the event loop: a port that kept the dead device would report it again.
    for (int i = 0; i < 50; ++i)
        testsupport::drainEvents();

    EXPECT_EQ(errors, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(reader.port.isOpen());
    EXPECT_FALSE(reader.port.errorString().isEmpty());
    EXPECT_EQ(reader.packets, QStringList{QStringLiteral("BEFORE")});
}

}  // namespace
