// "Emissão de NFSE" worked as a clerk does: "Nova Nota" stored at once with its defaults, the
// taker typed, service lines typed in the grid (the service chosen last deciding the note's code
// and rates, an unknown code refused), the save computing from the lines whichever pages were
// shown, its checks in their order with their pages and fields, the two ways of producing the
// document, and the close question.

#include "fiscal/GradeServicosNFSe.h"
#include "fiscal/uFrmEmitirNFSE.h"
#include "shell/EditorValor.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/NFSeTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelaNFSeTeste.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using ui::PromptAnswer;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// The screen's contacts with the outside are replaced by callbacks that record what they receive,
// so a test can tell which way of producing the document the save took. What was stored is read
// back from a fresh database made for each test.
class TstFrmEmitirNFSE : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    db::Connection& c() { return db_->conn(); }
    // The shop's city, read by the callback each time the screen asks. It decides the route:
    // 3550308 builds the RPS, 3506102 opens the text file dialog.
    QString cidade_ = S("3550308");
    // The note numbers handed to each route, in order of call. An empty list proves that its route
    // was not taken.
    QList<qint64> gerados_, arquivoTexto_;
    int listas_ = 0;
    qint64 cliente_ = 0;
    QList<QPointer<QWidget>> janelas_; // freed after each test, whatever it left open

    QPointer<TFrmEmitirNFSE> Abre() {
        TAmbienteEditorNFSe a;
        a.parametros = [this] { return nfse::LeParametrosNFSe(c(), 1); };
        // A fixed day, so that the issue date given to a new note can be compared exactly.
        a.hoje = [] { return QDate(2026, 12, 19); };
        a.codCidadeLoja = [this] { return cidade_; };
        a.gerarNFSe = [this](qint64 n) {
            gerados_ << n;
            // The path has a folder in front on purpose: salvaSemAbrirValores() checks that the
            // note keeps only the file name.
            return S("../RPS%1.xml").arg(n);
        };
        a.abreArquivoTexto = [this](qint64 n) { arquivoTexto_ << n; };
        a.atualizaLista = [this] { ++listas_; };
        // The environment is moved into the screen, and its callbacks capture this. The screen
        // must therefore not outlive the test object, which cleanup() ensures through janelas_.
        QPointer<TFrmEmitirNFSE> w = new TFrmEmitirNFSE(c(), std::move(a));
        janelas_.append(QPointer<QWidget>(w.data()));
        test::MostraAtiva(*w);
        return w;
    }
    void Espera() { test::EsperaEventos(); }
    void DigitaCelula(const QString& texto) { test::DigitaCelulaNFSe(texto); }
    void Aba(TFrmEmitirNFSE& w, int pagina) { test::AbaNFSe(w, pagina); }
    void Tomador(TFrmEmitirNFSE& w, qint64 codigo) { test::TomadorNFSe(w, codigo); }
    // Without a quantity the line counts as 1, which the totals in salvaSemAbrirValores() rely on.
    void Linha(TFrmEmitirNFSE& w, const QString& codigo, const QString& qtd = QString()) {
        test::LinhaNFSe(w, codigo, qtd);
    }
    // Reads the stored column rather than the field on the screen. A null column comes back as
    // "<nulo>", so it can be told from an empty text.
    QString Campo(qint64 n, const char* col) { return test::CampoNotaServico(c(), n, S(col)); }

