// The poll loop of norda-printer and the faults it plays.
#include "Printer.h"

#include "Fatal.h"
#include "JobFolder.h"
#include "Ports.h"
#include "Zpl.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <list>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace printer {
namespace {

using Clock = std::chrono::steady_clock;

// A device job ends when the sender pauses this long: a pipe or terminal has no end of job.
constexpr std::chrono::milliseconds kJobPause{300};
// How long a connection to be reset may take to send its first bytes.
constexpr std::chrono::milliseconds kResetWait{200};
// The longest wait in poll, so that a stop request is seen soon.
constexpr std::chrono::milliseconds kLongestPoll{100};

constexpr struct {
    Fault fault;
    const char* name;
} kFaultNames[] = {
    {Fault::None, "none"},
    {Fault::PaperOut, "paper-out"},
    {Fault::Paused, "paused"},
    {Fault::HeadOpen, "head-open"},
    {Fault::RibbonOut, "ribbon-out"},
    {Fault::Reset, "reset"},
    {Fault::NoRead, "no-read"},
    {Fault::Slow, "slow"},
};

bool holdsLabels(Fault fault) {
    return fault == Fault::PaperOut || fault == Fault::Paused || fault == Fault::HeadOpen ||
           fault == Fault::RibbonOut;
}

QByteArray plural(qsizetype count, const char* one) {
    return QByteArray::number(count) + ' ' + one + (count == 1 ? "" : "s");
}

// Reads what is there into `bytes`; false at the end of the stream or on an error.
bool readInto(int fd, QByteArray& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// What one sender is owed: status answers waiting for their time (a slow printer answers late),
// then the bytes on their way.
struct Outbox {
    std::deque<std::pair<Clock::time_point, QByteArray>> due;
    QByteArray out;

    bool idle() const { return due.empty() && out.isEmpty(); }
    std::optional<Clock::time_point> nextDue() const {
        return due.empty() ? std::nullopt : std::optional(due.front().first);
    }
    // Moves the answers whose time has come to `out` and writes what the sender takes now; drops
    // everything when the sender is gone.
    void flush(int fd, bool socket, Clock::time_point now) {
        while (!due.empty() && due.front().first <= now) {
            out += due.front().second;
            due.pop_front();
        }
        while (!out.isEmpty()) {
            const auto size = static_cast<size_t>(out.size());
            const ssize_t written =
                socket ? ::send(fd, out.constData(), size, MSG_NOSIGNAL) : ::write(fd, out.constData(), size);
            if (written > 0) {
                out.remove(0, written);
            } else if (written < 0 && errno == EINTR) {
                continue;
            } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            } else {
                out.clear();
                due.clear();
                return;
            }
        }
    }
};

struct Connection {
    enum class State {
        Reading,
        Ended,      // the sender's end was read; closes at `deadline` once its answers are out
        Resetting,  // resets at `deadline` or as soon as bytes arrive
        Parked,     // never read nor closed until the printer ends
    };
    int fd = -1;
    State state = State::Reading;
    bool faulted = false;   // accepted after the fault began
    qsizetype dropped = 0;  // bytes read and thrown away before a reset
    JobStream stream;
    Outbox outbox;
    Clock::time_point deadline{};
};

class Printer {
public:
    Printer(int listener, const Device& device, JobFolder& jobs, const FaultPlan& plan)
        : listener_(listener), device_(device), jobs_(jobs), plan_(plan) {
        if (plan_.after == 0)
            announceFault();
    }

    void run(const volatile std::sig_atomic_t& stop) {
        while (!stop) {
            settle(Clock::now());
            waitAndHandle();
        }
        shutDown();
    }

private:
    bool faultNow() const { return plan_.fault != Fault::None && printed_ >= plan_.after; }
    bool readsDevice() const { return !(plan_.fault == Fault::NoRead && faultNow()); }
    std::chrono::milliseconds delayFor(bool faulted) const {
        return faulted && plan_.fault == Fault::Slow ? plan_.delay : std::chrono::milliseconds(0);
    }

    void announceFault() const {
        if (plan_.fault != Fault::None)
            std::fprintf(stderr, "norda-printer: fault %s begins\n", faultName(plan_.fault));
    }

