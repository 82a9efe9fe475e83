// The whole program with a full history (300 clips, ~100 MB of PNG images): the time
// from starting it to its panel being mapped (also with a journal to replay) and to the
// panel's first frame, its resident memory (and PSS) at rest and its CPU use while idle, each
// against the same program with an empty history; its CPU and the bytes it writes per small
// copy and its memory after five distinct 8 MiB copies (need xclip). Needs DISPLAY (a
// window manager helps: it is part of what the user waits for). The history is written once
// per run with the store's own writer into a temporary home, so nothing touches the user's
// files. STASHWELL_BENCH_PROGRAM runs another build of the program instead, to compare.
#include "model/PasteboardTypes.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "store/HistoryStore.h"
#include "store/StoreFiles.h"
#include "support/ProgramHome.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

constexpr int clipCount = 300;
constexpr int imageSide = 336; // noise at this size makes a PNG of about 340 KB
constexpr int panelMinimumWidth = 200;

enum class History { none, images, imagesAndJournal, imagesAndJournalCompacted, texts };

class BenchHome {
public:
    explicit BenchHome(History history) {
        if (history == History::texts)
            writeTextHistory();
        else if (history != History::none)
            writeImageHistory();
        if (history == History::imagesAndJournal || history == History::imagesAndJournalCompacted)
            writeJournal(history == History::imagesAndJournalCompacted);
    }

    QString path(const char *folder) const { return m_home.path(folder); }
    qint64 historyBytes() const { return m_historyBytes; }
    QProcessEnvironment environment() const { return m_home.environment(); }

private:
    void writeImageHistory() {
        QImage noise(imageSide, imageSide, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < imageSide; ++y)
            random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), imageSide);
        writeHistory(QStringLiteral("Viewer"), [&noise](int i) {
            noise.setPixel(0, 0, qRgb(i % 256, i / 256, 0)); // every clip its own content
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            noise.save(&buffer, "PNG");
            return Representation{0, PasteboardTypes::png, png};
        });
    }

    // A full list whose save is cheap: what a copy costs on screen once the list is full.
    void writeTextHistory() {
        writeHistory(QStringLiteral("Editor"), [](int i) {
            return Representation{0, PasteboardTypes::plainText,
                                  QStringLiteral("earlier text %1").arg(i).toUtf8()};
        });
    }

    // 1,000 small copies and 20 images since history.plist was written (trims included),
    // left in the journal as a run that ended without its quit leaves them, or compacted
    // into history.plist as the quit does.
    void writeJournal(bool compacted) {
        SystemClock clock;
        QtScheduler scheduler;
        HistoryStore store(path("data"), clock, scheduler);
        for (int i = 0; i < 1000; ++i) {
            store.add(ClipboardItem::make(
                {Representation{0, PasteboardTypes::plainText,
                                QStringLiteral("journalled text %1").arg(i).toUtf8()}},
                clock.now(), QStringLiteral("Editor")));
            if (i % 50 == 0) {
                QByteArray image(340 * 1024, Qt::Uninitialized);
                QRandomGenerator(9000 + i).fillRange(reinterpret_cast<quint32 *>(image.data()),
                                                     image.size() / 4);
                store.add(ClipboardItem::make({Representation{0, PasteboardTypes::png, image}},
                                              clock.now(), QStringLiteral("Viewer")));
            }
        }
        if (compacted)
            store.saveNow();
    }

    // `clipCount` clips of one representation each, the newest last, with the store's writer.
    void writeHistory(const QString &source, const std::function<Representation(int)> &clipAt) {
        SystemClock clock;
        QtScheduler scheduler;
        HistoryStore store(path("data"), clock, scheduler);
        for (int i = 0; i < clipCount; ++i)
            store.add(ClipboardItem::make({clipAt(i)}, clock.now() - clipCount + i, source));
        store.saveNow();
        m_historyBytes =
            QFileInfo(QDir(*store.directory()).filePath(StoreFiles::historyName)).size();
    }

    ProgramHome m_home;
    qint64 m_historyBytes = 0;
};