private Q_SLOTS:
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        test::ParametrosNFSePadrao(c(), 1);
        // The two services differ in price, municipal code and rates, so the stored values show
        // which of them the note took its code and rates from.
        test::InsereServicoNFSe(c(), 1, S("INSTALACAO"), S("100.00"), S("0107"), S("0.65"), S("3.00"),
                                S("1.50"));
        test::InsereServicoNFSe(c(), 2, S("REPARO"), S("45.90"), S("1401"), S("1.00"), S("2.00"), S("0"));
        cliente_ = test::InsereCliente(c(), {{S("nome"), S("MARIA SOUZA")},
                                             {S("pessoa"), S("F")},
                                             {S("cpf"), S("111.444.777-35")},
                                             {S("endereco"), S("RUA A")},
                                             {S("numero"), S("10")},
                                             {S("nome_cidade"), S("SAO PAULO")},
                                             {S("email"), S("maria@example.com")}});
        cidade_ = S("3550308");
        gerados_.clear();
        arquivoTexto_.clear();
        listas_ = 0;
    }
    void cleanup() {
        for (const QPointer<QWidget>& j : janelas_)
            delete j.data();
        janelas_.clear();
        // A window closed by a test may still be waiting for its deferred deletion. It has to be
        // gone before db_.reset() takes away the connection it refers to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db_.reset();
    }

    // "Nova Nota" stores the note at once with its defaults; closing it with Yes keeps it, with no
    // lines, and refreshes the manager's list.
    void novaNotaAbandonada() {
        auto w = Abre();
        QVERIFY(!w->salvar->isEnabled());
        QTest::mouseClick(w->incluir, Qt::LeftButton);
        QVERIFY(w->salvar->isEnabled());
        QVERIFY(!w->incluir->isEnabled() && !w->alterar->isEnabled() && !w->importar_pedido->isEnabled());
        // The number is already there before anything is saved by hand, and the later reads of the
        // stored note depend on it.
        const qint64 n = w->numero->text().toLongLong();
        QVERIFY(n > 0);
        QCOMPARE(w->serie->text(), S("A"));
        QCOMPARE(w->status_rps->currentText(), S("Normal"));
        QCOMPARE(w->codigo_estado_servico->currentText(), S("SP"));
        QCOMPARE(w->codigo_cidade_servico->currentData().toString(), S("3550308"));
        QCOMPARE(w->natureza_operacao->currentText(), S("Tributação No Múnicipio"));
        QCOMPARE(Campo(n, "emissao"), S("2026-12-19"));
        test::ScriptedPrompts p;
        // No keeps the note open in the window, while Yes lets it close with the note left for
        // later.
        p.expect(S("Existe uma Nota em Andamento\r\nDeseja Terminar mais tarde?"), PromptAnswer::No);
        w->close();
        // The pointer is tested first because it would be null had the window been destroyed, and
        // isVisible() would then be called on nothing.
        QVERIFY(w && w->isVisible());
        p.expect(S("Existe uma Nota em Andamento\r\nDeseja Terminar mais tarde?"), PromptAnswer::Yes);
        w->close();
        Espera();
        CONFERE(p);
        QVERIFY(!w);
        QCOMPARE(listas_, 1);
        QCOMPARE(Campo(n, "aliquota_iss"), S("2.50"));
        // A missing result reads as -1, so it cannot pass for a count of zero.
        QCOMPARE(c().exec(S("select count(*) from notaservico2 where numero_servico = :n"), {{S("n"), n}})
                     .integer(0, 0)
                     .value_or(-1),
                 0);
    }

    // Lines typed, the page "Valores" never shown: the save totals the lines first, so the note is
    // stored with their value, and its RPS is built.
    void salvaSemAbrirValores() {
        auto w = Abre();
        QTest::mouseClick(w->incluir, Qt::LeftButton);
        const qint64 n = w->numero->text().toLongLong();
        // Typing the customer's code is enough: the name and the document are filled in from the
        // register.
        Tomador(*w, cliente_);
        QCOMPARE(w->nome_cliente->text(), S("MARIA SOUZA"));
        QCOMPARE(w->tomador_documento->text(), S("111.444.777-35"));
        Linha(*w, S("1"));
        test::ScriptedPrompts p;
        p.expect(S("Arquivo Gerado Com Sucesso!"));
        Linha(*w, S("2"), S("2"));
        // The service chosen last decides the note's municipal code and rates.
        QCOMPARE(w->codigo_servico_municipio->text(), S("1401"));
        QCOMPARE(w->pis->text(), S("1,00"));
        QCOMPARE(w->Servicos->Linhas(), 2);
        QTest::mouseClick(w->salvar, Qt::LeftButton);
        Espera();
        CONFERE(p);
        QCOMPARE(gerados_, QList<qint64>{n});
        // One service at 100,00 and two at 45,90 give 191,80. The ISS at 2,50% of that is 4,795.
        QCOMPARE(Campo(n, "valor_total_servicos"), S("191.80"));
        QCOMPARE(Campo(n, "valor_base_calculo"), S("191.80"));
        QCOMPARE(Campo(n, "valor_iss"), S("4.80")); // 4,795 upwards
        // No ISS was withheld, so the note's total equals that of its services.
        QCOMPARE(Campo(n, "valor_iss_retido"), S("0.00"));
        QCOMPARE(Campo(n, "valor_total_nfse"), S("191.80"));
        // The rate is that of service 2: 1,00% of 191,80 is 1,918, stored as 1.92. With the 0,65%
        // of service 1 it would be 1.25.
        QCOMPARE(Campo(n, "valor_pis"), S("1.92"));
        QCOMPARE(Campo(n, "codigo_servico_municipio"), S("1401"));
        QCOMPARE(Campo(n, "nome_cliente"), S("MARIA SOUZA"));
        // The file name as a plain name; the note generated.
        QCOMPARE(Campo(n, "nome_arquivo"), S("RPS%1.xml").arg(n));
        QCOMPARE(Campo(n, "status"), S("Gerado"));
        QVERIFY(!w->salvar->isEnabled());
        QVERIFY(w->incluir->isEnabled() && w->alterar->isEnabled());
        // A finished save ends the editing: the service group is locked until the note is altered
        // again.
        QVERIFY(!w->grupoServicos->isEnabled());
    }

    // A quantity typed blank is 1; an exact half goes to the even cent; a code not registered
    // clears the line.
    void celulas() {
        auto w = Abre();
        QTest::mouseClick(w->incluir, Qt::LeftButton);
        const qint64 n = w->numero->text().toLongLong();
        test::ScriptedPrompts p;
        p.expect(S("Código Não Encontrado !"));
        Linha(*w, S("77"));
        CONFERE(p);
        // The line itself survives the refused code, with a null service and a value of zero, so
        // it can still be filled in by hand.
        auto linhas = nfse::LinhasNotaServico(c(), n);
        QVERIFY(linhas.isNull(0, S("codigo_servico")));
        QCOMPARE(linhas.text(0, S("valor")), S("0.00"));
        // The focus went on to "Valor Un.": 0,25, then the quantity 0,5.
        DigitaCelula(S("0,25"));
        test::TeclaNoFoco(Qt::Key_Right);
        DigitaCelula(S("0,5"));
        linhas = nfse::LinhasNotaServico(c(), n);
        // 0,25 times 0,5 is exactly 0,125, which goes to the even cent, 0,12. Rounding halves
        // upwards would give 0,13.
        QCOMPARE(linhas.text(0, S("valor_total")), S("0.12"));
        // The quantity emptied: 1.
        test::TeclaNoFoco(Qt::Key_F2);
        // The cell editor has to be open, hence F2, before its text can be replaced by nothing.
        // The quantity then returns to 1 and the total to 0,25.
        test::SubstituiNoFoco(QString());
        Espera();
        QCOMPARE(nfse::LinhasNotaServico(c(), n).text(0, S("qtd")), S("1.00"));
        QCOMPARE(nfse::LinhasNotaServico(c(), n).text(0, S("valor_total")), S("0.25"));
        // The line deleted after the question.
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        QTest::mouseClick(w->excluir, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(nfse::LinhasNotaServico(c(), n).rows(), 0);
    }

    // The checks in their order: each stored note misses one thing and keeps what was typed.
    void checagens_data() {
        // The column named here is overwritten in a stored note before the screen opens it. The
        // page is the index of the tab the failed check must bring up, and an empty focus name
        // means that the focus is not compared.
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("foco");
        QTest::newRow("status") << "status_rps" << QVariant() << S("STATUS não Informada!") << 0
                                << "status_rps";
        // An empty text here, where the other missing fields are null: the check has to treat it
        // as not informed as well.
        QTest::newRow("nature") << "natureza_operacao" << QVariant(S(""))
                                << S("Natureza da Operação não Informada!") << 0 << "natureza_operacao";
        QTest::newRow("regime") << "regime_especial_tributacao" << QVariant()
                                << S("Regime Especial de Tributação não Informado!") << 0
                                << "regime_especial_tributacao";
        QTest::newRow("state") << "codigo_estado_servico" << QVariant()
                               << S("Estado Onde o Serviço foi Prestado, não Informado!") << 0
                               << "codigo_estado_servico";
        // With the city missing, the focus goes to the state field, not to the city.
        QTest::newRow("city") << "codigo_cidade_servico" << QVariant()
                              << S("Cidade Onde o Serviço foi Prestado, não Informado!") << 0
                              << "codigo_estado_servico";
        QTest::newRow("taker") << "codigo_cliente" << QVariant() << S("Nenhum Cliente Selecionado") << 1
                               << "codigo_cliente";
        QTest::newRow("no value") << "valor_total_servicos" << QVariant(0) << S("Nota Sem Valor") << 3 << "";
    }
    void checagens() {
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        QFETCH(int, pagina);
        QFETCH(QString, foco);
        const bool semValor = coluna == u"valor_total_servicos";
        // The note starts with a valid line of 45,90 and the fields the checks ask for, so that
        // the single change made next is what stops the save.
        const qint64 n = test::InsereNotaServicoTeste(c(),
                                                      {{S("regime_especial_tributacao"), S("0 - Nenhum")},
                                                       {S("codigo_estado_servico"), S("35")},
                                                       {S("codigo_cidade_servico"), S("3550308")},
                                                       {S("codigo_cliente"), cliente_},
                                                       {S("iss_retido"), S("N")},
                                                       {S("obs1"), S("PRIMEIRA")}},
                                                      {{S("REPARO"), S("45.90"), S("1"), S("45.90"), 2}});
        // A column name cannot be a bound parameter, so it is put into the text of the statement,
        // while the value is bound. The case without value stores null, not the 0 of its row.
        c().exec(S("update notaservico set %1 = :v where numero = :n").arg(coluna),
                 {{S("v"), semValor ? QVariant() : valor}, {S("n"), n}});
        // The save totals the lines again before checking. With the line of 45,90 still there the
        // total would come back and the check would not fire.
        if (semValor)
            c().exec(S("delete from notaservico2 where numero_servico = :n"), {{S("n"), n}});
        auto w = Abre();
        w->AbreNota(n);
        // AbreNota() only shows the note; it is this button that starts the editing the save
        // needs.
        QTest::mouseClick(w->alterar, Qt::LeftButton);
        test::ScriptedPrompts p;
        p.expect(mensagem);
        QTest::mouseClick(w->salvar, Qt::LeftButton);
        Espera();
        CONFERE(p);
        QCOMPARE(w->paginas->currentIndex(), pagina);
        if (!foco.isEmpty())
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                     foco);
        QVERIFY(w->Editando() && w->salvar->isEnabled());
        QVERIFY(gerados_.isEmpty());
        // Stored as typed before the checks.
        QCOMPARE(Campo(n, "obs1"), S("PRIMEIRA"));
        // The total was worked out and stored although the check refused the note: 45,90 from its
        // line, or zero when it has none.
        QCOMPARE(Campo(n, "valor_total_nfse"), semValor ? S("0.00") : S("45.90"));
        // The refused save left the note in editing, so closing asks its question, and only Yes
        // lets the window go.
        p.expect(S("Existe uma Nota em Andamento\r\nDeseja Terminar mais tarde?"), PromptAnswer::Yes);
        w->close();
        CONFERE(p);
    }

    // The municipality of the text file: the dialog opened with the note's number, no RPS built.
    void arquivoTexto() {
        // The spaces are deliberate: the city has to be recognised with blanks around it.
        cidade_ = S(" 3506102 ");
        const qint64 n = test::InsereNotaServicoTeste(c(),
                                                      {{S("regime_especial_tributacao"), S("0 - Nenhum")},
                                                       {S("codigo_estado_servico"), S("35")},
                                                       {S("codigo_cidade_servico"), S("3506102")},
                                                       {S("codigo_cliente"), cliente_},
                                                       {S("iss_retido"), S("S")},
                                                       {S("aliquota_iss"), S("2.50")}},
                                                      {{S("REPARO"), S("45.90"), S("1"), S("45.90"), 2}});
        auto w = Abre();
        w->AbreNota(n);
        QTest::mouseClick(w->alterar, Qt::LeftButton);
        QTest::mouseClick(w->salvar, Qt::LeftButton);
        Espera();
        QCOMPARE(arquivoTexto_, QList<qint64>{n});
        QVERIFY(gerados_.isEmpty());
        // The ISS is withheld in this note, so it comes off the total: 2,50% of 45,90 is 1,1475,
        // rounded to 1,15, and 45,90 less 1,15 leaves 44,75.
        QCOMPARE(Campo(n, "valor_iss_retido"), S("1.15")); // 1,1475 upwards
        QCOMPARE(Campo(n, "valor_total_nfse"), S("44.75"));
        QVERIFY(!w->Editando());
    }

    // A provider that builds nothing: the generic message with its cause, the note stays as saved.
    void falhaNaGeracao() {
        const qint64 n = test::InsereNotaServicoTeste(c(),
                                                      {{S("regime_especial_tributacao"), S("0 - Nenhum")},
                                                       {S("codigo_estado_servico"), S("35")},
                                                       {S("codigo_cidade_servico"), S("3550308")},
                                                       {S("codigo_cliente"), cliente_}},
                                                      {{S("REPARO"), S("45.90"), S("1"), S("45.90"), 2}});
        // This environment is built by hand because Abre() installs a generator that succeeds.
        // Only the shop's city, which selects the RPS route, and the failing generator are set.
        TAmbienteEditorNFSe a;
        a.codCidadeLoja = [] { return S("3550308"); };
        // The text of the exception must reach the user: the screen shows it on a second line,
        // below its generic message.
        a.gerarNFSe = [](qint64) -> QString { throw Failure(S("Certificado não encontrado")); };
        auto* w = new TFrmEmitirNFSE(c(), std::move(a));
        janelas_.append(QPointer<QWidget>(w));
        test::MostraAtiva(*w);
        w->AbreNota(n);
        QTest::mouseClick(w->alterar, Qt::LeftButton);
        test::ScriptedPrompts p;
        p.expect(
            S("Ocorreu Algum Erro Durante o Processo de Geração do Arquivo!\nCertificado não encontrado"));
        QTest::mouseClick(w->salvar, Qt::LeftButton);
        CONFERE(p);
        // The failure leaves no trace of a generated document: the status stays empty, not
        // "Gerado", and the file name stays null.
        QCOMPARE(Campo(n, "status"), S(""));
        QCOMPARE(Campo(n, "nome_arquivo"), S("<nulo>"));
        // The save itself was complete before the generation failed, so the editing is over and
        // the window closes without the question about a note in progress.
        QVERIFY(!w->Editando());
        w->close();
    }
};

QTEST_MAIN(TstFrmEmitirNFSE)
#include "tst_frmemitirnfse.moc"
