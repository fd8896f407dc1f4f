#include "framework/qt/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Texts = std::vector<std::string>;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "single_instance_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Serves this thread's events until `done` holds or the time is up.
bool serveUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::string frameOf(const std::string& body) {
    const auto n = static_cast<std::uint32_t>(body.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)} +
           body;
}

struct Launch {
    Texts args;
    std::string cwd;
    std::thread::id thread;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        ASSERT_TRUE(m_dir.isValid());
        m_name = (m_dir.path() + "/instance.sock").toStdString();
    }

    fw::SingleInstanceOptions options(Texts args, std::string cwd) {
        fw::SingleInstanceOptions o;
        o.serverName = m_name;
        o.args = std::move(args);
        o.cwd = std::move(cwd);
        o.exitProcess = [this](int code) {
            std::lock_guard lock(m_mutex);
            m_exitCodes.push_back(code);
        };
        return o;
    }

    std::unique_ptr<fw::SingleInstance> startPrimary(std::function<void()> onLaunch = {}) {
        auto primary = std::make_unique<fw::SingleInstance>(
            [this, onLaunch](const fw::AppHandle&, Texts args, std::string cwd) {
                m_launches.push_back({std::move(args), std::move(cwd), std::this_thread::get_id()});
                if (onLaunch) onLaunch();
            },
            options({"/opt/prog"}, "/"));
        const auto started = primary->start(fw::AppHandle{});
        EXPECT_TRUE(started.ok()) << started.error();
        return primary;
    }

    // A further launch's start, on a thread of its own while this one serves the instance.
    fw::Result<void> launchAgain(Texts args, std::string cwd, int ackTimeoutMs = 10000) {
        std::atomic<bool> finished{false};
        std::optional<fw::Result<void>> result;
        std::thread launch([&] {
            auto o = options(std::move(args), std::move(cwd));
            o.ackTimeoutMs = ackTimeoutMs;
            fw::SingleInstance second([](const fw::AppHandle&, Texts, std::string) { ADD_FAILURE() << "second listens"; },
                                      std::move(o));
            result.emplace(second.start(fw::AppHandle{}));
            finished = true;
        });
        EXPECT_TRUE(serveUntil([&] { return finished.load(); }));
        launch.join();
        return *result;
    }

    Texts::size_type exitCount() {
        std::lock_guard lock(m_mutex);
        return m_exitCodes.size();
    }

    QTemporaryDir m_dir;
    std::string m_name;
    std::mutex m_mutex;
    std::vector<int> m_exitCodes;
    std::vector<Launch> m_launches;
};

TEST_F(SingleInstanceTest, furtherLaunchHandsItsArgumentsAndFolderOverAndEndsWithZero) {
    const auto primary = startPrimary();
    const auto handedOver = launchAgain({"/opt/prog", "ópera.srt", "--flag"}, "/launch/folder");

    ASSERT_TRUE(handedOver.ok()) << handedOver.error();
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
    ASSERT_TRUE(serveUntil([&] { return !m_launches.empty(); }));
    ASSERT_EQ(m_launches.size(), 1u);
    EXPECT_EQ(m_launches[0].args, (Texts{"/opt/prog", "ópera.srt", "--flag"}));
    EXPECT_EQ(m_launches[0].cwd, "/launch/folder");
    EXPECT_EQ(m_launches[0].thread, std::this_thread::get_id()) << "the callback must run on the main thread";
}

TEST_F(SingleInstanceTest, socketIsReachableByItsUserOnly) {
    const auto primary = startPrimary();
    const QFileInfo socket(QString::fromStdString(m_name));
    ASSERT_TRUE(socket.exists());
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(socket.permissions() & others, QFile::Permissions{});
    EXPECT_TRUE(socket.permissions() & QFile::WriteOwner);
}

TEST_F(SingleInstanceTest, staleSocketFileOfACrashedInstanceIsReplaced) {
    // A socket file nobody listens on any more, as a crash leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", m_name.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(m_name)));

    const auto primary = startPrimary();
    ASSERT_TRUE(launchAgain({"/opt/prog", "x"}, "/").ok());
    ASSERT_TRUE(serveUntil([&] { return m_launches.size() == 1; }));
}

TEST_F(SingleInstanceTest, unansweredHandOverIsAFailureNotAnEnd) {
    // Something holds the name and accepts, but never acknowledges.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(QString::fromStdString(m_name)));
    const auto result = launchAgain({"/opt/prog", "x"}, "/", /*ackTimeoutMs=*/300);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(exitCount(), 0u);
}