BenchHome &home() {
    static BenchHome instance(History::images);
    return instance;
}

BenchHome &emptyHome() {
    static BenchHome instance(History::none);
    return instance;
}

BenchHome &journalHome() {
    static BenchHome instance(History::imagesAndJournal);
    return instance;
}

BenchHome &compactedJournalHome() {
    static BenchHome instance(History::imagesAndJournalCompacted);
    return instance;
}

BenchHome &textHome() {
    static BenchHome instance(History::texts);
    return instance;
}

// A home whose history is emptied for each use: captures go there.
std::unique_ptr<BenchHome> freshHome() {
    return std::make_unique<BenchHome>(History::none);
}

// Watches the X server for a wide top-level window being mapped, the panel, and for the
// first drawing into it after that (with the Damage extension): its first frame.
class MapWatch {
public:
    MapWatch()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        free(xcb_damage_query_version_reply(m_connection,
                                            xcb_damage_query_version(m_connection,
                                                                     XCB_DAMAGE_MAJOR_VERSION,
                                                                     XCB_DAMAGE_MINOR_VERSION),
                                            nullptr));
        m_damageEvent =
            xcb_get_extension_data(m_connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        xcb_flush(m_connection);
    }
    ~MapWatch() { xcb_disconnect(m_connection); }

    // Waits for the panel's window to be mapped; false after `timeoutMs`.
    bool waitForPanel(int timeoutMs) {
        return waitFor(timeoutMs, [this] { return m_panel != XCB_WINDOW_NONE; });
    }

    // Waits for the panel's window to be mapped and drawn into; false after `timeoutMs`.
    bool waitForPanelDrawn(int timeoutMs) {
        return waitFor(timeoutMs, [this] { return m_panelDrawn; });
    }

private:
    bool waitFor(int timeoutMs, const std::function<bool()> &done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                QThread::usleep(200);
                continue;
            }
            take(event);
            free(event);
        }
        return done();
    }

    void take(const xcb_generic_event_t *event) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Follow each new top-level window and what is drawn into it; it may already be
            // mapped by now.
            const xcb_window_t window =
                reinterpret_cast<const xcb_create_notify_event_t *>(event)->window;
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
            xcb_damage_create(m_connection, xcb_generate_id(m_connection), window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            noteIfPanel(window);
        } else if (type == XCB_MAP_NOTIFY) {
            noteIfPanel(reinterpret_cast<const xcb_map_notify_event_t *>(event)->window);
        } else if (type == m_damageEvent) {
            const auto *damage = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
            m_panelDrawn =
                m_panelDrawn || (m_panel != XCB_WINDOW_NONE && damage->drawable == m_panel);
        }
    }

    void noteIfPanel(xcb_window_t window) {
        if (m_panel == XCB_WINDOW_NONE && isMappedPanel(window))
            m_panel = window;
    }

    bool isMappedPanel(xcb_window_t window) {
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        // Only the program's own windows: a window manager's frames have no WM_CLASS.
        xcb_get_property_reply_t *wmClass = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
            nullptr);
        const bool result = attributes && geometry && wmClass &&
                            attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                            geometry->width >= panelMinimumWidth &&
                            QByteArray(static_cast<const char *>(xcb_get_property_value(wmClass)),
                                       xcb_get_property_value_length(wmClass))
                                .startsWith("stashwell");
        free(attributes);
        free(geometry);
        free(wmClass);
        return result;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    uint8_t m_damageEvent = 0;
    xcb_window_t m_panel = XCB_WINDOW_NONE;
    bool m_panelDrawn = false;
};

QString programPath() {
    const QString other = qEnvironmentVariable("STASHWELL_BENCH_PROGRAM");
    return other.isEmpty() ? QStringLiteral(STASHWELL_PROGRAM) : other;
}

