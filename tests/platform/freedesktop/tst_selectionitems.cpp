/*
 * Checks which of the targets offered for a copy are chosen for reading, and how a uri-list turns
 * into pasteboard items and back into a target. Qt Test runs each checking slot once per row of
 * the slot of the same name ending in _data, and the columns are fetched by name. Some offers are
 * written out in the rows; others are recorded lists loaded from fixture files, where the row
 * holds only the fixture's name and the expected choice. The uri-list checks send bytes through
 * toItems, and the last one sends the items on through toTargets. No clipboard takes part, so the
 * results depend on nothing but literals and fixtures.
 */
#include "model/PasteboardTypes.h"
#include "platform/freedesktop/SelectionItems.h"

#include <QFile>
#include <QTest>

namespace {

// The targets an application offered for one copy, as `xclip -t TARGETS -o` listed them.
QStringList targetsOfferedBy(const QString &fixture) {
    // STASHWELL_TEST_DATA has to be a string literal set by the build, because it is joined to the
    // folder name at compile time inside QStringLiteral.
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/selection_targets/") + fixture +
               QStringLiteral(".targets"));
    // A QVERIFY cannot be used in a function that returns a value, so an unreadable file becomes
    // an empty list and the calling test checks for that.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the last line end: "a\nb\n" gives two targets,
    // not three.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The file URLs of the items a selection with this uri-list presents, item by item.
QList<QByteArray> fileUrlsOfItems(const QByteArray &uriList) {
    QList<QByteArray> urls;
    // The result is flat: the URLs of successive items follow one another, and entries of other
    // types, such as text, are passed over.
    for (const PasteboardItem &item : SelectionItems::toItems({{"text/uri-list", uriList}}))
        for (const PasteboardItem::Entry &entry : item.entries)
            if (entry.type == PasteboardTypes::fileUrl)
                urls.append(entry.data.value_or("(no bytes)"));
    return urls;
}

} // namespace

// Which of the targets an owner offers are read: the rules of the MIME table applied to
// the lists real owners offer.
class TestSelectionItems : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void targetsToRead_data() {
        QTest::addColumn<QStringList>("offered");
        // Lists are compared in order, so a row also fixes the order of the result: in these rows,
        // what is kept stands in the order it was offered.
        QTest::addColumn<QStringList>("read");

