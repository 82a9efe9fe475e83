// A clip's derived texts over representations made from the input, and the RTF reader
// over the whole input: nothing may crash, hang or read out of bounds.
#include "model/ClipboardItem.h"
#include "model/RtfTextReader.h"

#include <QByteArray>
#include <QGuiApplication>
#include <array>
#include <fuzzer/FuzzedDataProvider.h>

namespace {
const std::array<QString, 9> types{
    QStringLiteral("public.rtf"),
    QStringLiteral("public.utf8-plain-text"),
    QStringLiteral("public.html"),
    QStringLiteral("public.file-url"),
    QStringLiteral("public.png"),
    QStringLiteral("public.tiff"),
    QStringLiteral("com.quernwick.pastehold.finale.enigma-clip"),
    QStringLiteral("public.jpeg"),
    QStringLiteral("com.example.private"),
};
} // namespace

// The platform variable is set first because Qt reads it while the application object is being
// built. The object is static so that it outlives this call and serves all later runs.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Takes the raw input, so the reader is exercised even when no representation below is given
    // an RTF type.
    RtfTextReader::plainText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    FuzzedDataProvider input(data, size);
    QList<Representation> reps;
    const int count = input.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < count; ++i) {
        // Indexes may repeat, leave gaps or come out of order, as in 2, 0, 2; with four
        // representations at least two share an item.
        const qint64 itemIndex = input.ConsumeIntegralInRange(0, 2);
        const QString &type = types[input.ConsumeIntegralInRange<size_t>(0, types.size() - 1)];
        const std::string bytes = i + 1 < count ? input.ConsumeRandomLengthString()
                                                : input.ConsumeRemainingBytesAsString();
        // The explicit size keeps zero bytes inside the data, where a plain C string would end at
        // the first.
        reps.append({itemIndex, type, QByteArray(bytes.data(), qsizetype(bytes.size()))});
    }
    ClipboardItem item = ClipboardItem::make(reps, 700000000);
    if (input.ConsumeBool())
        item.customName = QStringLiteral(" named\n");
    item.kind();
    item.plainText();
    item.fileURLs();
    item.interestingType();
    item.trimmedName();
    item.displayName();
    item.previewText();
    item.totalBytes();
    return 0;
}
