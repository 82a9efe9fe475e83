#pragma once

// The pasteboard backends as the contract test drives them: each with "another client"
// of its own kind that copies exactly the targets it is given, answers as each says, tells
// what it was asked for, and pastes what the program wrote.

#include "platform/Pasteboard.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/freedesktop/SelectionItems.h"
#include "platform/freedesktop/SelectionReadLimits.h"
#include "platform/wayland/WaylandPasteboard.h"
#include "platform/x11/X11Pasteboard.h"
#include "support/ClipboardClients.h"
#include "support/WaylandClients.h"

#include <QFile>
#include <QList>
#include <QMetaType>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// One target another client offers, and how it answers a request for it.
struct Offer {
    enum class Answer {
        Bytes,        // hands over `bytes`
        Refusal,      // says it cannot (X11: no property; Wayland: closes the pipe at once)
        None,         // never answers
        AfterTheStep, // hands over `bytes`, later than the reader waits for one step
    };
    QString target;
    QByteArray bytes;
    Answer answer = Answer::Bytes;
};
Q_DECLARE_METATYPE(Offer)

class PasteboardDriver {
public:
    // Short enough that a test waits them out, long enough for 8 MiB under a sanitizer.
    static constexpr SelectionReadLimits limits{std::chrono::milliseconds(1000),
                                                std::chrono::milliseconds(10000)};
    static constexpr int afterTheStepMs = 2500;

    virtual ~PasteboardDriver() = default;
    virtual Pasteboard &pasteboard() = 0;
    // Another client takes the clipboard offering exactly these targets, in this order.
    virtual bool copy(const QList<Offer> &offers) = 0;
    // What the latest copying client was asked for so far, in order (TARGETS left out).
    virtual QStringList asked() = 0;
    // The latest copying client ends, and its content with it.
    virtual void endOwner() = 0;
    // What another client pastes as `target`; absent when it gets nothing.
    virtual std::optional<QByteArray> paste(const QString &target) = 0;
    // The targets another client is offered.
    virtual QStringList pasteTargets() = 0;

    // Waits until the pasteboard has read a change after `countBefore` to its end.
    bool waitForRead(qint64 countBefore) {
        return QTest::qWaitFor(
            [&] { return pasteboard().changeCount() > countBefore && !pasteboard().isReading(); },
            30000);
    }
};

// Command-line arguments of the owner tools (the same on X11 and Wayland) for `offers`;
// the bytes go through files in `folder`.
inline QStringList ownerToolArguments(const QList<Offer> &offers, const QTemporaryDir &folder) {
    QStringList arguments;
    for (qsizetype i = 0; i < offers.size(); ++i) {
        const Offer &offer = offers[i];
        QFile file(folder.filePath(QString::number(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(offer.bytes) != offer.bytes.size())
            return {};
        arguments.append(offer.target + QStringLiteral("=@") + file.fileName());
        switch (offer.answer) {
        case Offer::Answer::Bytes:
            break;
        case Offer::Answer::Refusal:
            arguments.append(QStringLiteral("--refuse=") + offer.target);
            break;
        case Offer::Answer::None:
            arguments.append(QStringLiteral("--never-answer=") + offer.target);
            break;
        case Offer::Answer::AfterTheStep:
            arguments.append(QStringLiteral("--answer-late=%1:%2")
                                 .arg(offer.target)
                                 .arg(PasteboardDriver::afterTheStepMs));
            break;
        }
    }
    return arguments;
}

// The X11 clipboard of the test's X server; the other client is the selection-owner tool.
class X11Driver final : public PasteboardDriver {
public:
    X11Driver()
        : m_pasteboard(limits) {}

    Pasteboard &pasteboard() override { return m_pasteboard; }

    bool copy(const QList<Offer> &offers) override {
        QTemporaryDir folder;
        auto owner = std::make_unique<ClipboardOwner>();
        if (!owner->startTool(QStringList{QStringLiteral("--exact")} +
                              ownerToolArguments(offers, folder)))
            return false;
        // The previous owner goes once it owns nothing, so that its end is no change.
        m_owner = std::move(owner);
        return true;
    }

    QStringList asked() override {
        QStringList asked = m_owner ? m_owner->askedTargets() : QStringList();
        asked.removeAll(QStringLiteral("TARGETS"));
        return asked;
    }

    void endOwner() override { m_owner.reset(); }

    std::optional<QByteArray> paste(const QString &target) override {
        return readWithXclip({QStringLiteral("-t"), target});
    }

    QStringList pasteTargets() override {
        const std::optional<QByteArray> list =
            readWithXclip({QStringLiteral("-t"), QStringLiteral("TARGETS")});
        return list ? QString::fromUtf8(*list).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

private:
    X11Pasteboard m_pasteboard;
    std::unique_ptr<ClipboardOwner> m_owner;
};

// The Wayland clipboard of the test's headless sway through data control; the other client
// is the data-control owner tool.
class WaylandDriver final : public PasteboardDriver {
public:
    static std::unique_ptr<WaylandDriver> create() {
        std::unique_ptr<WaylandPasteboard> pasteboard = WaylandPasteboard::create(limits);
        return pasteboard ? std::unique_ptr<WaylandDriver>(new WaylandDriver(std::move(pasteboard)))
                          : nullptr;
    }

    Pasteboard &pasteboard() override { return *m_pasteboard; }

    bool copy(const QList<Offer> &offers) override {
        QTemporaryDir folder;
        auto owner = std::make_unique<DataControlOwner>();
        if (!owner->start(ownerToolArguments(offers, folder)))
            return false;
        m_owner = std::move(owner);
        return true;
    }

    QStringList asked() override { return m_owner ? m_owner->askedTypes() : QStringList(); }

    void endOwner() override { m_owner.reset(); }

    std::optional<QByteArray> paste(const QString &target) override { return wlPaste(target); }

    QStringList pasteTargets() override { return wlPasteTypes(); }

private:
    explicit WaylandDriver(std::unique_ptr<WaylandPasteboard> pasteboard)
        : m_pasteboard(std::move(pasteboard)) {}

    std::unique_ptr<WaylandPasteboard> m_pasteboard;
    std::unique_ptr<DataControlOwner> m_owner;
};

// The in-memory pasteboard of the tests; the other client is its owner of offers, read by
// the same rules as a selection.
class FakeDriver final : public PasteboardDriver {
public:
    Pasteboard &pasteboard() override { return m_pasteboard; }

    bool copy(const QList<Offer> &offers) override {
        QList<FakePasteboard::Offer> answers;
        for (const Offer &offer : offers)
            answers.append({offer.target, offer.answer == Offer::Answer::Bytes
                                              ? std::optional(offer.bytes)
                                              : std::nullopt});
        m_pasteboard.copyFromOwner(answers);
        return true;
    }

    QStringList asked() override { return m_pasteboard.askedTargets(); }

    void endOwner() override { m_pasteboard.ownerExits(); }

    std::optional<QByteArray> paste(const QString &target) override {
        for (const auto &[offered, bytes] : SelectionItems::toTargets(m_pasteboard.contents()))
            if (offered == target)
                return bytes;
        return std::nullopt;
    }

    QStringList pasteTargets() override {
        QStringList targets;
        for (const auto &[offered, bytes] : SelectionItems::toTargets(m_pasteboard.contents()))
            targets.append(offered);
        return targets;
    }

private:
    FakePasteboard m_pasteboard;
};
