#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QSet>
#include <QString>
#include <array>

// Type identifiers the whole program recognises. Clips and store files keep these
// identifiers; platform backends translate to and from their own type names.
namespace PasteboardTypes {
inline constexpr QLatin1StringView plainText{"public.utf8-plain-text"};
inline constexpr QLatin1StringView rtf{"public.rtf"};
inline constexpr QLatin1StringView html{"public.html"};
inline constexpr QLatin1StringView fileUrl{"public.file-url"};
inline constexpr QLatin1StringView png{"public.png"};
inline constexpr QLatin1StringView tiff{"public.tiff"};
inline constexpr QLatin1StringView jpeg{"public.jpeg"};
inline constexpr QLatin1StringView gif{"com.compuserve.gif"};
inline constexpr QLatin1StringView heic{"public.heic"};
inline constexpr QLatin1StringView finaleClip{"com.quernwick.pastehold.finale.enigma-clip"};
inline constexpr QLatin1StringView legacyFinaleClip{"org.clipwright.finale.enigma-clip"};
inline constexpr QLatin1StringView internalMarker{"com.quernwick.pastehold.internal"};
inline constexpr QLatin1StringView dynamicPrefix{"dyn."};
// Set by password managers on a copy; the value "secret" asks clipboard tools to keep the
// copy out of their history. The type has the same name on every platform.
inline constexpr QLatin1StringView passwordManagerHint{"x-kde-passwordManagerHint"};

// Whether a password-manager hint's value marks the copy as secret. White space around
// the word is ignored: a tool that ends the value with a line break still means it.
inline bool isSecretHint(const QByteArray &hintValue) {
    return hintValue.trimmed() == "secret";
}

// Image types in the order an image is looked for.
inline constexpr std::array<QLatin1StringView, 5> imageTypesInOrder{png, tiff, jpeg, gif, heic};

inline bool isImageType(QStringView type) {
    for (auto imageType : imageTypesInOrder)
        if (type == imageType)
            return true;
    return false;
}
} // namespace PasteboardTypes
