// The boleto list offscreen, as the clerk works it: receivables filtered and picked by double
// clicks, a picked one taken back, both creation modes through the settings dialog, the questions
// before and after, the refusals of the filters; and the booking itself against a receivable
// another station changed meanwhile and two stations issuing on one account at once.

#include "parties/CampoCodigoNome.h"
#include "payables/ListaBoletos.h"
#include "payables/ModelosListaBoletos.h"
#include "payables/TelasPagar.h"
#include "payables/uFrmConfiguracaoBoleto.h"
#include "payables/uFrmCriaListaBoletos.h"
#include "payables/uFrmGerarBoletos.h"
#include "platform/boleto/Boleto.h"
#include "platform/core/Failure.h"
#include "platform/ui/ResultModel.h"
#include "shell/EditorValor.h"
#include "shell/RegistroTelas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/BoletoTeste.h"
#include "tests/support/CliqueCaixa.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/VendaTrabalho.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <latch>
#include <thread>

using namespace tulvar;
using namespace tulvar::payables;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {

// Drives the screen that turns open receivables into boletos, and the query and booking functions
// beneath it. A test inserts receivables, opens the screen, moves rows from the upper grid to the
// lower one and presses the creation button, which brings up the settings dialog and then the
// questions. Results are checked in three places: the database, the grids and the shared boleto
// component that holds the issued titles. Answers to the settings dialog and to the prompts must
// be set up before the click that triggers them, because that click blocks until they are given.
// The last tests call the booking without the screen.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

const QString kImprimir = S("Deseja imprimir o(s) Boleto(s) ?");
const QString kOutro = S("Boleto(s) gerado(s) com sucesso!\nDeseja incluir outro(s) boleto(s) ?");

// The settings dialog, once up: the first account, and a discount in reais when one is given.
void ConfirmaConfiguracao(const char* descontoReais = nullptr) {
    // Only schedules the answers, so it must be called before the click that opens the dialog.
    test::QuandoAbrir(
        [descontoReais](QWidget* m) {
            // The cast rests on the class name given below, which limits the callback to this
            // dialog.
            auto* d = static_cast<TFrmConfiguracaoBoleto*>(m);
            test::Tecla(m, Qt::Key_Home);
            if (descontoReais) {
                // The box is ticked before the amount is typed, so 5,00 is entered as reais and
                // not as a percentage.
                test::ClicaOpcao(d->desconto_em_reais);
                d->valor_porc_desconto->setFocus();
                test::DigitaNoFoco(S(descontoReais));
            }
            test::Clica(m, "Confirmar");
        },
        200, "TFrmConfiguracaoBoleto");
}

// A box clicked and typed into, as the clerk does.
void Digita(QWidget* caixa, const QString& texto) {
    QTest::mouseClick(caixa, Qt::LeftButton, Qt::NoModifier, QPoint(4, caixa->height() / 2));
    caixa->setFocus();
    test::SubstituiNoFoco(texto, false);
}

} // namespace

