// Start-up benchmark: the time from process start to the board's first paint and the peak
// resident memory, offscreen, for both editions, against a bare Qt window of the board's size
// measured in the same run. Each measurement is a fresh child process of this program.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "editions/program.h"
#include "forms/geometry.h"
#include "forms/platform.h"

namespace {

constexpr int kRuns = 15;
constexpr double kTimeTarget = 1.5; // times the bare window
constexpr double kMemoryTargetMb = 60;

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// In a child: waits for the first paint of a top-level window, then reports and quits once the
// paint has been flushed.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(qint64 startNs, QObject* parent) : QObject(parent), m_startNs(startNs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [this] {
                std::printf("%.3f %lld\n", (monotonicNs() - m_startNs) / 1e6, peakRssKb());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    qint64 m_startNs;
    bool m_seen = false;
};

// Set in a child before its application exists; the start-up hook below installs the probe.
qint64 g_childStartNs = 0;

void installProbe()
{
    if (g_childStartNs)
        qApp->installEventFilter(new FirstPaintProbe(g_childStartNs, qApp)); // goes with the application
}
Q_COREAPP_STARTUP_FUNCTION(installProbe)

// The bare window; with a caption it also starts the font system, as any window with text does.
int runBareWindow(int argc, char** argv, bool withCaption)
{
    QApplication app(argc, argv);
    QWidget window;
    if (withCaption) {
        kz::installFonts();
        auto* caption = new QLabel(QStringLiteral("KADENZOLA"), &window);
        caption->setFont(kz::designFont(QStringLiteral("Verdana"), 11.25, true));
        caption->adjustSize();
    }
    window.setFixedSize(kz::twipsToPixels(9915), kz::twipsToPixels(7530));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::black);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    return app.exec();
}

int runChild(int argc, char** argv)
{
    g_childStartNs = QByteArray(argv[3]).toLongLong();
    const QByteArray kind = argv[2];
    if (kind == "bare" || kind == "caption")
        return runBareWindow(argc, argv, kind == "caption");
    return kz::runProgram(argc, argv, kind == "Vardelune" ? kz::Edition::French : kz::Edition::English);
}

struct Sample {
    double ms = 0;
    double rssMb = 0;
};

// Starts one child on a bare working folder and reads its figures.
bool measure(const QString& kind, Sample& sample)
{
    QTemporaryDir folder;
    QProcess child;
    child.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    const qint64 start = monotonicNs();
    child.start(QCoreApplication::applicationFilePath(), {"--child", kind, QString::number(start)});
    const bool finished = child.waitForFinished(60000) && child.exitCode() == 0;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (!finished || figures.size() != 2) {
        // The child's warnings are noise in a good run and the diagnosis in a bad one.
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return false;
    }
    sample = {figures[0].toDouble(), figures[1].toDouble() / 1024.0};
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Result {
    QString label;
    double ms;
    double bestMs;
    double rssMb;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    const QStringList kinds{"bare", "caption", "Tavorin", "Vardelune"};
    std::vector<std::vector<Sample>> samples(kinds.size());
    for (int round = 0; round <= kRuns; ++round) {
        // Interleaved, so a slow moment of the machine weighs on every kind alike; the first
        // round only warms the file cache.
        for (qsizetype k = 0; k < kinds.size(); ++k) {
            Sample sample;
            if (!measure(kinds[k], sample)) {
                std::fprintf(stderr, "bench_startup: the %s child did not report\n", qPrintable(kinds[k]));
                return 1;
            }
            if (round > 0)
                samples[k].push_back(sample);
        }
    }

    std::vector<Result> results;
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        std::vector<double> ms, rss;
        for (const Sample& s : samples[k]) {
            ms.push_back(s.ms);
            rss.push_back(s.rssMb);
        }
        const QString label = k == 0   ? QStringLiteral("bare Qt window 661x502")
                              : k == 1 ? QStringLiteral("same with one caption")
                                       : QStringLiteral("%1 board").arg(kinds[k]);
        results.push_back({label, median(ms), *std::min_element(ms.begin(), ms.end()), median(rss)});
    }

    std::printf("Start-up to first paint, offscreen, %d runs each (median, best) and peak resident memory\n",
                kRuns);
    const Result& bare = results.front();
    for (const Result& r : results) {
        std::printf("  %-24s %7.1f ms %7.1f ms  %6.1f MB", qPrintable(r.label), r.ms, r.bestMs, r.rssMb);
        if (r.label.endsWith(QLatin1String("board"))) {
            const double ratio = r.ms / bare.ms;
            std::printf("  %.2fx bare (best %.2fx; target %.1fx: %s)  memory target %.0f MB: %s", ratio,
                        r.bestMs / bare.bestMs, kTimeTarget, ratio <= kTimeTarget ? "met" : "missed",
                        kMemoryTargetMb, r.rssMb < kMemoryTargetMb ? "met" : "missed");
        }
        std::printf("\n");
    }
    return 0;
}
