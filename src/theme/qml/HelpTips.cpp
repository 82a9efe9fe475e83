/*
 * Keeps one tooltip label for the whole program, made at the first show() and reused after that.
 * show() records the owning control, places the label, puts an event filter on the application and
 * starts the expiry timer. The control's hiding, a call of hide() for it, a click, wheel or key
 * event and the timer lead to hideShown(), which undoes these steps but keeps the label.
 */
#include "theme/qml/HelpTips.h"

#include "theme/qml/HelpTipLabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QQuickWindow>

namespace {
// As long as a native tooltip stays: ten seconds, and longer for a long text.
int shownMs(const QString &text) {
    // Ten seconds cover the first 100 characters and each further one adds 40 ms: 150 characters
    // stay for 10000 + 40 * 50 = 12000 ms.
    return 10000 + 40 * int(std::max<qsizetype>(0, text.size() - 100));
}
} // namespace

HelpTips::HelpTips(QObject *parent)
    : QObject(parent) {
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &HelpTips::hideShown);
}

HelpTips::~HelpTips() = default;

void HelpTips::show(const QString &text, QQuickItem *anchor) {
    if (!anchor || !anchor->window() || text.isEmpty())
        return;
    if (m_owner != anchor) {
        if (m_owner)
            disconnect(m_owner, nullptr, this, nullptr);
        m_owner = anchor;
        connect(anchor, &QQuickItem::visibleChanged, this, [this, anchor] {
            if (!anchor->isVisible())
                hide(anchor);
        });
    }
    if (!m_label)
        m_label = std::make_unique<HelpTipLabel>();
    const QPointF below = anchor->mapToScene(QPointF(0, anchor->height() + 4));
    m_label->showAt(text, anchor->window()->mapToGlobal(below.toPoint()));
    // Calling this again while a text is shown adds no second filter: Qt moves the one already
    // installed.
    qApp->installEventFilter(this);
    m_expiry.start(shownMs(text));
}

void HelpTips::hide(QQuickItem *anchor) {
    // m_owner is a QPointer and turns null when its control is destroyed; from then on a call for
    // any control hides the text.
    if (m_owner && m_owner != anchor)
        return;
    hideShown();
}

void HelpTips::hideShown() {
    if (m_owner)
        disconnect(m_owner, nullptr, this, nullptr);
    m_owner = nullptr;
    m_expiry.stop();
    qApp->removeEventFilter(this);
    if (m_label)
        m_label->hide();
}

QString HelpTips::shownText() const {
    return m_label && m_label->isVisible() ? m_label->text() : QString();
}

QWindow *HelpTips::window() const {
    return m_label ? m_label->windowHandle() : nullptr;
}

bool HelpTips::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        hideShown();
        break;
    case QEvent::KeyPress: {
        // A modifier held for a Control-click leaves the text where it is.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Qt numbers Shift, Control, Meta, Alt and the three lock keys in one run, so this range
        // test spares exactly those.
        if (key < Qt::Key_Shift || key > Qt::Key_ScrollLock)
            hideShown();
        break;
    }
    default:
        break;
    }
    // The base class answers false, so the click or key that hid the text still reaches its
    // receiver.
    return QObject::eventFilter(watched, event);
}
