/*
 * Checks which targets SelectionItems::targetsToRead picks from the list an owner offers. The data
 * function gives one offer and the exact answer per row, and the test function runs once for each
 * row with no state shared between them. Together the rows settle which images give way to a PNG,
 * which text targets give way to a better one, and that protocol targets such as TARGETS or
 * TIMESTAMP are not read as content.
 */
#include "platform/freedesktop/SelectionItems.h"

#include <QTest>

// Which of the targets an owner offers are read: the rules of the MIME table applied to
// the lists real owners offer.
class TestSelectionItems : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void targetsToRead_data() {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("read");

        // Twelve targets are offered and one is read: the other image formats are dropped because
        // the PNG is there, the four protocol targets because they carry no clip.
        QTest::newRow("a Qt image: the PNG alone") << QStringList{"application/x-qt-image",
                                                                  "image/png",
                                                                  "image/bmp",
                                                                  "image/jpeg",
                                                                  "image/tiff",
                                                                  "image/x-icon",
                                                                  "image/x-portable-pixmap",
                                                                  "image/x-xpixmap",
                                                                  "TARGETS",
                                                                  "MULTIPLE",
                                                                  "TIMESTAMP",
                                                                  "SAVE_TARGETS"}
                                                   << QStringList{"image/png"};
        QTest::newRow("a GTK image: the PNG alone")
            << QStringList{"TIMESTAMP",      "TARGETS",
                           "MULTIPLE",       "SAVE_TARGETS",
                           "image/bmp",      "image/x-bmp",
                           "image/x-MS-bmp", "image/x-icon",
                           "image/x-ico",    "image/vnd.microsoft.icon",
                           "image/jpeg",     "image/png",
                           "image/tiff",     "image/x-win-bitmap"}
            << QStringList{"image/png"};
        // A PNG cannot hold vectors or frames, so SVG and GIF are kept beside it. Of the five
        // offered only the JPEG goes.
        QTest::newRow("vector and animated images stay beside the PNG")
            << QStringList{"image/svg+xml", "image/x-inkscape-svg", "image/png", "image/gif",
                           "image/jpeg"}
            << QStringList{"image/svg+xml", "image/x-inkscape-svg", "image/png", "image/gif"};
        QTest::newRow("server pixmaps are no content")
            << QStringList{"PIXMAP", "BITMAP", "DRAWABLE", "image/jpeg"}
            << QStringList{"image/jpeg"};
        // The JPEG, BMP and TIFF that a PNG displaces in other rows are kept here, in the order
        // offered.
        QTest::newRow("without a PNG every image is its own")
            << QStringList{"image/jpeg", "image/bmp", "image/tiff", "text/ico"}
            << QStringList{"image/jpeg", "image/bmp", "image/tiff", "text/ico"};
        // The PNG is recognised whatever its case, but the answer keeps the owner's spelling.
        QTest::newRow("the PNG named in capitals")
            << QStringList{"IMAGE/PNG", "image/jpeg"} << QStringList{"IMAGE/PNG"};
        // UTF8_STRING displaces text/plain, STRING and TEXT, while HTML stays as a form of its
        // own: seven offered, three read.
        QTest::newRow("text beside an image")
            << QStringList{"text/html",  "image/png", "image/bmp", "UTF8_STRING",
                           "text/plain", "STRING",    "TEXT"}
            << QStringList{"text/html", "image/png", "UTF8_STRING"};
        QTest::newRow("latin-1 text only as the last resort")
            << QStringList{"STRING", "TEXT", "COMPOUND_TEXT"} << QStringList{"STRING"};
    }

    void targetsToRead() {
        QFETCH(QStringList, offered);
        QFETCH(QStringList, read);
        // Comparing whole lists makes the order count too, not just the members.
        QCOMPARE(SelectionItems::targetsToRead(offered), read);
    }
};

QTEST_GUILESS_MAIN(TestSelectionItems)
#include "tst_selectionitems.moc"
