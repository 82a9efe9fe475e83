// The inspector's payload decoder over any bytes: the first byte picks the type the clip
// says it is, the rest is the payload, rendered in every display mode.
#include "inspector/PayloadDecoder.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLocale>
#include <array>

namespace {
constexpr std::array types{
    u"public.utf8-plain-text",
    u"public.png",
    u"public.tiff",
    u"public.jpeg",
    u"com.compuserve.gif",
    u"public.heic",
    u"image/bmp",
    u"com.apple.plist",
    u"public.rtf",
    u"public.html",
    u"public.file-url",
    u"com.example.private",
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    // Image decoding and the byte counts of the notes need the application object and a
    // fixed locale; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const QStringView type = types[data[0] % types.size()];
    const QByteArray payload(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    for (DecodeMode mode : allDecodeModes) {
        const Payload decoded = PayloadDecoder::decode(payload, type, mode);
        if (decoded.isText() == decoded.isImage())
            std::abort();
    }
    return 0;
}