class RunningProgram {
public:
    explicit RunningProgram(const BenchHome &in = home(), QString program = programPath())
        : m_program(std::move(program)) {
        m_process.setProcessEnvironment(in.environment());
    }
    ~RunningProgram() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    void start() {
        m_process.start(m_program, {});
        m_process.waitForStarted();
    }
    qint64 pid() const { return m_process.processId(); }
    // Runs a control command (--hide, --show, ...) against this program and waits for it.
    void control(const QString &option) const {
        QProcess command;
        command.setProcessEnvironment(m_process.processEnvironment());
        command.start(programPath(), {option});
        command.waitForFinished(10000);
    }

private:
    QString m_program;
    QProcess m_process;
};

// utime + stime of a process, in clock ticks.
long long cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which ends with the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// A "Name:  value kB" field of a /proc file, in MiB.
double procMegabytes(const QString &path, const QByteArray &field) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

double residentMegabytes(qint64 pid) {
    return procMegabytes(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS");
}

// Proportional set size: shared library pages count by the share of each process.
double pssMegabytes(qint64 pid) {
    return procMegabytes(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss");
}

void settle() {
    QThread::sleep(5);
}

// Start to panel mapped with `in` as the home; the figure goes into `seconds`.
void startToPanelMapped(benchmark::State &state, const BenchHome &in, double &seconds,
                        const QString &programToStart = programPath()) {
    for (auto _ : state) {
        MapWatch watch;
        RunningProgram program(in, programToStart);
        const auto started = std::chrono::steady_clock::now();
        program.start();
        if (!watch.waitForPanel(20000)) {
            state.SkipWithError("the panel was not mapped within 20 s");
            return;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        state.SetIterationTime(elapsed.count());
        seconds = seconds == 0 ? elapsed.count() : std::min(seconds, elapsed.count());
    }
}

// Start to the first frame of the panel drawn with `in` as the home (the figure goes into
// `seconds`): what the user waits for before the panel shows its clips.
void startToFirstFrame(benchmark::State &state, const BenchHome &in, double &seconds) {
    for (auto _ : state) {
        MapWatch watch;
        RunningProgram program(in);
        const auto started = std::chrono::steady_clock::now();
        program.start();
        if (!watch.waitForPanelDrawn(20000)) {
            state.SkipWithError("the panel drew no first frame within 20 s");
            return;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        state.SetIterationTime(elapsed.count());
        seconds = seconds == 0 ? elapsed.count() : std::min(seconds, elapsed.count());
    }
}

struct Figures {
    double bareWindowSeconds = 0;
    double emptyStartSeconds = 0;
    double fullStartSeconds = 0;
    double emptyFirstFrameSeconds = 0;
    double fullFirstFrameSeconds = 0;
    double journalStartSeconds = 0;
    double compactedJournalStartSeconds = 0;
    double bytesWrittenPerCopy = 0;
    double bytesAddedPerCopy = 0;
    double bareWindowResident = 0;
    double bareWindowPss = 0;
    double emptyResident = 0;
    double emptyPss = 0;
    double fullResident = 0;
    double fullPss = 0;
} figures;

// The floor: a process that only maps a bare Qt Quick window, drawn as the panel is.
void BM_StartToBareQuickWindowMapped(benchmark::State &state) {
    startToPanelMapped(state, emptyHome(), figures.bareWindowSeconds,
                       QStringLiteral(BARE_WINDOW_PROGRAM));
}
BENCHMARK(BM_StartToBareQuickWindowMapped)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The reference: the same program with nothing in its history.
void BM_StartToPanelMappedEmpty(benchmark::State &state) {
    startToPanelMapped(state, emptyHome(), figures.emptyStartSeconds);
}
BENCHMARK(BM_StartToPanelMappedEmpty)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_StartToPanelMapped(benchmark::State &state) {
    startToPanelMapped(state, home(), figures.fullStartSeconds);
    state.counters["history_MB"] = double(home().historyBytes()) / 1e6;
}
BENCHMARK(BM_StartToPanelMapped)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrameEmpty(benchmark::State &state) {
    startToFirstFrame(state, emptyHome(), figures.emptyFirstFrameSeconds);
}
BENCHMARK(BM_StartToFirstFrameEmpty)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State &state) {
    startToFirstFrame(state, home(), figures.fullFirstFrameSeconds);
    state.counters["history_MB"] = double(home().historyBytes()) / 1e6;
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same history with a journal of 1,000 small and 20 image copies to replay, against the
// same files once the journal is compacted into history.plist: the same list, no journal.
void BM_StartToPanelMappedWithJournal(benchmark::State &state) {
    startToPanelMapped(state, journalHome(), figures.journalStartSeconds);
}
BENCHMARK(BM_StartToPanelMappedWithJournal)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_StartToPanelMappedJournalCompacted(benchmark::State &state) {
    startToPanelMapped(state, compactedJournalHome(), figures.compactedJournalStartSeconds);
}
BENCHMARK(BM_StartToPanelMappedJournalCompacted)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void residentAtRest(benchmark::State &state, const QString &program, double &resident,
                    double &pss) {
    for (auto _ : state) {
        RunningProgram running(emptyHome(), program);
        running.start();
        settle();
        resident = residentMegabytes(running.pid());
        pss = pssMegabytes(running.pid());
    }
    state.counters["VmRSS_MiB"] = resident;
    state.counters["Pss_MiB"] = pss;
}

// The floor: the libraries every Qt Quick program with a tray maps, and one window.
void BM_ResidentMemoryOfBareQuickWindow(benchmark::State &state) {
    residentAtRest(state, QStringLiteral(BARE_WINDOW_PROGRAM), figures.bareWindowResident,
                   figures.bareWindowPss);
}
BENCHMARK(BM_ResidentMemoryOfBareQuickWindow)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ResidentMemoryAtRestEmpty(benchmark::State &state) {
    residentAtRest(state, programPath(), figures.emptyResident, figures.emptyPss);
}
BENCHMARK(BM_ResidentMemoryAtRestEmpty)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ResidentMemoryAtRest(benchmark::State &state) {
    home();
    for (auto _ : state) {
        RunningProgram program;
        program.start();
        settle();
        figures.fullResident = residentMegabytes(program.pid());
        figures.fullPss = pssMegabytes(program.pid());
    }
    const double historyMb = double(home().historyBytes()) / (1024 * 1024);
    state.counters["VmRSS_MiB"] = figures.fullResident;
    state.counters["Pss_MiB"] = figures.fullPss;
    state.counters["history_MiB"] = historyMb;
    state.counters["over_empty_MiB"] = figures.fullResident - figures.emptyResident;
}
BENCHMARK(BM_ResidentMemoryAtRest)->Iterations(1)->Unit(benchmark::kSecond);

// Puts `bytes` on the clipboard with xclip, which keeps serving them until the next copy.
void copyWithXclip(const QByteArray &bytes) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), QStringLiteral("image/png")});
    xclip.waitForStarted();
    xclip.write(bytes);
    xclip.closeWriteChannel();
    xclip.waitForFinished(10000); // xclip forks its server and the parent leaves
}