    // Does what is due: answers, closes, resets, the end of a device job.
    void settle(Clock::time_point now) {
        if (device_.answers())
            deviceOutbox_.flush(device_.handle(), false, now);
        if (!deviceJob_.empty() && now - lastDeviceByte_ >= kJobPause) {
            finishJob(deviceJob_, deviceFaulted_);
            deviceJob_ = JobStream();
        }
        for (auto c = connections_.begin(); c != connections_.end();) {
            c->outbox.flush(c->fd, true, now);
            if (c->state == Connection::State::Resetting && now >= c->deadline) {
                reset(*c);
                c = connections_.erase(c);
            } else if (c->state == Connection::State::Ended && now >= c->deadline && c->outbox.idle()) {
                // Stored before the close: when the sender sees its job taken, the line is out.
                finishJob(c->stream, c->faulted);
                ::close(c->fd);
                c = connections_.erase(c);
            } else {
                ++c;
            }
        }
    }

    // Waits until a descriptor is ready or something falls due, and serves what is ready.
    void waitAndHandle() {
        std::vector<pollfd> watched{{listener_, POLLIN, 0}};
        std::vector<Connection*> owners{nullptr};
        const short deviceEvents = static_cast<short>(
            (readsDevice() ? POLLIN : 0) | (device_.answers() && !deviceOutbox_.out.isEmpty() ? POLLOUT : 0));
        if (device_.handle() >= 0 && deviceEvents != 0) {
            watched.push_back({device_.handle(), deviceEvents, 0});
            owners.push_back(nullptr);
        }
        for (Connection& c : connections_) {
            const bool reads =
                c.state == Connection::State::Reading || c.state == Connection::State::Resetting;
            const short events =
                static_cast<short>((reads ? POLLIN : 0) | (c.outbox.out.isEmpty() ? 0 : POLLOUT));
            if (events != 0) {
                watched.push_back({c.fd, events, 0});
                owners.push_back(&c);
            }
        }
        if (::poll(watched.data(), watched.size(), pollTimeout(Clock::now())) < 0 && errno != EINTR)
            fail(QStringLiteral("poll: ") + systemError());

        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].revents == 0)
                continue;
            if (watched[i].fd == listener_)
                accept();
            else if (!owners[i])
                readDevice(watched[i].revents);
            else
                readConnection(*owners[i]);
        }
    }

    // Until the next thing due, within kLongestPoll; what is already due was done by settle().
    int pollTimeout(Clock::time_point now) const {
        Clock::time_point next = now + kLongestPoll;
        const auto consider = [&](std::optional<Clock::time_point> at) {
            if (at && *at > now)
                next = std::min(next, *at);
        };
        if (!deviceJob_.empty())
            consider(lastDeviceByte_ + kJobPause);
        consider(deviceOutbox_.nextDue());
        for (const Connection& c : connections_) {
            consider(c.outbox.nextDue());
            if (c.state == Connection::State::Resetting || c.state == Connection::State::Ended)
                consider(c.deadline);
        }
        // Rounded up, so that the wait never ends just before the time and spins.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - now);
        return static_cast<int>(left.count());
    }

    void accept() {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        Connection& c = connections_.emplace_back();
        c.fd = fd;
        c.faulted = faultNow();
        if (c.faulted && plan_.fault == Fault::Reset) {
            c.state = Connection::State::Resetting;
            c.deadline = Clock::now() + kResetWait;
        } else if (c.faulted && plan_.fault == Fault::NoRead) {
            c.state = Connection::State::Parked;
            std::fprintf(stderr, "norda-printer: no-read: a connection is left unread\n");
        }
    }

    void readConnection(Connection& c) {
        QByteArray bytes;
        const bool open = readInto(c.fd, bytes);
        if (c.state == Connection::State::Resetting) {
            c.dropped += bytes.size();
            if (!bytes.isEmpty() || !open)
                c.deadline = Clock::now();
            return;
        }
        if (c.state != Connection::State::Reading)
            return;  // only its answers were waiting
        act(c.stream.append(bytes), c.stream, c.faulted, &c.outbox);
        if (!open) {
            c.state = Connection::State::Ended;
            c.deadline = Clock::now() + delayFor(c.faulted);
        }
    }

    void readDevice(short revents) {
        if (!(revents & (POLLIN | POLLERR | POLLHUP)))
            return;
        QByteArray bytes;
        readInto(device_.handle(), bytes);
        if (bytes.isEmpty())
            return;
        if (deviceJob_.empty())
            deviceFaulted_ = faultNow();  // a job meets the fault that is on when it begins
        lastDeviceByte_ = Clock::now();
        act(deviceJob_.append(bytes), deviceJob_, deviceFaulted_,
            device_.answers() ? &deviceOutbox_ : nullptr);
    }

    // Acts on the immediate commands a sender sent; `outbox` is where answers go (none: the sender
    // cannot be answered).
    void act(const std::vector<JobStream::Found>& commands, JobStream& stream, bool faulted, Outbox* outbox) {
        for (const JobStream::Found& command : commands) {
            if (command.command == Command::HostStatus && outbox)
                outbox->due.emplace_back(Clock::now() + delayFor(faulted),
                                         hostStatusAnswer(status(faulted, stream.job(command.at))));
            else if (command.command == Command::CancelAll)
                cancelAll(stream, faulted, command.at);
        }
    }

    // The status a sender sees; `pending` is what it sent before asking, held with the others when
    // the printer holds labels.
    Status status(bool faulted, const QByteArray& pending) const {
        Status status;
        if (!faulted)
            return status;
        status.paperOut = plan_.fault == Fault::PaperOut;
        status.paused = plan_.fault == Fault::Paused;
        status.headOpen = plan_.fault == Fault::HeadOpen;
        status.ribbonOut = plan_.fault == Fault::RibbonOut;
        status.formatsHeld =
            static_cast<int>(held_.size()) + (holdsLabels(plan_.fault) && !pending.isEmpty());
        return status;
    }

    // Cancels every held label, and what the same sender sent before the cancel when it is held too.
    void cancelAll(JobStream& stream, bool faulted, qsizetype at) {
        qsizetype discarded = static_cast<qsizetype>(held_.size());
        held_.clear();
        if (faulted && holdsLabels(plan_.fault)) {
            discarded += stream.job(at).isEmpty() ? 0 : 1;
            stream.cancelBefore(at);
        }
        std::fprintf(stderr, "norda-printer: ~JA: discarded %s\n", plural(discarded, "held job").constData());
    }

    void finishJob(const JobStream& stream, bool faulted) {
        const QByteArray job = stream.job();
        if (job.isEmpty())
            return;  // only commands, or cancelled
        if (faulted && holdsLabels(plan_.fault)) {
            held_.push_back(job);
            std::fprintf(stderr, "norda-printer: %s: held a job of %lld bytes (barcode %s); %s\n",
                         faultName(plan_.fault), static_cast<long long>(job.size()),
                         firstBarcode(job).constData(),
                         plural(static_cast<qsizetype>(held_.size()), "held job").constData());
            return;
        }
        jobs_.store(job);
        if (++printed_ == plan_.after)
            announceFault();
    }

    // Resets the connection so that its sender sees ECONNRESET instead of an orderly end.
    void reset(Connection& c) {
        const linger abort{1, 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(c.fd);
        std::fprintf(stderr, "norda-printer: reset: a connection was reset after %lld bytes\n",
                     static_cast<long long>(c.dropped));
    }

    void shutDown() {
        for (Connection& c : connections_) {
            if (c.state == Connection::State::Reading || c.state == Connection::State::Ended) {
                c.outbox.flush(c.fd, true, Clock::time_point::max());
                finishJob(c.stream, c.faulted);
            }
            ::close(c.fd);
        }
        connections_.clear();
        finishJob(deviceJob_, deviceFaulted_);
        if (!held_.empty())
            std::fprintf(stderr, "norda-printer: ends with %s\n",
                         plural(static_cast<qsizetype>(held_.size()), "held job").constData());
    }

    int listener_;
    const Device& device_;
    JobFolder& jobs_;
    FaultPlan plan_;
    int printed_ = 0;
    std::vector<QByteArray> held_;       // received while holding labels; ~JA discards them
    std::list<Connection> connections_;  // a list: owners of poll entries keep their addresses
    JobStream deviceJob_;
    bool deviceFaulted_ = false;
    Clock::time_point lastDeviceByte_{};
    Outbox deviceOutbox_;
};

}  // namespace

std::optional<Fault> faultNamed(const QString& name) {
    for (const auto& entry : kFaultNames)
        if (name == QLatin1String(entry.name))
            return entry.fault;
    return std::nullopt;
}

const char* faultName(Fault fault) {
    for (const auto& entry : kFaultNames)
        if (entry.fault == fault)
            return entry.name;
    return "?";
}

void serve(int listener, const Device& device, JobFolder& jobs, const FaultPlan& plan,
           const volatile std::sig_atomic_t& stop) {
    Printer(listener, device, jobs, plan).run(stop);
}

}  // namespace printer
