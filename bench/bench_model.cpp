/*
 * Times four jobs on clipboard data (hashing, kind and preview lookups, photo decoding and RTF
 * reading) and ends by printing how some of the figures compare with a reference taken in the same
 * run. Inputs come from fixed seeds and formulas, so two runs work on the same bytes, and the
 * largest ones are kept in function-local statics. RecordingReporter stores each successful run's
 * times under its benchmark name while still printing the usual table. After the run, main looks
 * those names up as plain strings, so a renamed benchmark must be renamed there too.
 */
#include "model/ClipboardItem.h"
#include "model/ImageDecoding.h"
#include "model/PasteboardTypes.h"
#include "model/RtfTextReader.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace PT = PasteboardTypes;

namespace {

// 8,388,608 bytes. Both hash benchmarks multiply by this constant for their bytes per second, so
// the payload must have exactly this size.
constexpr qsizetype hashPayloadSize = 8 << 20; // the largest payload capture keeps

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed makes each call start with the same bytes, which keeps hash times comparable
    // between runs.
    QRandomGenerator generator(20240315);
    // fillRange counts 32-bit words, hence the division: 4096 bytes are 1024 words. Up to three
    // bytes at the end would stay uninitialized for a size that is not a multiple of four, so
    // callers must pass a multiple.
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

const QByteArray &hashPayload() {
    // Built on the first call and then shared, so both hash benchmarks read the very same buffer.
    static const QByteArray payload = randomBytes(hashPayloadSize);
    return payload;
}

void clipHash8MiB(benchmark::State &state) {
    // The list is built before the loop, so only the hash itself is timed.
    const QList<Representation> reps{{0, PT::png, hashPayload()}};
    for (auto _ : state) {
        QString hash = ClipboardItem::hash(reps);
        benchmark::DoNotOptimize(hash);
    }
    state.SetBytesProcessed(state.iterations() * hashPayloadSize);
}

// The reference: OpenSSL's one-shot SHA-256 of the same bytes, nothing around it.
void rawSha256_8MiB(benchmark::State &state) {
    const QByteArray &payload = hashPayload();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        // EVP_MAX_MD_SIZE leaves room for the longest digest OpenSSL produces; SHA-256 fills 32
        // bytes of it and sets length to 32.
        EVP_Digest(payload.constData(), size_t(payload.size()), digest, &length, EVP_sha256(),
                   nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * hashPayloadSize);
}

QByteArray png1000x1000(int seed) {
    QImage image(1000, 1000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes the cast valid. The
        // seed only shifts the red channel, modulo 256. The seeds mixedHistory passes are 3, 9, 15
        // and so on up to 297; no two of them differ by 256, so its fifty images are all
        // different.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x + seed) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray rtfDocument(int n) {
    return "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New "
           "Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}\n{\\colortbl;\\red0\\green0\\blue0;\\red0"
           "\\green0\\blue255;}\n{\\*\\expandedcolortbl;;\\csgenericrgb\\c0\\c0\\c100000;}\n"
           "{\\stylesheet{\\s0\\ql\\fs24 Normal;}}{\\*\\generator Quill Writer 4.2;}\n"
           "\\pard\\plain\\ql\\f0\\fs24 Minutes of meeting " +
           QByteArray::number(n) +
           "\\par\n\\b Attendees:\\b0  Zo\\'eb, Andr\\'e9, \\u8364\\'80 budget\\tab 1200\\par\n"
           "Action items follow in the \\ldblquote next steps\\rdblquote  section.\\par}";
}

QString longText(int n) {
    // The clip number goes into each of the twenty lines, so texts for different n differ.
    QString text;
    for (int line = 0; line < 20; ++line)
        text += QStringLiteral("Line %1 of clip %2: the quick brown fox jumps over the lazy dog.\n")
                    .arg(line)
                    .arg(n);
    return text;
}

// A full history: 300 clips, fifty each of plain text, rich text (half RTF only), HTML with
// text, 1000×1000 PNG images, file lists and other payloads.
QList<ClipboardItem> mixedHistory() {
    QList<ClipboardItem> clips;
    for (int n = 0; n < 300; ++n) {
        QList<Representation> reps;
        switch (n % 6) {
        case 0:
            reps = {{0, PT::plainText, longText(n).toUtf8()}};
            break;
        case 1:
            reps = {{0, PT::rtf, rtfDocument(n)}};
            // n % 6 == 1 makes n odd, so n % 4 alternates between 1 and 3: clips 1, 13 and 25 get
            // a plain text beside the RTF, while 7, 19 and 31 have the RTF alone. That gives 25 of
            // each.
            if (n % 4 == 1)
                reps.append({0, PT::plainText, longText(n).toUtf8()});
            break;
        case 2:
            reps = {{0, PT::html, "<p>Hello <b>" + QByteArray::number(n) + "</b></p>"},
                    {0, PT::plainText, "Hello " + QByteArray::number(n)}};
            break;
        case 3:
            reps = {{0, PT::png, png1000x1000(n)}};
            break;
        case 4:
            // The first value counts the files 0, 1, 2, while the other kinds of clip put all
            // their representations under 0.
            for (int file = 0; file < 3; ++file)
                reps.append({file, PT::fileUrl,
                             "file:///home/user/Documents/Report%20" + QByteArray::number(n) + "-" +
                                 QByteArray::number(file) + ".pdf"});
            break;
        default:
            // randomBytes restarts from its seed, so these fifty clips share one content and
            // differ only in the time passed to make.
            reps = {{0, QStringLiteral("dyn.ah62d4rv4gu8y"), "x"},
                    {0, QStringLiteral("com.example.spreadsheet.cells"), randomBytes(4096)}};
            break;
        }
        clips.append(ClipboardItem::make(reps, n));
    }
    return clips;
}

// One redraw or search keystroke over the whole history, after every clip was shown once.
void kindAndPreview300Clips(benchmark::State &state) {
    const QList<ClipboardItem> clips = mixedHistory();
    // Calls previewText once per clip before timing starts, so any work done on a first call stays
    // out of the measured loop.
    for (const ClipboardItem &clip : clips)
        benchmark::DoNotOptimize(clip.previewText());
    for (auto _ : state) {
        for (const ClipboardItem &clip : clips) {
            benchmark::DoNotOptimize(clip.kind());
            QString preview = clip.previewText();
            benchmark::DoNotOptimize(preview);
        }
    }
    state.counters["clips"] = double(clips.size());
}

// A phone photo: 4032 × 3024 pixels, as a JPEG of a few megabytes.
const QByteArray &photoJpeg() {
    // The lambda runs once, on the first call, because drawing and encoding twelve million pixels
    // is far too slow to repeat for each use.
    static const QByteArray jpeg = [] {
        QImage image(4032, 3024, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            // The divisions stretch the gradients: red rises by one every 7 pixels across and
            // green every 5 rows down, so neighbouring pixels are nearly alike, as in a smooth
            // picture.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x / 7) & 0xff, (y / 5) & 0xff, ((x + y) / 11) & 0xff);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return bytes;
    }();
    return jpeg;
}

// What a row's or tile's glyph costs: the photo decoded scaled to a 64 × 64 thumbnail.
void photoThumbnail(benchmark::State &state) {
    qsizetype pixelBytes = 0;
    for (auto _ : state) {
        std::optional<QImage> thumbnail = ImageDecoding::thumbnail(photoJpeg(), 64);
        // A kept_bytes of -1 in the table means that no thumbnail came back.
        pixelBytes = thumbnail ? thumbnail->sizeInBytes() : -1;
        benchmark::DoNotOptimize(thumbnail);
    }
    state.counters["kept_bytes"] = double(pixelBytes);
    state.counters["jpeg_bytes"] = double(photoJpeg().size());
}

// The reference: the same photo decoded whole, as the glyphs did before.
void photoFullDecode(benchmark::State &state) {
    qsizetype pixelBytes = 0;
    for (auto _ : state) {
        QImage image = QImage::fromData(photoJpeg());
        // Decoded whole at four bytes a pixel, the photo takes 4032 × 3024 × 4 = 48,771,072 bytes,
        // the number to hold the thumbnail's kept_bytes against.
        pixelBytes = image.sizeInBytes();
        benchmark::DoNotOptimize(image);
    }
    state.counters["kept_bytes"] = double(pixelBytes);
}

// What a preview costs: the photo's size from its header.
void photoSizeFromHeader(benchmark::State &state) {
    // The clip is made outside the loop, so the cost of make does not count towards reading the
    // size.
    const ClipboardItem clip = ClipboardItem::make({{0, PT::jpeg, photoJpeg()}}, 0);
    for (auto _ : state) {
        std::optional<QSize> size = clip.imageSize();
        benchmark::DoNotOptimize(size);
    }
}

// 8 MiB of RTF that switches its code page at every word, against ordinary RTF of the
// same size.
QByteArray rtfOf8MiB(const QByteArray &unit) {
    QByteArray document("{\\rtf1\\ansi ");
    // Whole units are appended until the size reaches 8 MiB, so the text ends just past it and
    // never in the middle of an escape. With the 22-byte unit of the switching benchmark, the
    // 12-byte header and 381,300 units give 8,388,612 bytes, and the closing brace makes one more.
    while (document.size() < (8 << 20))
        document += unit;
    return document + "}";
}

void rtf8MiBSwitchingCodePages(benchmark::State &state) {
    static const QByteArray document = rtfOf8MiB("\\ansicpg9999 word\\'e9 ");
    for (auto _ : state) {
        std::optional<QString> text = RtfTextReader::plainText(document);
        benchmark::DoNotOptimize(text);
    }
    // Uses the real document size, since it runs slightly past 8 MiB by an amount that depends on
    // the unit.
    state.SetBytesProcessed(state.iterations() * document.size());
}

void rtf8MiBOrdinary(benchmark::State &state) {
    static const QByteArray document = rtfOf8MiB("{\\b bold} plain caf\\'e9 text\\par ");
    for (auto _ : state) {
        std::optional<QString> text = RtfTextReader::plainText(document);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * document.size());
}

// Both values are in seconds, whatever unit the benchmark is reported in.
struct IterationTimes {
    double real = 0;
    double cpu = 0;
};

// Remembers the times per iteration of each benchmark, in seconds, so that the run can end
// with the ratios of each figure to its reference measured in this very run. With
// repetitions the medians are compared.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run> &runs) override {
        // The adjusted times are in each run's own unit, so they are divided by its multiplier: 12
        // ms becomes 12 / 1000 = 0.012 s. Without this, photoSizeFromHeader in microseconds could
        // not be set against photoFullDecode in milliseconds. Failed runs are left out, so main
        // finds no entry for them and drops their ratio.
        for (const Run &run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = {
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit)};
        // The base class still has to be called, or the table would not be printed.
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, IterationTimes> times;
};

} // namespace

// The function name becomes the key that main looks up. Options such as Iterations or Arg add a
// suffix to the reported name, and the exact lookup would then miss it.
BENCHMARK(clipHash8MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(rawSha256_8MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(kindAndPreview300Clips)->Unit(benchmark::kMillisecond);
BENCHMARK(photoThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(photoFullDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(photoSizeFromHeader)->Unit(benchmark::kMicrosecond);
BENCHMARK(rtf8MiBSwitchingCodePages)->Unit(benchmark::kMillisecond);
BENCHMARK(rtf8MiBOrdinary)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows, so what is left is a typing mistake,
    // and the run stops before any measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Colours are used only on a terminal, which keeps escape codes out of redirected output.
    RecordingReporter reporter(isatty(STDOUT_FILENO) ? RecordingReporter::OO_Defaults
                                                     : RecordingReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Throughput ratio, 1.0 meaning the clip hash is as fast as the bare digest. The CPU
    // figure is the steadier one on a machine shared with other work.
    const auto find = [&reporter](const std::string &name) {
        // With repetitions the library also reports an aggregate named with "_median", which is
        // preferred here; a single run has only the plain name.
        const auto median = reporter.times.find(name + "_median");
        return median != reporter.times.end() ? median : reporter.times.find(name);
    };
    const auto hash = find("clipHash8MiB");
    const auto raw = find("rawSha256_8MiB");
    // Either entry can be absent when a filter leaves its benchmark out. Both hash the same number
    // of bytes, so throughput is the inverse of time and the raw time goes on top: 4 ms raw
    // against 5 ms for the clip hash prints 0.800x.
    if (hash != reporter.times.end() && raw != reporter.times.end() && hash->second.real > 0 &&
        hash->second.cpu > 0)
        std::printf("clip hash / raw SHA-256 throughput: %.3fx (CPU time), %.3fx (real time)\n",
                    raw->second.cpu / hash->second.cpu, raw->second.real / hash->second.real);
    // Ratios of a measured figure to its reference from this run, by CPU time.
    const auto ratio = [&](const char *what, const std::string &measured,
                           const std::string &reference) {
        // Here the measured time is on top, the other way round from the hash line, so smaller is
        // better: 2 ms against 80 ms prints 0.025x.
        const auto m = find(measured);
        const auto r = find(reference);
        if (m != reporter.times.end() && r != reporter.times.end() && r->second.cpu > 0)
            std::printf("%s: %.3gx of %s (CPU time)\n", what, m->second.cpu / r->second.cpu,
                        reference.c_str());
    };
    ratio("photo thumbnail", "photoThumbnail", "photoFullDecode");
    ratio("photo size from the header", "photoSizeFromHeader", "photoFullDecode");
    ratio("RTF switching code pages", "rtf8MiBSwitchingCodePages", "rtf8MiBOrdinary");
    return 0;
}
