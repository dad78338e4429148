// The customer's address for the map page: the text as the page reads it and the URL opened.

#include "parties/MapaCliente.h"

#include <QTest>
#include <QUrlQuery>

class TstMapaCliente : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The parts are joined as city, state, street, and spaces become "%". That sign is part of the
    // text the page expects, not URL encoding.
    void textoDoEndereco_data() {
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("rua");
        QTest::addColumn<QString>("texto");
        QTest::newRow("completo") << "SANTA LUZIA"
                                  << "MG"
                                  << "RUA DAS FLORES,12"
                                  << "GoogleMaps.html?Address=SANTA%LUZIA,MG,RUA%DAS%FLORES,12";
        // An empty street drops its comma as well.
        QTest::newRow("sem rua") << "SANTA LUZIA"
                                 << "MG"
                                 << ""
                                 << "GoogleMaps.html?Address=SANTA%LUZIA,MG";
        // An empty city keeps its comma, so the state stays in second place.
        QTest::newRow("sem cidade") << ""
                                    << "MG"
                                    << "RUA A,1"
                                    << "GoogleMaps.html?Address=,MG,RUA%A,1";
        QTest::newRow("vazio") << ""
                               << ""
                               << ""
                               << "GoogleMaps.html?Address=";
    }
    void textoDoEndereco() {
        QFETCH(QString, cidade);
        QFETCH(QString, uf);
        QFETCH(QString, rua);
        QFETCH(QString, texto);
        QCOMPARE(TextoEnderecoMapa(cidade, uf, rua), texto);
    }

    void ruaComNumero() {
        // The space after the street is removed before the comma and the number are added.
        QCOMPARE(RuaMapa(QStringLiteral("RUA DAS FLORES "), QStringLiteral("12")),
                 QStringLiteral("RUA DAS FLORES,12"));
        // Without a number the comma remains.
        QCOMPARE(RuaMapa(QStringLiteral("RUA DAS FLORES"), QString()), QStringLiteral("RUA DAS FLORES,"));
    }

    // The page beside the program; the value decodes back to the text, whatever it holds.
    void urlDaPagina() {
        const QString texto = TextoEnderecoMapa(QStringLiteral("SANTA LUZIA"), QStringLiteral("MG"),
                                                QStringLiteral("RUA DAS FLORES,12"));
        const QUrl url = UrlMapa(QStringLiteral("/opt/tulvar"), texto);
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), QStringLiteral("/opt/tulvar/GoogleMaps.html"));
        // The text's own "%" becomes %25 and the comma %2C, so decoding once gives back the "%"
        // signs and not spaces.
        QCOMPARE(url.query(QUrl::FullyEncoded),
                 QStringLiteral("Address=SANTA%25LUZIA%2CMG%2CRUA%25DAS%25FLORES%2C12"));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("Address"), QUrl::FullyDecoded),
                 QStringLiteral("SANTA%LUZIA,MG,RUA%DAS%FLORES,12"));
        // "&", "#" and "%" of an address stay inside the value: no second parameter, no fragment.
        const QUrl outra = UrlMapa(
            QStringLiteral("/opt/tulvar"),
            TextoEnderecoMapa(QStringLiteral("A&B=1"), QStringLiteral("MG"), QStringLiteral("RUA #5 %20,1")));
        QVERIFY(!outra.hasFragment());
        const QUrlQuery q(outra);
        QCOMPARE(q.queryItems().size(), qsizetype(1));
        // In "RUA #5 %20,1" the two spaces become "%" and the "%" already there is kept, hence the
        // double sign before 20.
        QCOMPARE(q.queryItemValue(QStringLiteral("Address"), QUrl::FullyDecoded),
                 QStringLiteral("A&B=1,MG,RUA%#5%%20,1"));
    }

    // State and city are both required, and a city made only of spaces counts as empty. The state
    // comes first here, while TextoEnderecoMapa() takes the city first; both are strings, so the
    // compiler does not notice a swap.
    void estadoECidadeExigidos() {
        QVERIFY(EnderecoMapaCompleto(QStringLiteral("MG"), QStringLiteral("SANTA LUZIA")));
        QVERIFY(!EnderecoMapaCompleto(QStringLiteral("MG"), QStringLiteral("  ")));
        QVERIFY(!EnderecoMapaCompleto(QString(), QStringLiteral("SANTA LUZIA")));
        QVERIFY(!EnderecoMapaCompleto(QString(), QString()));
    }
};

QTEST_MAIN(TstMapaCliente)
#include "tst_mapacliente.moc"