// Five distinct 8 MiB copies (just under the capture limit) into an empty history:
// resident memory over the same program before the copies, once they are captured and
// once they are saved.
void BM_MemoryAfterFiveLargeCaptures(benchmark::State &state) {
    double captured = 0;
    double saved = 0;
    for (auto _ : state) {
        const std::unique_ptr<BenchHome> fresh = freshHome();
        RunningProgram program(*fresh);
        program.start();
        settle();
        const double before = residentMegabytes(program.pid());
        for (int i = 0; i < 5; ++i) {
            QByteArray bytes(8 * 1024 * 1024 - 4096, Qt::Uninitialized);
            QRandomGenerator(100 + i).fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                                bytes.size() / 4);
            copyWithXclip(bytes);
            QThread::sleep(3);
        }
        captured = residentMegabytes(program.pid()) - before;
        QThread::sleep(5); // the save is scheduled after a short delay
        saved = residentMegabytes(program.pid()) - before;
        qint64 historyBytes = 0;
        QDirIterator files(fresh->path("data"), {StoreFiles::historyName}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            historyBytes += QFileInfo(files.next()).size();
        state.counters["history_MiB"] = double(historyBytes) / (1024 * 1024);
    }
    state.counters["captured_over_start_MiB"] = captured;
    state.counters["saved_over_start_MiB"] = saved;
}
BENCHMARK(BM_MemoryAfterFiveLargeCaptures)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleCpuOverOneMinute(benchmark::State &state) {
    home();
    double percent = 0;
    for (auto _ : state) {
        RunningProgram program;
        program.start();
        settle();
        const long long before = cpuTicks(program.pid());
        QThread::sleep(60);
        const long long after = cpuTicks(program.pid());
        percent = 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / 60.0;
    }
    state.counters["cpu_percent_of_core"] = percent;
}
BENCHMARK(BM_IdleCpuOverOneMinute)->Iterations(1)->Unit(benchmark::kSecond);

