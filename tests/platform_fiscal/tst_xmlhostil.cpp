// Hostile XML fed through the entry points that read it beside the authority's answers (those are
// in tst_webservice): the SAT's sale data and the stored CF-e, and the bound of each kind of
// document. Each is refused with its message, in bounded memory.

#include "platform/fiscal/CFe.h"
#include "platform/fiscal/SatSoftware.h"
#include "platform/fiscal/Xml.h"
#include "tests/support/MemoriaPico.h"
#include "tests/support/SatTeste.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

const QString kDtd =
    QStringLiteral("O XML recebido contém uma declaração de tipo de documento, que não é aceita.");

} // namespace

class TstXmlHostil : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The SAT refuses sale data with a document type with its content code, before it signs or
    // numbers anything; a stored CF-e that lost its identification is not cancelled blank.
    void satEDocumentoGuardado() {
        QTemporaryDir pasta;
        SatSoftware sat(test::ConfiguracaoSatTeste(pasta.path()));
        sat.AtivarSAT(test::kAtivacao, QStringLiteral("14200166000166"));
        QByteArray dados = test::DadosVenda();
        dados.replace("<xProd>Café torrado</xProd>", "<xProd>&a;</xProd>");
        dados.prepend("<!DOCTYPE CFe [<!ENTITY a \"" + QByteArray(50 * 1024, 'x') + "\">]>");
        test::ZeraPicoMemoria();
        const RespostaSat r = sat.EnviarDadosVenda(dados);
        QCOMPARE(r.codigo, 6010);
        QCOMPARE(r.mensagem, QStringLiteral("Erro de validação do conteúdo: ") + kDtd);
        QVERIFY(test::PicoMemoriaMB() < test::kPicoMaximoMB);
        const RespostaSat venda = sat.EnviarDadosVenda(test::DadosVenda());
        QCOMPARE(venda.codigo, 6000);
        QCOMPARE(venda.numeroCFe, QStringLiteral("000001"));

        for (const char* campo : {"CNPJ", "signAC", "numeroCaixa"}) {
            QByteArray sem = venda.cfe;
            const QByteArray abre = QByteArray("<") + campo + '>';
            const QByteArray fecha = QByteArray("</") + campo + '>';
            const qsizetype i = sem.indexOf(abre, sem.indexOf("<ide>"));
            QVERIFY(i > 0);
            sem.remove(i, sem.indexOf(fecha, i) + fecha.size() - i);
            QVERIFY_THROWS_EXCEPTION(Failure, MontaCancelamentoCFe(sem));
            try {
                MontaCancelamentoCFe(sem);
            } catch (const Failure& f) {
                QCOMPARE(f.message(),
                         QStringLiteral("O CF-e guardado não traz o campo ide/%1: não pode ser cancelado.")
                             .arg(QLatin1String(campo)));
            }
        }
        QByteArray comDtd = venda.cfe;
        comDtd.prepend("<!DOCTYPE CFe SYSTEM \"http://127.0.0.1:9/cfe.dtd\">");
        try {
            MontaCancelamentoCFe(comDtd);
            QFAIL("um CF-e guardado com declaração de tipo foi lido");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), kDtd);
        }
    }

    // The bound of each kind is checked before anything is parsed.
    void limitePorTipo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<qsizetype>("limite");
        QTest::newRow("resposta") << int(TipoXml::Resposta) << qsizetype(4 * 1024 * 1024);
        QTest::newRow("CF-e") << int(TipoXml::CFe) << qsizetype(2 * 1024 * 1024);
        QTest::newRow("documento") << int(TipoXml::Documento) << qsizetype(8 * 1024 * 1024);
    }
    void limitePorTipo() {
        QFETCH(int, tipo);
        QFETCH(qsizetype, limite);
        const QByteArray abre = "<a>", fecha = "</a>";
        const QByteArray dentro = abre + QByteArray(limite - abre.size() - fecha.size(), 'x') + fecha;
        QCOMPARE(NomeLocal(DocumentoXml::le(dentro, TipoXml(tipo)).raiz()), QStringLiteral("a"));
        try {
            DocumentoXml::le(dentro + ' ', TipoXml(tipo));
            QFAIL("passou do limite");
        } catch (const FalhaXml& f) {
            QCOMPARE(f.motivo(), MotivoFalhaXml::Tamanho);
        }
    }
};

QTEST_GUILESS_MAIN(TstXmlHostil)
#include "tst_xmlhostil.moc"
