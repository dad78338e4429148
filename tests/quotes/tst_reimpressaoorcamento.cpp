// The quote maintenance's printing of a stored quote, byte for byte on file printers: one copy on
// each text printer code with the maintenance's layouts (the 48-line dot-matrix page with the
// registered customer name, the receipt and raw slips without the margin code, the raw slip's
// services after its products only when the station works with services); the print question
// answered either way leaving the quote booked; a quote re-opened elsewhere refused untouched; the
// margin code weighted by quantity and a quote of services only; the page report with the stored
// quote; and the PDF written for the mail.

#include "platform/core/Clock.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/report/Render.h"
#include "quotes/ReimpressaoOrcamento.h"
#include "tests/support/ConstrutoresOrcamento.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestDatabase.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;
using namespace tulvar::test;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QByteArray kReset("\x1B@");
} // namespace

class TstReimpressaoOrcamento : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<PaperFile> paper, porta;
    qint64 cliente = 0, vendedor = 0;
    QStringList perguntas, alertas;
    bool imprimir = true, jato = false;
    db::Connection& c() { return tdb->conn(); }

    // Quote 57: ARROZ 1 and FEIJAO 3 (margins 30 and 40), the customer typed as "JOAO".
    qint64 orcamento(const char* lancado = "S", bool servico = false,
                     const QList<LinhaGravadaOrcamento>& linhas = {
                         {12, S("ARROZ"), S("1"), S("21"), S("26")},
                         {7891234567890, S("FEIJAO PRETO TIPO 1 PACOTE DE UM QUILO"), S("3"), S("6.15"),
                          S("6.5")}}) {
        const qint64 n =
            OrcamentoGravado(c(), cliente, S("JOAO"), vendedor, S("CARLA"), S(lancado), linhas, servico);
        c().exec(S("update orcamentos1 set obs1 = 'ENTREGA NO SÁBADO' where numero = :n"), {{S("n"), n}});
        return n;
    }
    void impressora(const QString& codigo, const char* trabalhoServico = "N") {
        if (codigo.startsWith(u"02"))
            porta = std::make_unique<PaperFile>(S("COM1"));
        c().exec(
            S("update parametros_orcamento set impressora = :i, trabalho_servico = :s where estacao = 1"),
            {{S("i"), codigo}, {S("s"), S(trabalhoServico)}});
    }
    QByteArray saida() const { return porta ? porta->bytes() : paper->bytes(); }
    static TDadosSlipOrcamento dados() { return EmpresaSlipOrcamento(S("Manutenção de Orçamentos")); }
    bool imprime(qint64 n) {
        return ImprimirOrcamento(c(), 1, n, dados(),
                                 {[this](const QString& s) {
                                      perguntas << s;
                                      return s == S("Imprimir O Orçamento ?") ? imprimir : jato;
                                  },
                                  [this](const QString& s) { alertas << s; }});
    }
    QString lancado(qint64 n) {
        return c().exec(S("select lancado from orcamentos1 where numero = :n"), {{S("n"), n}}).text(0, 0);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        cliente = ClienteSlipOrcamento(c());
        vendedor = InsereVendedor(c(), S("CARLA"));
        InsereProdutoVenda(c(), 12, S("ARROZ"), {{S("ml"), 30}});
        InsereProdutoVenda(c(), 7891234567890, S("FEIJAO"), {{S("ml"), 40}});
    }
    void init() {
        Clock::setFixed(QDateTime(QDate(2026, 12, 18), QTime(10, 5, 7)));
        c().exec(S("delete from orcamentos1"));
        c().exec(S("alter sequence orcamentos1_numero_seq restart with 57"));
        c().exec(S("delete from parametros_orcamento"));
        // Two copies and the receipt's port: the maintenance prints one copy whatever they say.
        c().exec(
            S("insert into parametros_orcamento (estacao, impressora, outra_impressora, porta, numero_vias, "
              "numero_linhas_pular, mensagem1, qtd_dias_validade_precos, trabalho_servico) values (1, "
              "'04 - Generico', 'Cupom', 'COM1', 2, 1, 'VOLTE SEMPRE', 7, 'N')"));
        paper = std::make_unique<PaperFile>(S("Cupom"));
        print::PrinterRegistry::instance().addPrinter(
            {S("Padrao"), print::SinkKind::File, paper->path() + S(".padrao")});
        print::PrinterRegistry::instance().setDefaultPrinter(S("Padrao"));
        porta.reset();
        perguntas.clear();
        alertas.clear();
        imprimir = true;
        jato = false;
    }
    void cleanup() { Clock::release(); }

    // One copy per code with the maintenance's layout; the raw slip's services only with
    // trabalho_servico "S", after the products.
    void golden_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("trabalhoServico");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<int>("perguntas");
        QTest::newRow("bruto, com serviços") << "04 - Generico"
                                             << "S"
                                             << "orcamento_manutencao_generico_servicos.prn" << 1;
        QTest::newRow("bruto, sem serviços") << "04 - Generico"
                                             << "N"
                                             << "orcamento_manutencao_generico.prn" << 1;
        QTest::newRow("recibo") << "02 - Bematech MP20MI"
                                << "S"
                                << "orcamento_manutencao_recibo.prn" << 1;
        QTest::newRow("matricial") << "03 - Outra Impressora"
                                   << "S"
                                   << "orcamento_manutencao_matricial.prn" << 2;
    }
    void golden() {
        QFETCH(QString, codigo);
        QFETCH(QString, trabalhoServico);
        QFETCH(QString, arquivo);
        QFETCH(int, perguntas);
        impressora(codigo, trabalhoServico.toLatin1().constData());
        const qint64 n = orcamento("S", true);
        QCOMPARE(n, qint64(57));
        QVERIFY(imprime(n));
        QCOMPARE(this->perguntas.size(), perguntas);
        QVERIFY(alertas.isEmpty());
        const QByteArray b = saida();
        TULVAR_COMPARE_GOLDEN(b, arquivo);
        if (codigo.startsWith(u"04")) {
            QVERIFY(b.startsWith(QByteArray(kReset + QByteArray(46, '-') + "\r\n\r\n")));
            QCOMPARE(int(b.count(kReset)), 1);
            QVERIFY(b.contains("ORCAMENTO: 57             "));
            QCOMPARE(b.contains("MONTAGEM"), trabalhoServico == u"S");
            if (trabalhoServico == u"S")
                QVERIFY(b.indexOf("MONTAGEM") > b.indexOf("FEIJAO"));
        } else if (codigo.startsWith(u"02")) {
            QVERIFY(b.contains("Orcamento: 57            "));
            QVERIFY(!b.contains("RUA DAS AC"));
            QVERIFY(!b.contains("MONTAGEM"));
        } else {
            // One page of 48 lines, the customer as registered, the margin beside the number.
            QVERIFY(b.contains(QByteArray("\x1B"
                                          "C0")));
            QCOMPARE(int(b.count(kReset)), 1);
            QVERIFY(b.contains("ORCAMENTO: 0000000057-3750"));
            QVERIFY(b.contains("Cliente: 0000") && b.contains(" - JOAO DA SILVA"));
        }
        QCOMPARE(lancado(n), S("S"));
    }

    // "Imprimir O Orçamento ?" answered either way: the quote stays booked; No prints nothing.
    void pergunta_data() {
        QTest::addColumn<bool>("resposta");
        QTest::newRow("sim") << true;
        QTest::newRow("não") << false;
    }
    void pergunta() {
        QFETCH(bool, resposta);
        imprimir = resposta;
        const qint64 n = orcamento();
        QVERIFY(imprime(n));
        QCOMPARE(perguntas, QStringList{S("Imprimir O Orçamento ?")});
        QCOMPARE(lancado(n), S("S"));
        QCOMPARE(paper->bytes().isEmpty(), !resposta);
    }

    // An open quote (re-opened at another station since the list was read) is not booked behind
    // that station's back: refused before any question, nothing printed, still open.
    void orcamentoAberto() {
        const qint64 n = orcamento("N");
        QVERIFY(!imprime(n));
        QCOMPARE(alertas, QStringList{S("Impossível Imprimir Orçamento! Não Foi Finalizado!")});
        QVERIFY(perguntas.isEmpty());
        QCOMPARE(lancado(n), S("N"));
        QVERIFY(paper->bytes().isEmpty());
    }

    // The margin code of the dot-matrix slip, from the products' current margins weighted by the
    // items' quantities; the dot-matrix on "01" answered No goes to the default printer.
    void margem_data() {
        QTest::addColumn<QString>("qtd1");
        QTest::addColumn<QString>("qtd2");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("30 x 1 e 40 x 3") << "1"
                                         << "3"
                                         << "ORCAMENTO: 0000000057-3750";
        QTest::newRow("só a primeira") << "2"
                                       << "0"
                                       << "ORCAMENTO: 0000000057-3000";
        QTest::newRow("quantidades somando zero") << "0"
                                                  << "0"
                                                  << "ORCAMENTO: 0000000057-000";
    }
    void margem() {
        QFETCH(QString, qtd1);
        QFETCH(QString, qtd2);
        QFETCH(QString, esperado);
        impressora(S("01 - Padrão Windows"));
        const qint64 n = orcamento("S", false,
                                   {{12, S("ARROZ"), qtd1, S("21"), S("26")},
                                    {7891234567890, S("FEIJAO"), qtd2, S("6.15"), S("6.5")}});
        QVERIFY(imprime(n));
        QFile padrao(paper->path() + S(".padrao"));
        QVERIFY(padrao.open(QIODevice::ReadOnly));
        const QByteArray b = padrao.readAll();
        QVERIFY2(b.contains(QByteArray(esperado.toLatin1() + ' ')), b.constData());
    }

    // "01" answered Yes: the page report of the stored quote, its margin code and customer.
    void relatorioPagina() {
        impressora(S("01 - Padrão Windows"));
        jato = true;
        const qint64 n = orcamento("S", true);
        QHash<QString, QString> params;
        QStringList linhas;
        const auto antes = report::setOutputChooser([&](const report::Report& r, QWidget*) {
            params = r.params();
            for (const char* v : {"Produtos", "Servicos", "Cabecalho"})
                linhas << QString::number(r.view(QLatin1String(v)) ? r.view(QLatin1String(v))->rows() : -1);
            return std::optional<report::OutputChoice>();
        });
        const bool ok = imprime(n);
        report::setOutputChooser(antes);
        QVERIFY(ok);
        QCOMPARE(perguntas,
                 (QStringList{S("Imprimir O Orçamento ?"), S("Deseja Imprimir Na Jato de Tinta/Laser ?")}));
        QCOMPARE(params.value(S("pObs")), S("57"));
        QCOMPARE(params.value(S("pMargem")), S("3750"));
        QCOMPARE(params.value(S("pEndereco")), S("RUA A Nº 10 Bairro: CENTRO Cidade: CAMPINAS-SP"));
        QCOMPARE(linhas, (QStringList{S("2"), S("1"), S("1")}));
        QVERIFY(paper->bytes().isEmpty());
    }

    // Mailing quote 57: "Orçamento57.pdf" in the data folder, overwritten by the next mail, with
    // the printed report's parameters, and the subject "Orçamento Nº 57". An open quote is mailed
    // too.
    void email() {
        QTemporaryDir pasta;
        const QString destino = pasta.filePath(S("dados"));
        const qint64 n = orcamento("N", true);
        c().exec(S("delete from parametros_nota"));
        c().exec(S("insert into parametros_nota (estacao, loja, emitente_nomefantasia, rodape_relatorio) "
                   "values (1, 1, 'MERCEARIA FANTASIA', 'OBRIGADO PELA PREFERÊNCIA')"));
        TEmailOrcamento e = PreparaEmailOrcamento(c(), 1, n, dados(), destino);
        QCOMPARE(e.arquivo, destino + S("/Orçamento57.pdf"));
        QCOMPARE(e.assunto, S("Orçamento Nº 57"));
        QCOMPARE(e.codigoCliente, cliente);
        const QString texto = pdfPages(e.arquivo).join(u'\n');
        for (const char* t : {"Documento:57", "ARROZ", "MONTAGEM", "Tel./Cel.: 1999 -",
                              "OBRIGADO PELA PREFERÊNCIA", "ENTREGA NO SÁBADO", "CPF/CNPJ:"})
            QVERIFY2(containsAsWords(texto, S(t)), t);
        c().exec(S("update orcamentos2 set nome_produto = 'ARROZ INTEGRAL' where numero = :n and "
                   "codigo_produto = 12"),
                 {{S("n"), n}});
        e = PreparaEmailOrcamento(c(), 1, n, dados(), destino);
        QVERIFY(pdfPages(e.arquivo).join(u'\n').contains(S("ARROZ INTEGRAL")));
        QCOMPARE(QDir(destino).entryList(QDir::Files), QStringList{S("Orçamento57.pdf")});
        QCOMPARE(lancado(n), S("N"));
    }
};

QTEST_MAIN(TstReimpressaoOrcamento)
#include "tst_reimpressaoorcamento.moc"