// Offers `text` as the clipboard through xclip for `seconds`, then takes it back.
void copyWithXclip(const QString &text, double seconds) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-quiet")});
    xclip.waitForStarted();
    xclip.write(text.toUtf8());
    // Without an event loop the text reaches xclip only when waited for.
    xclip.waitForBytesWritten();
    xclip.closeWriteChannel();
    QThread::msleep(static_cast<unsigned long>(seconds * 1000));
    xclip.kill();
    xclip.waitForFinished();
}

// utime + stime of each thread of a process, in clock ticks, summed by thread name (a
// pool's threads share one name).
QMap<QString, long long> cpuTicksByThread(qint64 pid) {
    QMap<QString, long long> ticks;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QString name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        ticks[name] += fields.value(11).toLongLong() + fields.value(12).toLongLong();
    }
    return ticks;
}

// Time on a CPU (nanoseconds, from /proc's schedstat) and voluntary context switches (the
// times it went to sleep and was woken) of every live thread of a process, by thread id.
struct ThreadTime {
    long long nanoseconds = 0;
    long long woken = 0;
};

QMap<QString, ThreadTime> threadTimes(qint64 pid) {
    QMap<QString, ThreadTime> times;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!schedstat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        ThreadTime time;
        time.nanoseconds = schedstat.readAll().split(' ').value(0).toLongLong();
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                time.woken = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        times.insert(task, time);
    }
    return times;
}

// What the threads alive at `after` spent since `before` (a thread started in between
// counts from nothing; one that ended in between is missed).
ThreadTime spentBetween(const QMap<QString, ThreadTime> &before,
                        const QMap<QString, ThreadTime> &after) {
    ThreadTime spent;
    for (auto thread = after.cbegin(); thread != after.cend(); ++thread) {
        const ThreadTime earlier = before.value(thread.key());
        spent.nanoseconds += thread->nanoseconds - earlier.nanoseconds;
        spent.woken += thread->woken - earlier.woken;
    }
    return spent;
}

enum class Panel { shown, hidden };

