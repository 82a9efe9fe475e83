pragma Singleton
import QtQuick

// Drawing helpers every view shares: colours at another opacity, symbol addresses, the
// easing time of hover changes, the panel's resize strips and the backdrop's fill.
QtObject {
    // Easing time of hover and drop-target changes, in milliseconds.
    readonly property int easeOut: 120
    // Width of the strips along the panel's edges by which it is resized. They lie over
    // everything, so a control along an edge keeps clear of them.
    readonly property int resizeEdge: 6

    // A colour at another opacity (the palette colours are used at many opacities).
    function alpha(color, opacity) {
        return Qt.rgba(color.r, color.g, color.b, opacity)
    }

    // The address of a symbol of the symbol table in a colour.
    function symbolSource(name, color) {
        const c = Qt.rgba(color.r, color.g, color.b, color.a)
        const hex = (v) => ("0" + Math.round(v * 255).toString(16)).slice(-2)
        return "image://symbol/" + name + "/" + hex(c.a) + hex(c.r) + hex(c.g) + hex(c.b)
    }

    // The fill of the backdrop, under the panel's tint: translucent over a blurred
    // background, nearly opaque where nothing blurs it.
    function backdropColor(theme, blurred) {
        const opacity = blurred ? 0.72 : 0.96
        return theme.dark ? Qt.rgba(0.16, 0.16, 0.17, opacity) : Qt.rgba(0.96, 0.96, 0.97, opacity)
    }
}
