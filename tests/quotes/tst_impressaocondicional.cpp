// The consignment slip on each printer code: the bytes each text printer receives (golden
// files), the page report's parameters and PDF text, the questions of the two copies and what a
// printer that is not there does.

#include "platform/core/Clock.h"
#include "platform/report/Render.h"
#include "quotes/ImpressaoCondicional.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_texto.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/Golden.h"
#include "tests/support/ImpressorasComprovante.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;
using tulvar::ui::PromptAnswer;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
Decimal D(const char* s) {
    return Decimal::fromString(QLatin1String(s));
}
const QString kJato = QStringLiteral("Deseja Imprimir Na Jato de Tinta/Laser ?");
const QString kSegunda = QStringLiteral("Deseja Imprimir Segunda Via?");

TLinhaSlipCondicional Linha(qint64 cod, const char* nome, const char* un, const char* qtd, const char* preco,
                            const char* total) {
    return {cod, QString::fromUtf8(nome), QLatin1String(un), D(preco), D(qtd), D(total), D(preco), D(total)};
}

// A consignment of three lines in three units; with or without the customer's register row, with
// messages of text or of blanks.
TDadosSlip Dados(bool comCliente, bool comMensagens, const QString& impressora, int pular = 2) {
    TDadosSlip d;
    TSlipCondicional& s = d.slip;
    s.numero = 4711;
    s.emissao = QDate(2026, 5, 18);
    s.codigo_cliente = QStringLiteral("15");
    s.nome_cliente = QStringLiteral("BEATRIZ SOUZA  ");
    s.codigo_vendedor = QStringLiteral("3");
    s.nome_vendedor = QStringLiteral("CARLA VENDAS");
    s.total = D("1284.50");
    s.total_prazo = D("1412.95");
    s.obs = {QStringLiteral("levou para provar"), QString(), QString(), QStringLiteral("volta sexta")};
    s.linhas = {Linha(101, "VESTIDO LONGO ESTAMPADO FLORAL COM CINTO", "UN", "2", "520.00", "1040.00"),
                Linha(2002, "FITA DE CETIM", "MT", "1.5", "3.00", "4.50"),
                Linha(7890123456789, "CAFÉ GOURMET", "KG", "0.25", "960.00", "240.00")};
    if (comCliente)
        d.cliente = {
            QStringLiteral("Rua das Flores"), QStringLiteral("Centro"), QStringLiteral("120"),
            QStringLiteral("NATAL"),          QStringLiteral("RN"),     QStringLiteral("(84) 3222-1111"),
            QStringLiteral("(84) 3222-2222")};
    d.parametros.impressora = impressora;
    d.parametros.porta = QStringLiteral(" 02 ");
    d.parametros.outra_impressora = QStringLiteral("Caixa");
    d.parametros.mensagem1 =
        comMensagens ? QStringLiteral("  Devolver em 3 dias, pecas sem etiqueta nao serao aceitas de volta")
                     : QStringLiteral("     ");
    d.parametros.mensagem2 = comMensagens ? QStringLiteral("Obrigado!") : QString();
    d.parametros.numero_linhas_pular = pular;
    d.empresa = QStringLiteral("LOJA MODELO");
    d.nomeFantasia = QStringLiteral("MODELO MODAS");
    d.documento = QString::fromUtf8("Inclusão De Condicional");
    d.agora = QDateTime(QDate(2026, 5, 20), QTime(9, 5, 7));
    d.titulo = QStringLiteral("Condicional");
    return d;
}
} // namespace

class TstImpressaoCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<test::ImpressorasComprovante> imp;
    db::Connection& c() { return tdb->conn(); }

    // One copy by the code, its inkjet answer No where it is asked.
    QByteArray imprime(const TDadosSlip& d) {
        test::ScriptedPrompts p;
        const QString codigo = d.parametros.codigo();
        if (codigo == u"01" || codigo == u"03")
            p.expect(kJato, PromptAnswer::No);
        const TViaSlip v = ImprimeVia(EscolheSaidaSlip(d.parametros), d);
        [&] { CONFERE(p); }();
        return imp->deCodigo(codigo);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        ListarImpressorasDoSistema(false);
    }
    void init() { imp = std::make_unique<test::ImpressorasComprovante>(); }
    void cleanup() {
        imp.reset();
        report::setOutputChooser(nullptr);
    }

    // The bytes each text printer receives, by layout, customer row and messages.
    void golden_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("arquivo");
        for (const auto& [cod, nome] :
             {std::pair{"01 - Padrão Windows", "matricial"}, std::pair{"02 - Bematech MP20MI", "bobina"},
              std::pair{"04 - Generico", "bruta"}}) {
            QTest::newRow(nome) << QString::fromUtf8(cod) << true
                                << QStringLiteral("condicional_%1.prn").arg(nome);
            QTest::newRow((std::string(nome) + " sem cliente").c_str())
                << QString::fromUtf8(cod) << false
                << QStringLiteral("condicional_%1_sem_cliente.prn").arg(nome);
        }
    }
    void golden() {
        QFETCH(QString, impressora);
        QFETCH(bool, cliente);
        QFETCH(QString, arquivo);
        // the register row goes with the text messages, its absence with the messages of blanks
        const QByteArray b = imprime(Dados(cliente, cliente, impressora));
        TULVAR_COMPARE_GOLDEN(b, arquivo);
    }

    // The maintenance's reprint on each text code: two copies of every line, open and closed, with
    // its own labels; the raw one cut before the paper fed, on the other printer only when the sale
    // settings say so.
    void reimpressao_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<bool>("seta");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("destino");
        QTest::newRow("matricial") << S("01 - Padrão Windows") << false << S("reimpressao_matricial.prn")
                                   << S("01");
        QTest::newRow("outra") << S("03 - Outra Impressora") << false << S("reimpressao_matricial.prn")
                               << S("03");
        QTest::newRow("bobina") << S("02 - Bematech MP20MI") << false << S("reimpressao_bobina.prn")
                                << S("02");
        QTest::newRow("bruta na outra")
            << S("04 - Generico") << true << S("reimpressao_bruta.prn") << S("04");
        QTest::newRow("bruta na padrao")
            << S("04 - Generico") << false << S("reimpressao_bruta.prn") << S("01");
    }
    void reimpressao() {
        QFETCH(QString, impressora);
        QFETCH(bool, seta);
        QFETCH(QString, arquivo);
        QFETCH(QString, destino);
        TDadosSlip d = Dados(true, true, impressora);
        d.reimpressao = true;
        d.setaImpressoraPadrao = seta;
        d.documento = S("Manutenção De Condicional");
        test::ScriptedPrompts p;
        if (d.parametros.codigo() == u"01" || d.parametros.codigo() == u"03")
            p.expect(kJato, PromptAnswer::No).expect(kJato, PromptAnswer::No);
        ReimprimirCondicional(d, nullptr);
        CONFERE(p);
        const QByteArray b = imp->deCodigo(destino);
        TULVAR_COMPARE_GOLDEN(b, arquivo);
        // two copies, nothing anywhere else, and the default printer as it was
        QCOMPARE(b.count("BEATRIZ SOUZA"), 2);
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), S("Padrao"));
        if (destino == u"04")
            QVERIFY(imp->deCodigo(S("01")).isEmpty());
    }

    // A raw printer that fails ends the reprint with its error, and the default printer is the one
    // there was before, whether the reprint switched it or not.
    void reimpressaoComFalha_data() {
        QTest::addColumn<bool>("seta");
        QTest::newRow("trocada") << true;
        QTest::newRow("padrao") << false;
    }
    void reimpressaoComFalha() {
        QFETCH(bool, seta);
        print::PrinterRegistry& r = print::PrinterRegistry::instance();
        r.addPrinter({S("Quebrada"), print::SinkKind::File, S("/nao/existe/quebrada.prn")});
        if (!seta)
            r.setDefaultPrinter(S("Quebrada"));
        const QString antes = r.defaultPrinter();
        TDadosSlip d = Dados(true, true, S("04 - Generico"));
        d.parametros.outra_impressora = S("Quebrada");
        d.reimpressao = true;
        d.setaImpressoraPadrao = seta;
        QVERIFY_THROWS_EXCEPTION(std::exception, ReimprimirCondicional(d, nullptr));
        QCOMPARE(r.defaultPrinter(), antes);
    }

    // The reprint's page report: cash prices only, and the header's total.
    void reimpressaoRelatorio() {
        TDadosSlip d = Dados(true, true, S("01"));
        d.reimpressao = true;
        report::Report r = RelatorioCondicional(d);
        QStringList cabecas;
        for (const report::Element& e : r.pages().at(0).body.at(0).data->header.elements)
            cabecas << e.expr.terms().front().text;
        QCOMPARE(cabecas, (QStringList{S("Código"), S("Produto"), S("UN"), S("QTD"), S("Valor Un"),
                                       S("Valor Total")}));
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("r.pdf"));
        report::writePdf(r, pdf);
        const QString t = test::pdfPages(pdf).join(QLatin1Char('\n'));
        for (const char* x : {"Numero: 4711", "FITA DE CETIM", "Valor Total", "1.284,50", "Obrigado!"})
            QVERIFY2(test::containsAsWords(t, S(x)), x);
        for (const char* x : {"Prazo", "1.412,95", "TOTAL À VISTA"})
            QVERIFY2(!t.contains(S(x)), x);
    }

    // The labels of each layout as its printer gets them: the raw one's "§" is byte A7h.
    void rotulos_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QByteArray>("numero");
        QTest::addColumn<QByteArray>("pecas");
        QTest::newRow("bruta") << QStringLiteral("04") << QByteArray("N\xA7 Lanc.: 4711")
                               << QByteArray("Qtd Total De Pecas:");
        QTest::newRow("bobina") << QStringLiteral("02") << QByteArray("NO Lanc.: 4711")
                                << QByteArray("Qtd Total De Pecas:");
    }
    void rotulos() {
        QFETCH(QString, impressora);
        QFETCH(QByteArray, numero);
        QFETCH(QByteArray, pecas);
        const QByteArray b = imprime(Dados(true, true, impressora));
        QVERIFY(b.contains(numero));
        // 2 UN + 1,5 MT + 0,25 KG: the pieces add whatever their units
        QVERIFY(b.contains(QByteArray(pecas + QByteArray(21, ' ') + "3,75")));
    }

    // The text lines: the dot-matrix labels, the line formats P, M and E, blank messages left out
    // and a message printed as stored.
    void linhasMatricial() {
        const QList<TLinhaSlip> l =
            LinhasSlipCondicional(TLayoutSlip::Matricial, Dados(false, false, QStringLiteral("01")));
        QStringList t;
        for (const TLinhaSlip& x : l)
            t << x.texto;
        QCOMPARE(l.at(4).texto, QStringLiteral("        Condicional         "));
        QVERIFY(l.at(4).titulo);
        QCOMPARE(t.at(8), QStringLiteral("Data: 20/05/2026").leftJustified(20) +
                              QStringLiteral("Hora: 09:05:07").rightJustified(28));
        QCOMPARE(t.at(10),
                 QString::fromUtf8("Nº Lanc.: 4711           Emissão: 18/05/2026").leftJustified(48));
        QCOMPARE(t.at(14), QString::fromUtf8("Endereço: ").leftJustified(48));
        QCOMPARE(t.at(16),
                 QStringLiteral("Fone Res: ").leftJustified(28) + QStringLiteral("Com: ").leftJustified(20));
        QCOMPARE(t.at(18), QStringLiteral("Total........:       1.284,50"));
        QCOMPARE(t.at(22), QStringLiteral("101           - VESTIDO LONGO ESTAMPADO FLORAL C"));
        QCOMPARE(t.at(26),
                 QStringLiteral("7890123456789 - ") + QString::fromUtf8("CAFÉ GOURMET").leftJustified(32));
        QCOMPARE(t.at(27), QStringLiteral("        960,00 x       0,25 =         240,00"));
        QCOMPARE(t.at(28), Replicate(QStringLiteral("-"), 48));
        QCOMPARE(t.at(29), QString::fromUtf8("Qtd Total De Peças:").leftJustified(30) +
                               QStringLiteral("3,75").rightJustified(14));
        // mensagem1 of blanks and an empty mensagem2: nothing between the blank and the dashes
        QCOMPARE(t.mid(30), (QStringList{QString(), QString(), Replicate(QStringLiteral("-"), 48)}));
        const TDadosSlip m = Dados(false, true, QStringLiteral("01"));
        const QList<TLinhaSlip> k = LinhasSlipCondicional(TLayoutSlip::Matricial, m);
        QCOMPARE(k.at(31).texto, m.parametros.mensagem1);
        QCOMPARE(k.at(32).texto, QStringLiteral("Obrigado!"));
    }

    // numero_linhas_pular 0 feeds nothing; the receipt printer still gets its one blank.
    void semLinhasPular_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QByteArray>("fim0");
        QTest::addColumn<QByteArray>("fim2");
        QTest::newRow("bruta") << QStringLiteral("04") << QByteArray("Obrigado!\r\n\x1Bm")
                               << QByteArray("Obrigado!\r\n\r\n\r\n\x1Bm");
        const QByteArray a = QByteArray(48, '-') + "\r\n";
        // each piece goes after the library's attribute command
        const QByteArray normal("\x1B!\x00", 3);
        QTest::newRow("bobina") << QStringLiteral("02") << a + normal + " " << a + normal + " \r\n\r\n";
    }
    void semLinhasPular() {
        QFETCH(QString, impressora);
        QFETCH(QByteArray, fim0);
        QFETCH(QByteArray, fim2);
        const QByteArray b0 = imprime(Dados(true, true, impressora, 0));
        imp = std::make_unique<test::ImpressorasComprovante>();
        const QByteArray b2 = imprime(Dados(true, true, impressora, 2));
        QVERIFY2(b0.endsWith(fim0), b0.right(60).toHex().constData());
        QVERIFY2(b2.endsWith(fim2), b2.right(60).toHex().constData());
    }
    void semLinhasPularMatricial() {
        const QByteArray b0 = imprime(Dados(true, true, QStringLiteral("01"), 0));
        imp = std::make_unique<test::ImpressorasComprovante>();
        const QByteArray b3 = imprime(Dados(true, true, QStringLiteral("01"), 3));
        // three more line ends, and no page eject (FF) in either
        QCOMPARE(b3.count('\n') - b0.count('\n'), 3);
        QVERIFY(!b0.contains('\f') && !b3.contains('\f'));
    }

    // "01": Yes for the first copy (the page report), Yes for a second one and No to the inkjet:
    // the dot-matrix text follows the report. No second copy is offered after a third question.
    void duasVias() {
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("condicional.pdf"));
        report::setOutputChooser([&](const report::Report&, QWidget*) {
            report::OutputChoice o;
            o.destination = report::Destination::File;
            o.fileName = pdf;
            return std::optional<report::OutputChoice>(o);
        });
        test::ScriptedPrompts p;
        p.expect(kJato, PromptAnswer::Yes)
            .expect(kSegunda, PromptAnswer::Yes)
            .expect(kJato, PromptAnswer::No);
        ImprimirCondicional(Dados(true, true, QStringLiteral("01 - Padrão Windows")), nullptr);
        CONFERE(p);
        const QString texto = test::pdfPages(pdf).join(QLatin1Char('\n'));
        QVERIFY2(texto.contains(QStringLiteral("4711")), qPrintable(texto));
        QVERIFY(imp->deCodigo(QStringLiteral("01")).contains("BEATRIZ SOUZA"));
    }

    // Codes that print nothing ask nothing; a dialog given up prints nothing and offers no copy.
    void nadaImpresso() {
        for (const char* cod : {"00 - Não Imprimir Recibo", "", "09"}) {
            test::ScriptedPrompts p;
            ImprimirCondicional(Dados(true, true, QString::fromUtf8(cod)), nullptr);
            CONFERE(p);
        }
        test::TEscolhaImpressoraTexto escolha({std::nullopt});
        TDadosSlip d = Dados(true, true, QStringLiteral("03 - Outra Impressora"));
        d.parametros.outra_impressora = QStringLiteral("Sumida");
        test::ScriptedPrompts p;
        p.expect(kJato, PromptAnswer::No)
            .expect(QString::fromUtf8("A impressora selecionada ( Sumida ) não é válida"));
        ImprimirCondicional(d, nullptr);
        CONFERE(p);
        QVERIFY(escolha.verify());
        QCOMPARE(escolha.chamadas().size(), 1);
        QVERIFY(imp->deCodigo(QStringLiteral("03")).isEmpty());
    }

    // "03" with an installed other printer prints there, the default printer untouched.
    void outraImpressora() {
        imprime(Dados(true, true, QStringLiteral("03 - Outra Impressora")));
        QVERIFY(imp->deCodigo(QStringLiteral("03")).contains("BEATRIZ SOUZA"));
        QVERIFY(imp->deCodigo(QStringLiteral("01")).isEmpty());
    }

    // The receipt printer's port: a close or an open that fails only warns, and the slip goes on.
    void portaComAvisos() {
        print::scriptReceiptPrinterResult(print::ReceiptCall::FechaPorta, 0, 2);
        print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        test::ScriptedPrompts p;
        p.expect(QString::fromUtf8("Problemas Ao Fechar A Porta De Comunicação !"))
            .expect(QString::fromUtf8("Problemas Ao Abrir A Porta De Comunicação !"))
            .expect(QString::fromUtf8("Problemas Ao Fechar A Porta De Comunicação !"))
            .expect(kSegunda, PromptAnswer::No);
        ImprimirCondicional(Dados(true, true, QStringLiteral("02 - Bematech MP20MI")), nullptr);
        CONFERE(p);
    }

    // The page report: its three parameters (the address holds only its fixed texts without a
    // register row), and the fields, captions and totals in its PDF.
    void relatorio_data() {
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("endereco");
        QTest::newRow("com cliente") << true
                                     << QString::fromUtf8(
                                            "Rua das Flores Nº: 120 Bairro: Centro - NATAL - RN");
        QTest::newRow("sem cliente") << false << QString::fromUtf8(" Nº:  Bairro:  -  - ");
    }
    void relatorio() {
        QFETCH(bool, cliente);
        QFETCH(QString, endereco);
        report::Report r = RelatorioCondicional(Dados(cliente, true, QStringLiteral("01")));
        QCOMPARE(r.param(QStringLiteral("pObs")), QStringLiteral("4711"));
        QCOMPARE(r.param(QStringLiteral("pEndereco")), endereco);
        QCOMPARE(r.param(QStringLiteral("pTel")), cliente ? QStringLiteral("(84) 3222-1111") : QString());
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("r.pdf"));
        report::writePdf(r, pdf);
        const QString t = test::pdfPages(pdf).join(QLatin1Char('\n'));
        for (const char* s : {"MODELO MODAS",
                              "Condicional",
                              "Numero: 4711",
                              "Emissão: 18/05/2026",
                              "15 - BEATRIZ SOUZA",
                              "3 - CARLA VENDAS",
                              "Obs1:",
                              "levou para provar",
                              "Obs4:",
                              "volta sexta",
                              "Vlr. Un Vista",
                              "Total à Vista",
                              "Vlr. Un Prazo",
                              "Total à Prazo",
                              "FITA DE CETIM",
                              "1.040,00",
                              "0,25",
                              "Obrigado!",
                              "TOTAL À VISTA",
                              "1.284,50",
                              "TOTAL À PRAZO",
                              "1.412,95"})
            QVERIFY2(test::containsAsWords(t, QString::fromUtf8(s)), s);
        // the column heads as the model holds them, the two blanks after "à" included
        QStringList cabecas;
        for (const report::Element& e : r.pages().at(0).body.at(0).data->header.elements)
            cabecas << e.expr.terms().front().text;
        QCOMPARE(cabecas,
                 (QStringList{QString::fromUtf8("Código"), QStringLiteral("Produto"), QStringLiteral("UN"),
                              QStringLiteral("QTD"), QStringLiteral("Vlr. Un Vista"),
                              QString::fromUtf8("Total à  Vista"), QStringLiteral("Vlr. Un Prazo"),
                              QString::fromUtf8("Total à  Prazo")}));
    }

    // What is read for the slip: the station's settings and the customer, an empty customer
    // without a register row, and the stored consignment's lines in key order.
    void leituras() {
        c().exec(QStringLiteral("delete from parametros_condicional"));
        c().exec(QStringLiteral(
            "insert into parametros_condicional (estacao, impressora, porta, outra_impressora, "
            "mensagem1, mensagem2, numero_linhas_pular) values (7, '04 - Generico', 'LPT1', "
            "'Caixa', ' m1 ', 'm2', 3)"));
        const TParametrosSlip p = LeParametrosSlip(c(), 7);
        QCOMPARE(p.codigo(), QStringLiteral("04"));
        QCOMPARE(p.mensagem1, QStringLiteral(" m1 "));
        QCOMPARE(p.numero_linhas_pular, 3);
        QCOMPARE(LeParametrosSlip(c(), 8).codigo(), QString());
        const qint64 k = test::InsereCliente(c(), QStringLiteral("ZE"),
                                             {{QStringLiteral("bairro"), QStringLiteral("Alecrim")}});
        QCOMPARE(LeClienteSlip(c(), QString::number(k)).bairro, QStringLiteral("Alecrim"));
        QCOMPARE(LeClienteSlip(c(), QString::number(k + 1000)).bairro, QString());
        QCOMPARE(LeClienteSlip(c(), QString()).endereco, QString());
    }
};

QTEST_MAIN(TstImpressaoCondicional)
#include "tst_impressaocondicional.moc"