// CPU time of the running program per small text copy (20 copies, one a second), with
// `in` as the home and the panel as after the start or hidden. Reference in the same run: the
// program's CPU over the same span with nothing copied, which is subtracted. The share of each
// thread is listed on stderr (threads that ended in between count in the total only). Beside
// the clock ticks of the total (10 ms each), the same from the threads' nanosecond counters
// and how often they were woken, per copy.
void cpuPerSmallCapture(benchmark::State &state, const BenchHome &in, Panel panel) {
    constexpr int copies = 20;
    constexpr double spacingSeconds = 1.0;
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    double perCaptureMs = 0;
    double idleMsPerSecond = 0;
    double liveThreadsMsPerCapture = 0;
    double wakesPerCapture = 0;
    for (auto _ : state) {
        RunningProgram program(in);
        program.start();
        settle();
        if (panel == Panel::hidden)
            program.control(QStringLiteral("--hide"));
        const long long idleBefore = cpuTicks(program.pid());
        const QMap<QString, ThreadTime> idleTimesBefore = threadTimes(program.pid());
        QThread::msleep(static_cast<unsigned long>(copies * spacingSeconds * 1000));
        const QMap<QString, ThreadTime> idleTimesAfter = threadTimes(program.pid());
        const long long idleAfter = cpuTicks(program.pid());
        const long long busyBefore = cpuTicks(program.pid());
        const QMap<QString, long long> threadsBefore = cpuTicksByThread(program.pid());
        const QMap<QString, ThreadTime> busyTimesBefore = threadTimes(program.pid());
        for (int copy = 0; copy < copies; ++copy)
            copyWithXclip(QStringLiteral("small text %1").arg(copy), spacingSeconds);
        const QMap<QString, ThreadTime> busyTimesAfter = threadTimes(program.pid());
        const QMap<QString, long long> threadsAfter = cpuTicksByThread(program.pid());
        const long long busyAfter = cpuTicks(program.pid());
        const double idleMs = double(idleAfter - idleBefore) * tick;
        const double busyMs = double(busyAfter - busyBefore) * tick;
        perCaptureMs = (busyMs - idleMs) / copies;
        idleMsPerSecond = idleMs / (copies * spacingSeconds);
        const ThreadTime idle = spentBetween(idleTimesBefore, idleTimesAfter);
        const ThreadTime busy = spentBetween(busyTimesBefore, busyTimesAfter);
        liveThreadsMsPerCapture = double(busy.nanoseconds - idle.nanoseconds) / 1e6 / copies;
        wakesPerCapture = double(busy.woken - idle.woken) / copies;
        for (auto thread = threadsAfter.cbegin(); thread != threadsAfter.cend(); ++thread) {
            const long long spent = thread.value() - threadsBefore.value(thread.key());
            if (spent > 0)
                std::fprintf(stderr, "  thread %s: %.1f ms per copy\n", qPrintable(thread.key()),
                             double(spent) * tick / copies);
        }
    }
    state.counters["cpu_ms_per_capture"] = perCaptureMs;
    state.counters["idle_cpu_ms_per_s"] = idleMsPerSecond;
    state.counters["live_threads_ms_per_capture"] = liveThreadsMsPerCapture;
    state.counters["wakes_per_capture"] = wakesPerCapture;
}

// The capture alone: a short history, nothing on screen to redraw.
void BM_CpuPerSmallCaptureEmptyHidden(benchmark::State &state) {
    cpuPerSmallCapture(state, *freshHome(), Panel::hidden);
}
BENCHMARK(BM_CpuPerSmallCaptureEmptyHidden)->Iterations(1)->Unit(benchmark::kSecond);

// The capture and the panel's redraw.
void BM_CpuPerSmallCaptureEmpty(benchmark::State &state) {
    cpuPerSmallCapture(state, *freshHome(), Panel::shown);
}
BENCHMARK(BM_CpuPerSmallCaptureEmpty)->Iterations(1)->Unit(benchmark::kSecond);

// The capture and the redraw of a full list, whose rows are reused rather than built.
void BM_CpuPerSmallCaptureFullTextList(benchmark::State &state) {
    cpuPerSmallCapture(state, textHome(), Panel::shown);
}
BENCHMARK(BM_CpuPerSmallCaptureFullTextList)->Iterations(1)->Unit(benchmark::kSecond);

// The capture, the redraw and the save of the whole ~100 MB history after each copy.
void BM_CpuPerSmallCapture(benchmark::State &state) {
    cpuPerSmallCapture(state, home(), Panel::shown);
}
BENCHMARK(BM_CpuPerSmallCapture)->Iterations(1)->Unit(benchmark::kSecond);

// The capture and the save with the ~100 MB history, nothing on screen to redraw.
void BM_CpuPerSmallCaptureHidden(benchmark::State &state) {
    cpuPerSmallCapture(state, home(), Panel::hidden);
}
BENCHMARK(BM_CpuPerSmallCaptureHidden)->Iterations(1)->Unit(benchmark::kSecond);

// Bytes the program caused to be written to storage (all its threads), from /proc.
qint64 writeBytes(qint64 pid) {
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            return line.mid(12).trimmed().toLongLong();
    }
    return -1;
}