TEST_F(SingleInstanceTest, failingCallbackLeavesTheInstanceServing) {
    int calls = 0;
    const auto primary = startPrimary([&] {
        if (++calls == 1) throw std::runtime_error("boom");
    });
    ASSERT_TRUE(launchAgain({"/opt/prog", "first"}, "/").ok());
    ASSERT_TRUE(launchAgain({"/opt/prog", "second"}, "/").ok());
    ASSERT_TRUE(serveUntil([&] { return m_launches.size() == 2; }));
    EXPECT_EQ(m_launches[1].args.at(1), "second");
}

struct Hostile {
    const char* name;
    std::string bytes;
    bool clientHangsUp;  // the client closes; otherwise the instance must drop it
};

class HostileMessage : public SingleInstanceTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileMessage, isDroppedWithoutAnAnswerAndTheInstanceKeepsServing) {
    const auto primary = startPrimary();

    std::atomic<bool> finished{false};
    bool droppedByInstance = false;
    QByteArray answer;
    std::thread attacker([&] {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(m_name));
        if (socket.waitForConnected(2000)) {
            socket.write(GetParam().bytes.data(), static_cast<qint64>(GetParam().bytes.size()));
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(2000)) {
            }
            if (GetParam().clientHangsUp) {
                socket.disconnectFromServer();
            } else {
                droppedByInstance = socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(5000);
                answer = socket.readAll();
            }
        }
        finished = true;
    });
    ASSERT_TRUE(serveUntil([&] { return finished.load(); }));
    attacker.join();

    if (!GetParam().clientHangsUp) {
        EXPECT_TRUE(droppedByInstance) << "the instance kept a bad connection open";
        EXPECT_TRUE(answer.isEmpty()) << "a bad message was acknowledged";
    }
    EXPECT_TRUE(m_launches.empty());

    ASSERT_TRUE(launchAgain({"/opt/prog", "after"}, "/").ok());
    ASSERT_TRUE(serveUntil([&] { return !m_launches.empty(); }));
    EXPECT_EQ(m_launches.size(), 1u);
    EXPECT_EQ(m_launches.back().args, (Texts{"/opt/prog", "after"}));
}

const std::string kGood = R"({"args":["/opt/prog","a.srt"],"cwd":"/"})";

INSTANTIATE_TEST_SUITE_P(
    Table, HostileMessage,
    ::testing::Values(Hostile{"notJson", frameOf("not json at all"), false},
                      Hostile{"wrongTypes", frameOf(R"({"args":[1,2],"cwd":false})"), false},
                      Hostile{"oversizedHeader", std::string("\x7F\xFF\xFF\xFF", 4) + "{}", false},
                      Hostile{"zeroLength", std::string(4, '\0'), false},
                      Hostile{"bytesPastTheFrame", frameOf(kGood) + "EXTRA", false},
                      Hostile{"plainText", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", false},
                      Hostile{"fullSizeJunk", frameOf(std::string(fw::kInstanceMessageMaxBodyBytes, 'A')), false},
                      Hostile{"truncatedThenGone", frameOf(kGood).substr(0, 12), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstanceTest, launchesAtTheSameMomentGiveOneInstance) {
    constexpr int kLaunches = 6;
    std::vector<std::unique_ptr<QProcess>> peers;
    for (int i = 0; i < kLaunches; ++i) {
        auto peer = std::make_unique<QProcess>();
        peer->setProgram(QStringLiteral(INSTANCE_PEER_PATH));
        peer->setArguments({QString::fromStdString(m_name), QStringLiteral("peer-%1").arg(i),
                            QString::number(kLaunches - 1)});
        peers.push_back(std::move(peer));
    }
    for (auto& peer : peers) peer->start();

    int primaries = 0, handedOver = 0;
    QStringList received;
    for (auto& peer : peers) {
        ASSERT_TRUE(peer->waitForFinished(30000));
        EXPECT_EQ(peer->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(peer->exitCode(), 0) << peer->readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(peer->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            if (line == "primary") ++primaries;
            else if (line == "handed-over") ++handedOver;
            else if (line.startsWith("got ")) received << line.mid(4);
        }
    }
    EXPECT_EQ(primaries, 1);
    EXPECT_EQ(handedOver, kLaunches - 1);
    EXPECT_EQ(received.size(), kLaunches - 1) << received.join(' ').toStdString();
}

}  // namespace
