#include "inspector/PayloadDecoder.h"
#include "store/plist/BinaryPlistWriter.h"
#include "support/PlistFixtures.h"

#include <QLocale>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20240315);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// 8 MiB of opaque bytes: the largest payload capture keeps; auto must end in a hex dump.
void autoDecodeBinary8MiB(benchmark::State &state) {
    const QByteArray data = randomBytes(8 << 20);
    for (auto _ : state) {
        Payload payload = PayloadDecoder::autoDecode(data, u"com.example.binary");
        benchmark::DoNotOptimize(payload);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

// 8 MiB of printable text whose one ill-formed byte sits at the very end: the strict
// decoding has to read all of it before falling back to the hex dump.
void autoDecodeText8MiBInvalidAtEnd(benchmark::State &state) {
    QByteArray data(8 << 20, 'a');
    data[data.size() - 1] = char(0xFF);
    for (auto _ : state) {
        Payload payload = PayloadDecoder::autoDecode(data, u"public.utf8-plain-text");
        benchmark::DoNotOptimize(payload);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

// 8 MiB of valid multilingual text: strict decoding plus the 2048-character sample.
void autoDecodeText8MiB(benchmark::State &state) {
    const QByteArray line = QByteArrayLiteral("caf\xc3\xa9 \xe2\x82\xac r\xc3\xa9sum\xc3\xa9 "
                                              "\xf0\x9f\x98\x80 plain ascii words\n");
    QByteArray data;
    while (data.size() < (8 << 20))
        data += line;
    for (auto _ : state) {
        Payload payload = PayloadDecoder::autoDecode(data, u"public.utf8-plain-text");
        benchmark::DoNotOptimize(payload);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

// Binary property lists as clipboard owners may offer them: an ordinary one of some size,
// and hostile ones that nest deeply or describe 10^9 values through shared references.
QByteArray ordinaryPlist() {
    BinaryPlistWriter writer;
    QList<BinaryPlistWriter::Ref> records;
    for (int i = 0; i < 2000; ++i) {
        records.append(
            writer.addDict({{QStringLiteral("name"), writer.addString(QString::number(i))},
                            {QStringLiteral("when"), writer.addDate(700000000.0 + i)},
                            {QStringLiteral("count"), writer.addInteger(i * 7)},
                            {QStringLiteral("bytes"), writer.addData(randomBytes(48))}}));
    }
    return writer.toByteArray(writer.addArray(records));
}

void autoDecodePlist(benchmark::State &state, const QByteArray &data) {
    qsizetype shown = 0;
    for (auto _ : state) {
        Payload payload = PayloadDecoder::autoDecode(data, u"com.apple.plist");
        shown = payload.text().size();
        benchmark::DoNotOptimize(payload);
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["input_KB"] = double(data.size()) / 1024;
    state.counters["shown_chars"] = double(shown);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
}

// What the inspector lays out of a large text: its beginning and the note.
void shownText(benchmark::State &state, const QString &text) {
    qsizetype shown = 0;
    for (auto _ : state) {
        const QString part = PayloadDecoder::shownText(text, text.size());
        shown = part.size();
        benchmark::DoNotOptimize(part);
    }
    state.counters["text_chars"] = double(text.size());
    state.counters["shown_chars"] = double(shown);
}

QString oneLine(qsizetype size) {
    return QString(size, u'a');
}

QString numberedLines(int count) {
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QString::number(i) + u'\n';
    return text;
}

void hexDump16KiB(benchmark::State &state) {
    const QByteArray data = randomBytes(16 << 10);
    for (auto _ : state) {
        QString dump = PayloadDecoder::hexDump(data, PayloadDecoder::hexDumpLimit);
        benchmark::DoNotOptimize(dump);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
} // namespace

BENCHMARK(autoDecodeBinary8MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(autoDecodeText8MiBInvalidAtEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(autoDecodeText8MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(hexDump16KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(shownText, oneLine8MiB, oneLine(8 << 20))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(shownText, lines1000000, numberedLines(1000000))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(autoDecodePlist, ordinary2000Records, ordinaryPlist())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(autoDecodePlist, nested20000, PlistFixtures::nestedArrays(20000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(autoDecodePlist, nested100000, PlistFixtures::nestedArrays(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(autoDecodePlist, sharedReferences1000x3, PlistFixtures::sharedReferences(1000, 3))
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