// What 20 small text copies, one a second, with the ~100 MB history make the program write,
// counted a minute after the last (so that every delayed write is in), against the bytes
// the copies themselves added to the history.
void BM_BytesWrittenPerSmallCapture(benchmark::State &state) {
    constexpr int copies = 20;
    home();
    for (auto _ : state) {
        RunningProgram program;
        program.start();
        settle();
        program.control(QStringLiteral("--hide"));
        const qint64 before = writeBytes(program.pid());
        qint64 added = 0;
        for (int copy = 0; copy < copies; ++copy) {
            const QString text = QStringLiteral("small text to count %1").arg(copy);
            added += text.toUtf8().size();
            copyWithXclip(text, 1.0);
        }
        QThread::sleep(60);
        figures.bytesWrittenPerCopy = double(writeBytes(program.pid()) - before) / copies;
        figures.bytesAddedPerCopy = double(added) / copies;
    }
    state.counters["written_bytes_per_copy"] = figures.bytesWrittenPerCopy;
    state.counters["added_bytes_per_copy"] = figures.bytesAddedPerCopy;
}
BENCHMARK(BM_BytesWrittenPerSmallCapture)->Iterations(1)->Unit(benchmark::kSecond);

// How often each thread of a process went to sleep and was woken again since it started
// (its voluntary context switches), and how often it was preempted while it ran (its
// involuntary ones, which count the machine's load more than the program's).
struct ThreadSwitches {
    long long woken = 0;
    long long preempted = 0;
};

QMap<QString, ThreadSwitches> switchesByThread(qint64 pid) {
    QMap<QString, ThreadSwitches> switches;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        QString name;
        ThreadSwitches counts;
        for (const QByteArray &line : status.readAll().split('\n')) {
            const long long value = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            if (line.startsWith("Name:"))
                name = QString::fromUtf8(line.mid(5).trimmed());
            else if (line.startsWith("voluntary_ctxt_switches:"))
                counts.woken = value;
            else if (line.startsWith("nonvoluntary_ctxt_switches:"))
                counts.preempted = value;
        }
        switches.insert(task + u' ' + name, counts);
    }
    return switches;
}

// Wake-ups and preemptions of every thread of a running program over `seconds`; threads
// that woke are listed on stderr. A thread that ended in between (a pool's, after 30 s
// without work) counts as woken once, for its end: its own counts went with it.
ThreadSwitches switchesOver(const RunningProgram &program, unsigned long seconds) {
    const QMap<QString, ThreadSwitches> before = switchesByThread(program.pid());
    QThread::sleep(seconds);
    const QMap<QString, ThreadSwitches> after = switchesByThread(program.pid());
    ThreadSwitches total;
    for (auto thread = after.cbegin(); thread != after.cend(); ++thread) {
        const ThreadSwitches earlier = before.value(thread.key());
        const long long threadWoken = thread->woken - earlier.woken;
        const long long threadPreempted = thread->preempted - earlier.preempted;
        if (threadWoken > 0 || threadPreempted > 0)
            std::fprintf(stderr, "  thread %s: woken %lld, preempted %lld\n",
                         qPrintable(thread.key()), threadWoken, threadPreempted);
        total.woken += threadWoken;
        total.preempted += threadPreempted;
    }
    for (auto thread = before.cbegin(); thread != before.cend(); ++thread) {
        if (after.contains(thread.key()))
            continue;
        std::fprintf(stderr, "  thread %s: ended\n", qPrintable(thread.key()));
        ++total.woken;
    }
    return total;
}

// Wake-ups of the whole program (every thread) over a minute in which nothing happens: no
// copy, no key, the panel on screen as after every start.
void BM_WakeUpsAtRest(benchmark::State &state) {
    home();
    ThreadSwitches switches;
    for (auto _ : state) {
        RunningProgram program;
        program.start();
        // Start-up work is over by then, also the worker threads of the start, which
        // end after 30 s without work (Qt's thread pools).
        QThread::sleep(40);
        switches = switchesOver(program, 60);
    }
    state.counters["wakeups_per_s"] = double(switches.woken) / 60.0;
    state.counters["preemptions_per_s"] = double(switches.preempted) / 60.0;
}
BENCHMARK(BM_WakeUpsAtRest)->Iterations(1)->Unit(benchmark::kSecond);