        // Twelve targets come down to one: the other raster formats give way to the PNG, and Qt's
        // private image type and the four bookkeeping targets of the selection protocol are
        // dropped.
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
        // The PNG comes after most of the bitmaps here, so the choice has to look at the whole
        // list: a BMP met first must still give way to a PNG met later.
        QTest::newRow("a GTK image: the PNG alone")
            << QStringList{"TIMESTAMP",      "TARGETS",
                           "MULTIPLE",       "SAVE_TARGETS",
                           "image/bmp",      "image/x-bmp",
                           "image/x-MS-bmp", "image/x-icon",
                           "image/x-ico",    "image/vnd.microsoft.icon",
                           "image/jpeg",     "image/png",
                           "image/tiff",     "image/x-win-bitmap"}
            << QStringList{"image/png"};
        // A PNG cannot hold vector shapes or an animation, so only the JPEG is dropped: five
        // targets offered, four read.
        QTest::newRow("vector and animated images stay beside the PNG")
            << QStringList{"image/svg+xml", "image/x-inkscape-svg", "image/png", "image/gif",
                           "image/jpeg"}
            << QStringList{"image/svg+xml", "image/x-inkscape-svg", "image/png", "image/gif"};
        // These three name resources inside the X server rather than bytes that could be stored.
        // The JPEG is read because no PNG is there to replace it.
        QTest::newRow("server pixmaps are no content")
            << QStringList{"PIXMAP", "BITMAP", "DRAWABLE", "image/jpeg"}
            << QStringList{"image/jpeg"};
        // The reverse of the rows above: JPEG, BMP and TIFF are dropped beside a PNG, but without
        // one the whole list comes back.
        QTest::newRow("without a PNG every image is its own")
            << QStringList{"image/jpeg", "image/bmp", "image/tiff", "text/ico"}
            << QStringList{"image/jpeg", "image/bmp", "image/tiff", "text/ico"};
        // The PNG is recognised whatever its case, so the JPEG still gives way, but the name comes
        // back as offered, since an owner has to be asked by the exact name it gave.
        QTest::newRow("the PNG named in capitals")
            << QStringList{"IMAGE/PNG", "image/jpeg"} << QStringList{"IMAGE/PNG"};
        // Two choices are made in one list: the PNG replaces the BMP, and UTF8_STRING replaces
        // text/plain, STRING and TEXT. HTML is a different form of the content and stays.
        QTest::newRow("text beside an image")
            << QStringList{"text/html",  "image/png", "image/bmp", "UTF8_STRING",
                           "text/plain", "STRING",    "TEXT"}
            << QStringList{"text/html", "image/png", "UTF8_STRING"};
        // STRING is Latin-1 and cannot hold most scripts, so it is read only where no better text
        // is offered.
        QTest::newRow("latin-1 text only as the last resort")
            << QStringList{"STRING", "TEXT", "COMPOUND_TEXT"} << QStringList{"STRING"};
        // GTK makes the line breaks of text/plain targets CRLF; UTF8_STRING has the text as
        // the owner holds it.
        QTest::newRow("GTK text: UTF8_STRING, not the CRLF of text/plain")
            << QStringList{"text/plain;charset=utf-8", "text/plain", "UTF8_STRING"}
            << QStringList{"UTF8_STRING"};
        // With no UTF8_STRING in the offer, text/plain;charset=utf-8 is the text that is read,
        // unlike in the row above.
        QTest::newRow("a restore by Klipper without its marker")
            << QStringList{"text/plain;charset=utf-8", "application/x-kde-onlyReplaceEmpty"}
            << QStringList{"text/plain;charset=utf-8"};
        // One name ends in a number and one in a parameter, so comparing whole names would not be
        // enough to leave them out.
        QTest::newRow("LibreOffice's process and link targets, whatever follows their names")
            << QStringList{"application/x-libreoffice-internal-id-4242",
                           "application/x-openoffice-link",
                           "application/x-openoffice-link;windows_formatname=\"Link\"", "text/html"}
            << QStringList{"text/html"};
    }

    void targetsToRead() {
        QFETCH(QStringList, offered);
        QFETCH(QStringList, read);
        QCOMPARE(SelectionItems::targetsToRead(offered), read);
    }

    // The lists applications really offered: what the owner alone can make sense of is
    // not read, nor is what changes with every copy of the same content.
    void targetsReadFromApplications_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("read");
        // Names with parameters come back complete, quotes included, because they are what the
        // owner is asked for. The UTF-16 text stays beside UTF8_STRING, so not every other text
        // target gives way to it.
        QTest::newRow("LibreOffice Calc, a range of cells")
            << "libreoffice_calc_range"
            << QStringList{
                   "application/x-openoffice-embed-source-xml;windows_formatname=\"Star "
                   "Embed Source (XML)\"",
                   "application/x-openoffice-objectdescriptor-xml;windows_formatname="
                   "\"Star Object Descriptor (XML)\";classname=\"47BBB4CB-CE4C-4E80-"
                   "a591-42d9ae74950f\";typename=\"LibreOffice 7.4 Spreadsheet\";"
                   "viewaspect=\"1\";width=\"4517\";height=\"453\";posx=\"0\";"
                   "posy=\"0\"",
                   "application/x-openoffice-gdimetafile;windows_formatname=\"GDIMetaFile\"",
                   "application/x-openoffice-emf;windows_formatname=\"Image EMF\"",
                   "application/x-openoffice-wmf;windows_formatname=\"Image WMF\"",
                   "image/png",
                   "application/x-openoffice-bitmap;windows_formatname=\"Bitmap\"",
                   "text/html",
                   "application/x-openoffice-sylk;windows_formatname=\"Sylk\"",
                   "application/x-openoffice-dif;windows_formatname=\"DIF\"",
                   "text/plain;charset=utf-16",
                   "application/x-libreoffice-tsvc",
                   "text/rtf",
                   "text/richtext",
                   "UTF8_STRING"};
        QTest::newRow("LibreOffice Writer, a line of text")
            << "libreoffice_writer_text"
            << QStringList{"application/x-openoffice-embed-source-xml;windows_formatname=\"Star "
                           "Embed Source (XML)\"",
                           "text/rtf",
                           "text/richtext",
                           "text/html",
                           "text/plain;charset=utf-16",
                           "application/x-openoffice-objectdescriptor-xml;windows_formatname="
                           "\"Star Object Descriptor (XML)\";classname=\"8BC6B165-B1B2-4EDD-"
                           "aa47-dae2ee689dd6\";typename=\"LibreOffice 7.4 Text Document\";"
                           "viewaspect=\"1\";width=\"17000\";height=\"3000\";posx=\"0\";"
                           "posy=\"0\"",
                           "UTF8_STRING"};
        // The rich text of a GTK buffer carries formatting that plain text cannot, so it is read
        // beside UTF8_STRING.
        QTest::newRow("Mousepad (GTK), two lines")
            << "mousepad_text"
            << QStringList{"application/x-gtk-text-buffer-rich-text", "UTF8_STRING"};
        QTest::newRow("Xfce Terminal (VTE), two lines")
            << "xfce4_terminal_text" << QStringList{"UTF8_STRING"};
        QTest::newRow("FeatherPad (Qt), two lines")
            << "featherpad_text" << QStringList{"UTF8_STRING"};
        QTest::newRow("Chromium, part of a page")
            << "chromium_text" << QStringList{"UTF8_STRING", "text/html", "chromium/x-source-url"};
        QTest::newRow("xterm, a word") << "xterm_word" << QStringList{"UTF8_STRING"};
        // The two targets after the uri-list are kept because file managers use them to tell a cut
        // from a copy, which the list of URIs does not say.
        QTest::newRow("PCManFM, four files")
            << "pcmanfm_files"
            << QStringList{"text/uri-list", "x-special/gnome-copied-files",
                           "application/x-kde-cutselection"};
    }

    void targetsReadFromApplications() {
        QFETCH(QString, fixture);
        QFETCH(QStringList, read);
        const QStringList offered = targetsOfferedBy(fixture);
        // An empty list means that the fixture is missing or unreadable. Stopping here names the
        // fixture, instead of showing a puzzling difference between lists.
        QVERIFY2(!offered.isEmpty(), qPrintable(fixture));
        QCOMPARE(SelectionItems::targetsToRead(offered), read);
    }

    // A uri-list as the freedesktop.org rules and RFC 2483 read it: a URI per line, CRLF
    // or LF, '#' comments, blank lines and the NULs some owners end it with ignored. The
    // bytes of each URI are kept as they came.
    void uriListItems_data() {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QList<QByteArray>>("urls");
        // The %20 shows that URIs are not decoded on the way: a decoded space would make the
        // comparison fail.
        const QList<QByteArray> two{"file:///tmp/alpha.txt", "file:///tmp/gamma%20one.png"};
        // Built from a count and a character, because a QByteArray made from the literal "\0" ends
        // at the NUL and would be empty.
        const QByteArray nul(1, '\0');
        QTest::newRow("CRLF") << QByteArray(
                                     "file:///tmp/alpha.txt\r\nfile:///tmp/gamma%20one.png\r\n")
                              << two;
        // The NUL follows the last URI directly, with no line end between them, so it has to be
        // removed from that line or it would become part of the file name.
        QTest::newRow("ended by a NUL, as PCManFM does")
            << QByteArray("file:///tmp/alpha.txt\r\nfile:///tmp/gamma%20one.png") + nul << two;
        QTest::newRow("one file ended by NULs") << QByteArray("file:///tmp/alpha.txt") + nul + nul
                                                << QList<QByteArray>{"file:///tmp/alpha.txt"};
        QTest::newRow("LF, no line end after the last")
            << QByteArray("file:///tmp/alpha.txt\nfile:///tmp/gamma%20one.png") << two;
        // Comments and blank lines stand before, between and after the URIs, and none of them may
        // yield an item or break the order of the two files.
        QTest::newRow("comments and blank lines")
            << QByteArray("# copied files\r\n\r\nfile:///tmp/alpha.txt\r\n\r\n#x\r\n"
                          "file:///tmp/gamma%20one.png\r\n\r\n")
            << two;
    }

    void uriListItems() {
        QFETCH(QByteArray, uriList);
        QFETCH(QList<QByteArray>, urls);
        QCOMPARE(fileUrlsOfItems(uriList), urls);
    }

    // Offered again, the files of a NUL-ended list make a list that ends in CRLF.
    void uriListOfferedAgainAsCrlfLines() {
        const QByteArray fromPcmanfm =
            QByteArray("file:///tmp/alpha.txt\r\nfile:///tmp/gamma%20one.png") +
            QByteArray(1, '\0');
        // toItems splits the list into items by file, and toTargets has to gather their URLs into
        // a single uri-list target again.
        const auto targets =
            SelectionItems::toTargets(SelectionItems::toItems({{"text/uri-list", fromPcmanfm}}));
        // A failed QCOMPARE leaves the test, so targets[0] below is reached only when there is
        // exactly one target.
        QCOMPARE(targets.size(), 1);
        QCOMPARE(targets[0].first, QStringLiteral("text/uri-list"));
        // The NUL is gone, the last line has gained its CRLF, and %20 has not been encoded a
        // second time as %2520.
        QCOMPARE(targets[0].second,
                 QByteArray("file:///tmp/alpha.txt\r\nfile:///tmp/gamma%20one.png\r\n"));
    }
};

// Runs with a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(TestSelectionItems)
#include "tst_selectionitems.moc"