class TstCriaListaBoletos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::JanelaTeste> j;
    qint64 conta = 0, ana = 0, bia = 0;
    // Counts the calls of the callback given to the screen, which stands in for the remittance
    // list's reload.
    int recarregadas = 0;
    QObject contexto;

    db::Connection& c() { return j->c(); }
    QStringList linhas(const QString& sql) { return test::LinhasConsulta(c(), sql); }
    qint64 receber(qint64 cliente, const char* nome, const QDate& venc, const char* valor,
                   const QVariantMap& outras = {}) {
        // The second map wins over the first, so a caller can replace the default issue date of 1
        // March 2026, as the filter test does with 1 February.
        return test::InsereReceberAberto(c(), cliente, S(nome), venc, S(valor),
                                         test::Junta({{S("emissao"), QDate(2026, 3, 1)}}, outras));
    }
    TFrmCriaListaBoletos* abre() {
        // May return null, so callers check the pointer before use. The window is activated
        // because the typing helpers send their keys to the focused widget.
        TFrmCriaListaBoletos* w = AbreCriaListaBoletos(j->f(), &contexto, [this] { ++recarregadas; });
        if (w) {
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w->window());
        }
        return w;
    }
    static int linhasGrade(QTableView* g) { return g->model()->rowCount(); }
    static QString celula(QTableView* g, int linha, int coluna) {
        return g->model()->index(linha, coluna).data().toString();
    }
    static void clica(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

private Q_SLOTS:
    void init() {
        j = std::make_unique<test::JanelaTeste>();
        recarregadas = 0;
        // The component outlives a single test, so it is replaced by an empty one; titles left by
        // an earlier test would otherwise be counted.
        boleto::ComponentePrincipal() = boleto::Componente();
        // Removes any parameters the station already has, so that the row inserted next is the
        // only one the settings dialog can find.
        c().exec(S("DELETE FROM parametros_boleto WHERE estacao = 1"));
        c().exec(S("INSERT INTO parametros_boleto (estacao, especie, moeda, aceite, carteira, layout, "
                   "mensagem, dias_desconto, path_bancos) VALUES (1, 'DM', 'R$', 'SIM', '17', 'Padrao', "
                   "'NAO RECEBER APOS 30 DIAS', 2, :p)"),
                 {{S("p"), j->pasta()}});
        // With the counter at 1000 the first number issued is 1001, unless a test gives the wallet
        // its own counter row.
        conta = test::InsereContaBoleto(c(), S("BANCO DO BRASIL"), 1000);
        ana = test::InsereCliente(c(), S("ANA SOUZA"),
                                  {{S("pessoa"), S("F")}, {S("cpf"), S("123.456.789-09")}});
        bia = test::InsereCliente(c(), S("BIA LIMA"));
    }
    void cleanup() {
        // Screens a test left open go before the window and the connection they work on. Where the
        // screen closed itself the pointer is null, and deleting null does nothing.
        delete FrmCriaListaBoletos;
        delete FrmGerarBoletos;
        // Takes back the menu entry that the remittance test registers, so it does not reach the
        // tests after it.
        RemoveRegistro(S("GerarRemessa1"));
        j.reset();
    }

    // From the menu: "Gerar Remessa", Alt+I opens this screen; the boleto made here shows in the
    // remittance list once this screen closes.
    void abertaPelaRemessa() {
        RegistraTelasPagar();
        receber(ana, "ANA SOUZA", QDate(2026, 4, 10), "100.00");
        j->acao(S("GerarRemessa1"))->trigger();
        // Screens opened by the menu or a shortcut are waited for, since they need not exist as
        // soon as the trigger returns.
        QTRY_VERIFY(FrmGerarBoletos);
        TFrmGerarBoletos* remessa = FrmGerarBoletos;
        remessa->activateWindow();
        (void)QTest::qWaitForWindowActive(remessa->window());
        QCOMPARE(remessa->Boletos->rowCount(), 0);
        remessa->Incluir_boletos->setFocus();
        test::TeclaNoFoco(Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(FrmCriaListaBoletos);
        TFrmCriaListaBoletos* w = FrmCriaListaBoletos;
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w->window());
        test::DuploCliqueLinha(w->cxGridDBTableView1, 0);
        // One boleto per receivable needs no typed due date, which keeps this test to the path
        // between the two screens.
        test::ClicaOpcao(w->respectivos);
        ScriptedPrompts p;
        p.expect(kImprimir, PromptAnswer::No).expect(kOutro, PromptAnswer::No);
        ConfirmaConfiguracao();
        clica(w->Incluir_boletos);
        CONFERE(p);
        QTRY_VERIFY(!FrmCriaListaBoletos);
        // The list was empty when it opened, so the row proves it was read again after the
        // creation screen closed.
        QCOMPARE(remessa->Boletos->rowCount(), 1);
    }

    // One boleto per receivable on an account whose wallet counter stands at 41: three boletos
    // numbered 42, 43 and 44, each receivable on its own, each title with its own due date and the
    // fixed discount of 5,00; printing refused, they stay stored; No to another closes the screen,
    // which reloads the remittance list.
    void umPorReceberComDescontoEmReais() {
        // The counter belongs to the account, agency and wallet together. These values must match
        // the account made by init, or numbering would start from 1001 instead of 42.
        c().exec(S("INSERT INTO nosso_numero (numero_conta, digito_conta, numero_agencia, digito_agencia, "
                   "carteira, nosso_numero_seq) VALUES ('67890', '1', '1234', '5', '17', 41)"));
        const qint64 r1 = receber(ana, "ANA SOUZA", QDate(2026, 4, 10), "100.00");
        const qint64 r2 = receber(ana, "ANA SOUZA", QDate(2026, 5, 10), "250.00");
        const qint64 r3 = receber(ana, "ANA SOUZA", QDate(2026, 6, 10), "80.50");
        TFrmCriaListaBoletos* w = abre();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), S("Criar Boletos"));
        QCOMPARE(linhasGrade(w->cxGridDBTableView1), 3);
        // 100,00 + 250,00 + 80,50 = 430,50.
        QCOMPARE(w->rodapeReceber->text(), S("R$ 430,50"));
        // The screen starts in grouped mode, where the announced count is 1 whatever the list
        // holds, even nothing.
        QCOMPARE(w->Painel[2]->text(), S("Total de boletos que serão gerados : 1"));
        // Row 0 each time: a picked row leaves the upper grid and the next one moves up into its
        // place.
        for (int i = 0; i < 3; ++i)
            test::DuploCliqueLinha(w->cxGridDBTableView1, 0);
        QCOMPARE(linhasGrade(w->cxGridDBTableView1), 0);
        QCOMPARE(w->rodapeReceber->text(), S("R$ 0,00"));
        QCOMPARE(linhasGrade(w->cxGridDBTableView2), 3);
        QCOMPARE(w->rodapeLista->text(), S("430,50"));
        test::ClicaOpcao(w->respectivos);
        QCOMPARE(w->Painel[2]->text(), S("Total de boletos que serão gerados : 3"));
        // The typed due date serves the grouped boleto alone; here each receivable brings its own.
        QVERIFY(!w->caixaVencimento->isEnabled());

        ScriptedPrompts p;
        p.expect(kImprimir, PromptAnswer::No).expect(kOutro, PromptAnswer::No);
        ConfirmaConfiguracao("5,00");
        clica(w->Incluir_boletos);
        CONFERE(p);
        QTRY_VERIFY(!FrmCriaListaBoletos);
        // Exactly one reload, made on closing and not once for each boleto created.
        QCOMPARE(recarregadas, 1);
        QVERIFY(!c().inTransaction());
        // The join goes through boleto_referencia, so a receivable left without its boleto would
        // be missing from the result. Numbers follow the order of picking, which here is also the
        // order of the keys.
        QCOMPARE(linhas(S("SELECT r.lancamento, r.nosso_numero, r.gerar_boleto, b.gerar_um_boleto, "
                          "b.desconto_em_reais, b.valor_porc_desconto, b.sacado_nome, b.cedente_numero_conta "
                          "FROM receber r JOIN boletos b ON b.lancamento = r.boleto_referencia ORDER BY 1")),
                 (QStringList{QString::number(r1) + S("|42|S|f|t|5.00|ANA SOUZA|67890"),
                              QString::number(r2) + S("|43|S|f|t|5.00|ANA SOUZA|67890"),
                              QString::number(r3) + S("|44|S|f|t|5.00|ANA SOUZA|67890")}));
        QCOMPARE(linhas(S("SELECT count(DISTINCT boleto_referencia) FROM receber")), QStringList{S("3")});
        // The counter keeps the last number used, not the next one: 41 plus three boletos leaves
        // 44.
        QCOMPARE(linhas(S("SELECT nosso_numero_seq FROM nosso_numero")), QStringList{S("44")});
        const auto& titulos = boleto::ComponentePrincipal().ListadeBoletos;
        QCOMPARE(int(titulos.size()), 3);
        QStringList t;
        // The discount is 5 on each title whatever its value. Taken as a percentage, it would be
        // 12.50 on the title of 250.00.
        for (const boleto::Titulo& x : titulos)
            t << x.NossoNumero + u'|' + x.Vencimento.toString(Qt::ISODate) + u'|' +
                     x.ValorDocumento.toString() + u'|' + x.ValorDesconto.toString() + u'|' +
                     x.Sacado.NomeSacado;
        QCOMPARE(t, (QStringList{S("42|2026-04-10|100.00|5.0000|ANA SOUZA"),
                                 S("43|2026-05-10|250.00|5.0000|ANA SOUZA"),
                                 S("44|2026-06-10|80.50|5.0000|ANA SOUZA")}));
        QCOMPARE(boleto::ComponentePrincipal().TipoCobranca, S("cobBancoDoBrasil"));
    }

    // Grouped over three receivables of two customers: the empty list and the missing due date
    // refused first; the question names the first row's customer; one boleto for the sum on the
    // date typed, every receivable on it with one nosso número; the screen stays for another.
    void agrupadoDeDoisClientes() {
        // BIA's receivable is inserted first and falls due first, yet it shows last, because the
        // grid goes by customer code before date.
        const qint64 r1 = receber(bia, "BIA LIMA", QDate(2026, 4, 1), "10.00");
        receber(ana, "ANA SOUZA", QDate(2026, 4, 5), "20.00");
        receber(ana, "ANA SOUZA", QDate(2026, 4, 9), "30.25");
        TFrmCriaListaBoletos* w = abre();
        QVERIFY(w);
        {
            ScriptedPrompts p;
            p.expect(S("Lista de boletos á serem gerados está vazia, impossível continuar!"));
            clica(w->Incluir_boletos);
            CONFERE(p);
        }
        // ANA's rows come first in the grid (lower code); BIA's is picked first.
        QCOMPARE(celula(w->cxGridDBTableView1, 2, 0), QString::number(r1));
        test::DuploCliqueLinha(w->cxGridDBTableView1, 2);
        test::DuploCliqueLinha(w->cxGridDBTableView1, 0);
        test::DuploCliqueLinha(w->cxGridDBTableView1, 0);
        // The lower grid keeps the order of picking and not that of the codes; its first row
        // decides whose name the boleto carries.
        QCOMPARE(celula(w->cxGridDBTableView2, 0, 2), S("BIA LIMA"));
        {
            ScriptedPrompts p;
            p.expect(S("Vencimento não foi informado!"));
            clica(w->Incluir_boletos);
            CONFERE(p);
            // The clerk is taken to the box to fill in, so the date can be typed at once.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->data_vencimento));
        }
        Digita(w->data_vencimento, S("20042026"));
        const QString pergunta =
            S("As informações que saíram no boleto será do cliente: ") + QString::number(bia) +
            S(" - BIA LIMA\nExite outro cliente na lista, deseja continuar assim mesmo ?");
        {
            // No stops before anything is asked or written.
            ScriptedPrompts p;
            // No settings dialog is scheduled here, since a No must end the creation before that
            // dialog opens.
            p.expect(pergunta, PromptAnswer::No);
            clica(w->Incluir_boletos);
            CONFERE(p);
            QCOMPARE(linhas(S("SELECT count(*) FROM boletos")), QStringList{S("0")});
        }
        ScriptedPrompts p;
        p.expect(pergunta, PromptAnswer::Yes)
            .expect(kImprimir, PromptAnswer::No)
            .expect(kOutro, PromptAnswer::Yes);
        // The dialog comes between the first question and the other two; prompts and dialogs are
        // set up separately, so the script alone does not show that order.
        ConfirmaConfiguracao();
        clica(w->Incluir_boletos);
        CONFERE(p);
        // Yes to another keeps the screen open with both grids empty, and the reload waits until
        // it closes.
        QVERIFY(FrmCriaListaBoletos);
        QCOMPARE(recarregadas, 0);
        QCOMPARE(linhasGrade(w->cxGridDBTableView2), 0);
        QCOMPARE(linhasGrade(w->cxGridDBTableView1), 0);
        // One row for three receivables. Its issue date is the day of creation, 5 March, not the
        // receivables' own 1 March, and its due date is the one typed.
        QCOMPARE(
            linhas(S("SELECT gerar_um_boleto, vencimento, emissao, parcela_fim, sacado_nome FROM boletos")),
            QStringList{S("t|2026-04-20|2026-03-05|1|BIA LIMA")});
        // Equal lowest and highest numbers show that the three share 1001; the wallet has no
        // counter row yet, so the account's 1000 is the start.
        QCOMPARE(linhas(S("SELECT count(*), count(DISTINCT boleto_referencia), min(nosso_numero), "
                          "max(nosso_numero) FROM receber WHERE gerar_boleto = 'S'")),
                 QStringList{S("3|1|1001|1001")});
        const auto& titulos = boleto::ComponentePrincipal().ListadeBoletos;
        QCOMPARE(int(titulos.size()), 1);
        // 10.00 + 20.00 + 30.25 = 60.25, carried by a single title.
        QCOMPARE(titulos.front().ValorDocumento, Decimal::fromString(S("60.25")));
        QCOMPARE(titulos.front().Vencimento, QDate(2026, 4, 20));
        QCOMPARE(titulos.front().Sacado.NomeSacado, S("BIA LIMA"));
        // The title's document number is the key of the boleto row, which ties the printed title
        // to its record.
        QCOMPARE(titulos.front().NumeroDocumento, linhas(S("SELECT lancamento FROM boletos")).value(0));
    }

    // A picked row taken back: No keeps it, Yes brings the receivable back into the upper grid.
    // Closing the settings dialog without confirming writes nothing.
    void removerDaListaECancelarConfiguracao() {
        const qint64 r1 = receber(ana, "ANA SOUZA", QDate(2026, 4, 1), "10.00");
        receber(ana, "ANA SOUZA", QDate(2026, 4, 2), "20.00");
        TFrmCriaListaBoletos* w = abre();
        QVERIFY(w);
        test::DuploCliqueLinha(w->cxGridDBTableView1, 0);
        test::DuploCliqueLinha(w->cxGridDBTableView1, 0);
        QCOMPARE(linhasGrade(w->cxGridDBTableView1), 0);
        const QString pergunta = S("Deseja remover o registro da lista de boletos ?");
        {
            ScriptedPrompts p;
            p.expect(pergunta, PromptAnswer::No);
            // Without a Yes, the double click must leave both grids as they were.
            test::DuploCliqueLinha(w->cxGridDBTableView2, 0);
            CONFERE(p);
            QCOMPARE(linhasGrade(w->cxGridDBTableView2), 2);
        }
        ScriptedPrompts p;
        p.expect(pergunta, PromptAnswer::Yes);
        test::DuploCliqueLinha(w->cxGridDBTableView2, 0);
        CONFERE(p);
        QCOMPARE(linhasGrade(w->cxGridDBTableView2), 1);
        QCOMPARE(linhasGrade(w->cxGridDBTableView1), 1);
        // The row removed is the first one picked, so r1 returns to the upper grid and its 10,00
        // moves from the lower total to the upper one.
        QCOMPARE(celula(w->cxGridDBTableView1, 0, 0), QString::number(r1));
        QCOMPARE(w->rodapeReceber->text(), S("R$ 10,00"));
        QCOMPARE(w->rodapeLista->text(), S("20,00"));

        test::ClicaOpcao(w->respectivos);
        // Esc is scheduled before the click; otherwise the modal dialog would stay open and block
        // the test.
        test::QuandoAbrir([](QWidget* m) { test::Tecla(m, Qt::Key_Escape); }, 200, "TFrmConfiguracaoBoleto");
        clica(w->Incluir_boletos);
        QCOMPARE(linhas(S("SELECT count(*) FROM boletos")), QStringList{S("0")});
        // The picked row is still there, so the clerk can try again without choosing it anew.
        QCOMPARE(linhasGrade(w->cxGridDBTableView2), 1);
    }

    // The filters' refusals: the message, the focus, and the grid as it was.
    void recusasDosFiltros_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<bool>("receitas");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // The end is one day before the start, 9 against 10 March, the smallest reversed period.
        QTest::newRow("até antes de")
            << S("10032026") << S("09032026") << false << S("Período incorreto!") << S("de");
        QTest::newRow("até vazio") << S("10032026") << QString() << false << S("Período incorreto!")
                                   << S("de");
        QTest::newRow("de vazio") << QString() << S("10032026") << false << S("Período não foi informado!")
                                  << S("de");
        // The period is valid here, so the refusal can come only from the department left out.
        QTest::newRow("sem departamento")
            << S("01032026") << S("31032026") << true << S("Código departamento não foi informado!")
            << S("codigo_departamento");
    }
    void recusasDosFiltros() {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(bool, receitas);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        receber(ana, "ANA SOUZA", QDate(2026, 4, 1), "10.00");
        receber(bia, "BIA LIMA", QDate(2026, 4, 2), "20.00");
        TFrmCriaListaBoletos* w = abre();
        QVERIFY(w);
        // A customer is chosen but not yet applied. Had the refused filter run all the same, the
        // grid would drop from two rows to BIA's one.
        Digita(w->codigo->codigo, QString::number(bia));
        test::TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(w->codigo->nome->text(), S("BIA LIMA"));
        test::ClicaOpcao(w->periodo);
        // An empty text in the data means the box is not touched at all, rather than cleared.
        if (!de.isEmpty())
            Digita(w->de, de);
        if (!ate.isEmpty())
            Digita(w->ate, ate);
        if (receitas)
            test::ClicaOpcao(w->check_rf);
        ScriptedPrompts p;
        p.expect(mensagem);
        clica(w->filtrar);
        CONFERE(p);
        // The focus is compared by object name because the data rows can hold only text, not
        // widgets made later.
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        QCOMPARE(linhasGrade(w->cxGridDBTableView1), 2);
    }

    // What each filter lets through: the customer, overdue, the period by issue or due date, and
    // the receivables of a department's fixed revenues, all, active or inactive.
    void filtros() {
        // Two departments and three fixed revenues: an active and an inactive one in the first,
        // and one in the second that must never come through a filter on the first.
        const qint64 dep =
            test::InsereLinha(c(), S("departamentos"), {{S("nome"), S("ESCOLA")}}, S("codigo"));
        const qint64 outro =
            test::InsereLinha(c(), S("departamentos"), {{S("nome"), S("CLUBE")}}, S("codigo"));
        const qint64 ativa = test::InsereReceitaFixa(c(), ana, S("ANA SOUZA"), S("50.00"), 10,
                                                     {{S("codigo_departamento"), dep}});
        const qint64 inativa = test::InsereReceitaFixa(
            c(), bia, S("BIA LIMA"), S("50.00"), 10, {{S("codigo_departamento"), dep}, {S("ativo"), S("N")}});
        const qint64 clube = test::InsereReceitaFixa(c(), bia, S("BIA LIMA"), S("50.00"), 10,
                                                     {{S("codigo_departamento"), outro}});
        const qint64 vencida =
            receber(ana, "ANA SOUZA", QDate(2026, 3, 5), "1.00", {{S("id_receitafixa"), ativa}});
        const qint64 futura = receber(bia, "BIA LIMA", QDate(2026, 4, 10), "2.00",
                                      {{S("id_receitafixa"), inativa}, {S("emissao"), QDate(2026, 2, 1)}});
        const qint64 doClube =
            receber(bia, "BIA LIMA", QDate(2026, 4, 11), "3.00", {{S("id_receitafixa"), clube}});
        // This one, already received, and the next, already marked for a boleto, must stay out of
        // every list below, the unfiltered one included.
        receber(ana, "ANA SOUZA", QDate(2026, 3, 1), "4.00", {{S("recebido"), S("S")}});
        receber(ana, "ANA SOUZA", QDate(2026, 3, 1), "5.00", {{S("gerar_boleto"), S("S")}});
        // Returns the keys in the order of the query, so the comparisons check the sorting as well
        // as the choice.
        auto lancamentos = [&](const TFiltroListaBoletos& f) {
            const db::Result r = ReceberSemBoleto(c(), f);
            QList<qint64> l;
            for (int i = 0; i < r.rows(); ++i)
                l << r.integerOr(i, S("lancamento"), 0);
            return l;
        };
        TFiltroListaBoletos f;
        QCOMPARE(lancamentos(f), (QList<qint64>{vencida, futura, doClube}));
        f.cliente = bia;
        QCOMPARE(lancamentos(f), (QList<qint64>{futura, doClube}));
        f = {};
        f.datas = TDatasReceber::Vencidas;
        QCOMPARE(lancamentos(f), QList<qint64>{vencida});
        f.datas = TDatasReceber::Periodo;
        // February 2026 holds no due date, so the first answer is empty. Switched to issue dates,
        // the same period finds the one receivable issued on 1 February.
        f.de = QDate(2026, 2, 1);
        f.ate = QDate(2026, 2, 28);
        QCOMPARE(lancamentos(f), QList<qint64>{});
        f.porEmissao = true;
        QCOMPARE(lancamentos(f), QList<qint64>{futura});
        // Cleared before the department is set, or the February period would still narrow the
        // result.
        f = {};
        f.receitasFixas = true;
        f.departamento = dep;
        QCOMPARE(lancamentos(f), (QList<qint64>{vencida, futura}));
        // Active or inactive is a trait of the fixed revenue, not of the receivable; the two
        // choices split the department's pair between them.
        f.selecao = TSelecaoReceitas::Ativas;
        QCOMPARE(lancamentos(f), QList<qint64>{vencida});
        f.selecao = TSelecaoReceitas::Desativas;
        QCOMPARE(lancamentos(f), QList<qint64>{futura});

        // The same department typed on the screen, its inactive revenues chosen.
        TFrmCriaListaBoletos* w = abre();
        QVERIFY(w);
        test::ClicaOpcao(w->check_rf);
        Digita(w->departamento->codigo, QString::number(dep));
        // Return makes the box look the code up, and the name checked next shows that the
        // department was found before the filter runs.
        test::TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(w->departamento->nome->text(), S("ESCOLA"));
        test::ClicaOpcao(
            static_cast<QAbstractButton*>(w->findChild<QRadioButton*>(S("selecionarDesativas"))));
        clica(w->filtrar);
        QCOMPARE(linhasGrade(w->cxGridDBTableView1), 1);
        QCOMPARE(celula(w->cxGridDBTableView1, 0, 0), QString::number(futura));
        // The filters hide once the mouse goes over the lists, and come back from the top edge.
        QVERIFY(w->Filtros->isVisible());
        // Hiding follows the mouse entering the list's viewport, so the move is sent there and not
        // to the window.
        QTest::mouseMove(w->cxGridDBTableView1->viewport(), QPoint(20, 20));
        QTRY_VERIFY(!w->Filtros->isVisible());
        // The lists move up into the room the filters left.
        QTRY_COMPARE(w->Panel1->y(), w->layout()->contentsMargins().top());
        // One pixel below the top of the panel counts as the edge that brings the filters back.
        QTest::mouseMove(w->Panel1, QPoint(50, 1));
        QTRY_VERIFY(w->Filtros->isVisible());
        QTest::mouseMove(w->cxGridDBTableView1->viewport(), QPoint(30, 30));
        // Checked at once, without waiting: the filters must not vanish on the first move over the
        // list after coming back.
        QVERIFY(w->Filtros->isVisible());
    }

    // Another station received a picked receivable before the creation: nothing is created, the
    // counter is untouched, and the refusal names the receivable.
    void alteradaPorOutraEstacao() {
        receber(ana, "ANA SOUZA", QDate(2026, 4, 1), "10.00");
        const qint64 r2 = receber(ana, "ANA SOUZA", QDate(2026, 4, 2), "20.00");
        TFrmCriaListaBoletos* w = abre();
        QVERIFY(w);
        test::DuploCliqueLinha(w->cxGridDBTableView1, 0);
        test::DuploCliqueLinha(w->cxGridDBTableView1, 0);
        test::ClicaOpcao(w->respectivos);
        // Written over a second connection after the rows were picked, so the screen still holds
        // r2 as open and the booking has to find the change itself.
        j->conecta()->exec(S("UPDATE receber SET recebido = 'S' WHERE lancamento = :l"), {{S("l"), r2}});
        ScriptedPrompts p;
        // The whole creation is refused, r1 included, although only r2 changed.
        p.expectContaining(S("A conta à receber Nº ") + QString::number(r2) + S(" (ANA SOUZA) foi alterada"));
        ConfirmaConfiguracao();
        clica(w->Incluir_boletos);
        CONFERE(p);
        QVERIFY(!c().inTransaction());
        QCOMPARE(linhas(S("SELECT count(*) FROM boletos")), QStringList{S("0")});
        // No counter row remains either, so the refused attempt used up no number and the next
        // boleto still gets 1001.
        QCOMPARE(linhas(S("SELECT count(*) FROM nosso_numero")), QStringList{S("0")});
        QCOMPARE(linhas(S("SELECT DISTINCT gerar_boleto FROM receber")), QStringList{S("N")});
        QVERIFY(boleto::ComponentePrincipal().ListadeBoletos.empty());
        // The picked rows are not dropped on a refusal; the clerk can take out the changed one and
        // go on.
        QCOMPARE(linhasGrade(w->cxGridDBTableView2), 2);
    }

    // An account of a bank the engine does not follow is refused before the booking: nothing is
    // written and the component keeps what it held.
    void bancoSemRegrasRecusadoAntes() {
        TPedidoBoletos p;
        p.configuracao.codigoConta =
            test::InsereContaBoleto(c(), S("Banrisul"), 0, {{S("n_conta"), S("22222")}});
        TLinhaListaBoleto l;
        l.lancamento = receber(ana, "ANA SOUZA", QDate(2026, 4, 1), "10.00");
        l.codigoCliente = ana;
        p.lista = {l};
        // Starts with two titles in it, so a booking that emptied or filled the component before
        // checking the bank would be noticed.
        boleto::Componente k = test::ComponenteBoletoTeste();
        // The moment is passed in, which keeps the booking independent of the machine's clock.
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 CriaBoletosLista(c(), p, k, QDateTime(QDate(2026, 3, 5), QTime(10, 0))));
        QCOMPARE(int(k.ListadeBoletos.size()), 2);
        QCOMPARE(linhas(S("SELECT count(*) FROM boletos")), QStringList{S("0")});
        QCOMPARE(linhas(S("SELECT gerar_boleto FROM receber")), QStringList{S("N")});
    }

    // Two stations create boletos on one account at the same moment: both commit, and no nosso
    // número is drawn twice.
    void duasEstacoesNumaConta() {
        // Each thread works on its own connection, request, component and error text, so the two
        // share nothing in memory that would need a lock.
        struct Estacao {
            std::unique_ptr<db::Connection> c;
            TPedidoBoletos pedido;
            boleto::Componente componente;
            QString erro;
        };
        Estacao e[2];
        for (int i = 0; i < 2; ++i) {
            e[i].c = j->conecta();
            e[i].pedido.agrupado = false;
            e[i].pedido.configuracao.codigoConta = conta;
            e[i].pedido.configuracao.carteira = S("17");
            for (int k = 0; k < 5; ++k) {
                // The receivables are inserted before the threads start and differ between the
                // stations, so the stations compete for the account's counter and not for the same
                // rows.
                const qint64 l = receber(ana, "ANA SOUZA", QDate(2026, 4, 1).addDays(k), "10.00");
                TLinhaListaBoleto linha;
                linha.lancamento = l;
                linha.codigoCliente = ana;
                e[i].pedido.lista.push_back(linha);
            }
        }
        // Holds each thread until both have arrived; otherwise the first could finish its booking
        // before the second began.
        std::latch partida(2);
        {
            // The inner block matters: the threads are joined when the array is destroyed at its
            // end, so the results below are read after both have finished.
            std::jthread fios[2];
            for (int i = 0; i < 2; ++i)
                fios[i] = std::jthread([&x = e[i], &partida] {
                    partida.arrive_and_wait();
                    // An exception leaving a thread would end the program. Its text is kept
                    // instead and compared on the main thread, where a failure stops the test
                    // properly.
                    try {
                        CriaBoletosLista(*x.c, x.pedido, x.componente,
                                         QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
                    } catch (const std::exception& ex) {
                        x.erro = QString::fromUtf8(ex.what());
                    }
                });
        }
        // A set drops repeats, so ten entries from two lists of five mean that no number was given
        // to both stations.
        QSet<QString> nossos;
        for (const Estacao& x : e) {
            QCOMPARE(x.erro, QString());
            QCOMPARE(int(x.componente.ListadeBoletos.size()), 5);
            for (const boleto::Titulo& t : x.componente.ListadeBoletos)
                nossos.insert(t.NossoNumero);
        }
        QCOMPARE(nossos.size(), 10);
        // Ten numbers from 1001 to 1010 also leave no gap: neither station drew a number it did
        // not use.
        QCOMPARE(
            linhas(S("SELECT count(*), count(DISTINCT nosso_numero), min(nosso_numero), max(nosso_numero) "
                     "FROM receber WHERE gerar_boleto = 'S'")),
            QStringList{S("10|10|1001|1010")});
        // Ungrouped, each receivable has its own boleto, so both stations' five were committed.
        QCOMPARE(linhas(S("SELECT count(*) FROM boletos")), QStringList{S("10")});
    }
};

QTEST_MAIN(TstCriaListaBoletos)
#include "tst_crialistaboletos.moc"