// The same minute, begun 5 s after one small copy (its save is written by then): the
// save's pool thread ends 30 s after its work (Qt's thread pools), which wakes the program
// once more, and the new clip's age turns on the panel.
void BM_WakeUpsAfterACopy(benchmark::State &state) {
    home();
    ThreadSwitches switches;
    for (auto _ : state) {
        RunningProgram program;
        program.start();
        QThread::sleep(40);
        copyWithXclip(QStringLiteral("one small copy"), 5.0);
        switches = switchesOver(program, 60);
    }
    state.counters["wakeups_per_s"] = double(switches.woken) / 60.0;
    state.counters["preemptions_per_s"] = double(switches.preempted) / 60.0;
}
BENCHMARK(BM_WakeUpsAfterACopy)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// The store's timers need an application object.
int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (figures.emptyStartSeconds > 0 && figures.fullStartSeconds > 0)
        std::printf("start to panel mapped, best of 5: %.0f ms with %.0f MB of history vs %.0f "
                    "ms empty: ratio %.2f (target <= 120 ms)\n",
                    figures.fullStartSeconds * 1e3, double(home().historyBytes()) / 1e6,
                    figures.emptyStartSeconds * 1e3,
                    figures.fullStartSeconds / figures.emptyStartSeconds);
    if (figures.emptyFirstFrameSeconds > 0 && figures.fullFirstFrameSeconds > 0)
        std::printf("start to the panel's first frame, best of 5: %.0f ms with %.0f MB of history "
                    "vs %.0f ms empty: ratio %.2f\n",
                    figures.fullFirstFrameSeconds * 1e3, double(home().historyBytes()) / 1e6,
                    figures.emptyFirstFrameSeconds * 1e3,
                    figures.fullFirstFrameSeconds / figures.emptyFirstFrameSeconds);
    if (figures.compactedJournalStartSeconds > 0 && figures.journalStartSeconds > 0)
        std::printf("start to panel mapped, best of 5: %.0f ms with that history and a journal of "
                    "1,000 small and 20 image copies vs %.0f ms with the journal compacted into "
                    "history.plist (the same list): ratio %.2f (target <= 1.1)\n",
                    figures.journalStartSeconds * 1e3, figures.compactedJournalStartSeconds * 1e3,
                    figures.journalStartSeconds / figures.compactedJournalStartSeconds);
    if (figures.bytesWrittenPerCopy > 0)
        std::printf("bytes written per small copy with %.0f MB of history (20 copies, counted a "
                    "minute after): %.0f, vs %.0f bytes the copies added: ratio %.0f (target <= "
                    "64 KiB)\n",
                    double(home().historyBytes()) / 1e6, figures.bytesWrittenPerCopy,
                    figures.bytesAddedPerCopy,
                    figures.bytesWrittenPerCopy / figures.bytesAddedPerCopy);
    if (figures.bareWindowSeconds > 0 && figures.emptyStartSeconds > 0)
        std::printf("start, empty history: %.0f ms vs %.0f ms for a bare Qt Quick window: "
                    "ratio %.2f\n",
                    figures.emptyStartSeconds * 1e3, figures.bareWindowSeconds * 1e3,
                    figures.emptyStartSeconds / figures.bareWindowSeconds);
    if (figures.emptyResident > 0 && figures.fullResident > 0)
        std::printf("at rest: VmRSS %.1f MiB (PSS %.1f) with history vs %.1f MiB (PSS %.1f) "
                    "empty: ratio %.2f (targets <= 80 and <= 50 MB)\n",
                    figures.fullResident, figures.fullPss, figures.emptyResident, figures.emptyPss,
                    figures.fullResident / figures.emptyResident);
    if (figures.bareWindowResident > 0 && figures.emptyResident > 0)
        std::printf("at rest, empty history: VmRSS %.1f MiB (PSS %.1f) vs %.1f MiB (PSS %.1f) "
                    "for a bare Qt Quick window: %.1f MiB more\n",
                    figures.emptyResident, figures.emptyPss, figures.bareWindowResident,
                    figures.bareWindowPss, figures.emptyResident - figures.bareWindowResident);
    benchmark::Shutdown();
    return 0;
}
