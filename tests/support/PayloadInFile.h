#pragma once

#include "model/PayloadBytes.h"
#include "store/OpenFile.h"

#include <QFile>
#include <QTemporaryFile>

#include <fcntl.h>
#include <memory>

// Bytes left in a file the way a loaded history leaves its large payloads, with the file
// at hand so that a test can cut it short behind the payload's back.
class PayloadInFile {
public:
    explicit PayloadInFile(const QByteArray &bytes) {
        if (!m_file.open() || m_file.write(QByteArray(offset, '#') + bytes) < 0 || !m_file.flush())
            return;
        const int fd =
            ::open(QFile::encodeName(m_file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            m_payload =
                PayloadBytes::inSource(std::make_shared<OpenFile>(fd), offset, bytes.size());
    }

    const PayloadBytes &payload() const { return m_payload; }
    // Leaves half of the payload in the file.
    bool cutShort() { return m_file.resize(offset + m_payload.size() / 2); }

private:
    static constexpr qint64 offset = 17;
    QTemporaryFile m_file;
    PayloadBytes m_payload;
};
