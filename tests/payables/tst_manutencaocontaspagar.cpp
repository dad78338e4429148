// The payables maintenance grid over a fixture, worked as a clerk does: the opening period and
// cursor, the period changed, a new installment stored at once, the code cells with their names,
// lookups and unknown codes, the paid-by-hand rule, the invoice column, the supplier search, the
// two deletion refusals (also when the link is committed while the deletion waits), a cell edit
// that writes only its column, a refused edit, the colours and the keys.

#include "payables/ContasPagar.h"
#include "payables/uFrmManutencaoContasPagar.h"
#include "platform/core/Clock.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <future>
#include <thread>

using namespace tulvar;
using namespace tulvar::payables;
using namespace tulvar::test;
using ui::PromptAnswer;
using F = TFrmManutencaoContasPagar;

namespace {

const QDate kHoje(2026, 12, 17);

} // namespace

class TstManutencaoContasPagar : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    // a, b: supplier 1, in the period, open and paid; x: supplier 1, before the period; z: supplier
    // 2, due today; f: supplier 2, due in five days
    qint64 a = 0, b = 0, x = 0, z = 0, f = 0;

    std::unique_ptr<F> tela(bool mcp = false) {
        auto t = std::make_unique<F>(nullptr, &c(), 1, mcp);
        t->setAttribute(Qt::WA_DeleteOnClose, false);
        t->resize(1800, 600);
        t->show();
        QApplication::setActiveWindow(t.get());
        t->grade->setFocus();
        return t;
    }
    QList<qint64> lancamentos(const F& t) {
        QList<qint64> l;
        for (int i = 0; i < t.Pagar->rowCount(); ++i)
            l << t.Pagar->chave(i).value_or(-1);
        return l;
    }
    QString coluna(qint64 lancamento, const char* nome) {
        return c()
            .exec(QStringLiteral("select %1 from pagar where lancamento = :l").arg(QLatin1String(nome)),
                  {{QStringLiteral("l"), lancamento}})
            .text(0, 0);
    }
    // The cell's editor opened by a double click on it.
    static void abreCelula(F& t, const QModelIndex& i) {
        t.grade->scrollTo(i);
        QApplication::processEvents();
        const QPoint p = t.grade->visualRect(i).center();
        QTest::mouseClick(t.grade->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(t.grade->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    // The cell's editor opened, its text typed over and Enter pressed.
    void digitaCelula(F& t, qint64 lancamento, int col, const QString& texto) {
        abreCelula(t, t.Pagar->index(t.Pagar->linhaDaChave(lancamento), col));
        QVERIFY(t.editandoCelula());
        SubstituiNoFoco(texto);
    }
    // A "Sim"/"Não" cell chosen by its first letter.
    void escolheCelula(F& t, qint64 lancamento, int col, char letra) {
        abreCelula(t, t.Pagar->index(t.Pagar->linhaDaChave(lancamento), col));
        QVERIFY(qobject_cast<QComboBox*>(QApplication::focusWidget()));
        LetraNoFoco(letra);
        TeclaNoFoco(Qt::Key_Return);
        QApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() {
        QApplication::setKeyboardInputInterval(40);
        tdb = std::make_unique<TestDatabase>();
    }
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        for (const char* t :
             {"caimov2", "caimov1", "entrad1", "pagar", "fornecedores", "despesas", "parametros_venda"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(t));
        c().exec(QStringLiteral("select setval(pg_get_serial_sequence('pagar', 'lancamento'), 500, false)"));
        InsereFornecedor(c(), 1, QStringLiteral("DISTRIBUIDORA ALFA"));
        InsereFornecedor(c(), 2, QStringLiteral("ATACADO BETA"));
        InsereDespesa(c(), 3, QStringLiteral("ALUGUEL"));
        const auto parcela = [&](int fornecedor, int dias, const char* pago) {
            return InserePagar(
                c(), QStringLiteral("150.00"), kHoje.addDays(dias),
                {{QStringLiteral("codigo_fornecedor"), fornecedor},
                 {QStringLiteral("nome_fornecedor"),
                  fornecedor == 1 ? QStringLiteral("DISTRIBUIDORA ALFA") : QStringLiteral("ATACADO BETA")},
                 {QStringLiteral("pago"), QString::fromLatin1(pago)},
                 {QStringLiteral("documento"), 4500},
                 {QStringLiteral("abc"), QStringLiteral("A")}});
        };
        a = parcela(1, -3, "N");
        b = parcela(1, -2, "S");
        x = parcela(1, -30, "N");
        z = parcela(2, 0, "N");
        f = parcela(2, 5, "N");
    }
    void cleanup() { Clock::release(); }

    // The last seven days and today, the cursor on the last row; an emptied date keeps the grid,
    // a date typed whole reloads it; the invoice column hidden by default.
    void aberturaEPeriodo() {
        const auto t = tela();
        QCOMPARE(t->windowTitle(), S("Manutenção De Contas A Pagar"));
        QCOMPARE(t->Ini->text(), QStringLiteral("10/12/2026"));
        QCOMPARE(t->Fim->text(), QStringLiteral("17/12/2026"));
        QCOMPARE(lancamentos(*t), QList<qint64>({a, b, z}));
        QCOMPARE(t->linhaAtual(), 2);
        QVERIFY(t->grade->isColumnHidden(F::Nota));
        t->Ini->setFocus();
        QTest::keyClick(t->Ini, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(t->Ini, Qt::Key_Delete);
        QCOMPARE(lancamentos(*t), QList<qint64>({a, b, z}));
        t->Ini->setCursorPosition(0);
        DigitaNoFoco(QStringLiteral("01112026"));
        QCOMPARE(lancamentos(*t), QList<qint64>({a, b, x, z}));
        t->Fim->setFocus();
        t->Fim->setCursorPosition(0);
        DigitaNoFoco(QStringLiteral("22122026"));
        QCOMPARE(lancamentos(*t), QList<qint64>({a, b, x, z, f}));
    }

    // F2 stores an open row at once, numbered by the database, the editor on its supplier code;
    // leaving at once keeps it; a code typed brings its name and Enter moves on.
    void incluiGuardaNaHora() {
        const auto t = tela();
        TeclaNoFoco(Qt::Key_F2);
        const qint64 novo = *t->Pagar->chave(t->linhaAtual());
        QVERIFY(novo > f);
        QCOMPARE(coluna(novo, "pago"), QStringLiteral("N"));
        QCOMPARE(coluna(novo, "possui_nota"), QStringLiteral("N")); // the column's default
        QCOMPARE(t->grade->currentIndex().column(), int(F::Codigo));
        QVERIFY(t->editandoCelula());
        QCOMPARE(t->StatusBar1->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        DigitaNoFoco(QStringLiteral("2"));
        TeclaNoFoco(Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(coluna(novo, "codigo_fornecedor"), QStringLiteral("2"));
        QCOMPARE(coluna(novo, "nome_fornecedor"), QStringLiteral("ATACADO BETA"));
        QCOMPARE(t->grade->currentIndex(), t->Pagar->index(t->linhaAtual(), F::Fornecedor));
        // another row, left at once with Esc: stored all the same
        TeclaNoFoco(Qt::Key_F2);
        const qint64 outro = *t->Pagar->chave(t->linhaAtual());
        TeclaNoFoco(Qt::Key_Escape);
        QVERIFY(t->isVisible());
        QCOMPARE(coluna(outro, "pago"), QStringLiteral("N"));
        QCOMPARE(t->Pagar->rowCount(), 5);
        // the typed cells as the grid limits them
        digitaCelula(*t, outro, F::Historico, QStringLiteral("conta de luz"));
        QCOMPARE(coluna(outro, "historico"), QStringLiteral("CONTA DE LUZ"));
        digitaCelula(*t, outro, F::Abc, QStringLiteral("b"));
        QCOMPARE(coluna(outro, "abc"), QStringLiteral("B"));
        digitaCelula(*t, outro, F::Documento, QStringLiteral("12x34"));
        QCOMPARE(coluna(outro, "documento"), QStringLiteral("1234"));
        digitaCelula(*t, outro, F::Valor, QStringLiteral("1.234,56"));
        QCOMPARE(coluna(outro, "valor"), QStringLiteral("1234.56"));
        digitaCelula(*t, outro, F::Vencimento, QStringLiteral("20/01/2027"));
        QCOMPARE(coluna(outro, "vencimento"), QStringLiteral("2027-01-20"));
        QCOMPARE(t->Pagar->data(t->Pagar->index(t->Pagar->linhaDaChave(outro), F::Valor)).toString(),
                 QStringLiteral("1.234,56"));
    }

    // An unknown code clears the code and the name with the warning, and editing comes back to the
    // cell with the hint; in both code columns.
    void codigoDesconhecido_data() {
        QTest::addColumn<int>("col");
        QTest::newRow("fornecedor") << int(F::Codigo);
        QTest::newRow("despesa") << int(F::CodigoDespesa);
    }
    void codigoDesconhecido() {
        QFETCH(int, col);
        const auto t = tela();
        digitaCelula(*t, a, col, col == F::Codigo ? QStringLiteral("2") : QStringLiteral("3"));
        QCOMPARE(coluna(a, col == F::Codigo ? "nome_fornecedor" : "nome_despesa"),
                 col == F::Codigo ? QStringLiteral("ATACADO BETA") : QStringLiteral("ALUGUEL"));
        {
            ScriptedPrompts p;
            p.expect(S("Código Não Encontrado !"));
            digitaCelula(*t, a, col, QStringLiteral("77"));
            QApplication::processEvents();
            CONFERE(p);
        }
        QCOMPARE(coluna(a, col == F::Codigo ? "codigo_fornecedor" : "codigo_despesa"), QString());
        QCOMPARE(coluna(a, col == F::Codigo ? "nome_fornecedor" : "nome_despesa"), QString());
        QCOMPARE(t->grade->currentIndex(), t->Pagar->index(t->Pagar->linhaDaChave(a), col));
        QVERIFY(t->editandoCelula());
        QCOMPARE(t->StatusBar1->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        QVERIFY(!t->CodigoNaoEncontrado);
        // an emptied code clears the name without a word
        TeclaNoFoco(Qt::Key_Escape);
        digitaCelula(*t, a, col, col == F::Codigo ? QStringLiteral("1") : QStringLiteral("3"));
        QVERIFY(!coluna(a, col == F::Codigo ? "nome_fornecedor" : "nome_despesa").isEmpty());
        digitaCelula(*t, a, col, QString());
        QCOMPARE(coluna(a, col == F::Codigo ? "nome_fornecedor" : "nome_despesa"), QString());
    }

    // F6 in a code cell: the lookup; the choice is stored, and for the supplier editing moves on
    // to "Documento".
    void pesquisaNaCelula() {
        const auto t = tela();
        abreCelula(*t, t->Pagar->index(t->Pagar->linhaDaChave(a), F::Codigo));
        QString titulo;
        QVERIFY(naPesquisa([&] { TeclaNoFoco(Qt::Key_F6); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, QStringLiteral("ATACADO"));
                               j.confirmar->click();
                           }));
        QApplication::setActiveWindow(
            t.get()); // the lookup's window gone, the screen is the active one again
        QCOMPARE(titulo.trimmed(), QStringLiteral("Pesquisa De Fornecedores"));
        QCOMPARE(coluna(a, "codigo_fornecedor"), QStringLiteral("2"));
        QCOMPARE(coluna(a, "nome_fornecedor"), QStringLiteral("ATACADO BETA"));
        QCOMPARE(t->grade->currentIndex().column(), int(F::Documento));
        QVERIFY(t->editandoCelula());
        TeclaNoFoco(Qt::Key_Escape);
        abreCelula(*t, t->Pagar->index(t->Pagar->linhaDaChave(a), F::CodigoDespesa));
        QVERIFY(naPesquisa([&] { TeclaNoFoco(Qt::Key_F6); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, QStringLiteral("ALU"));
                               j.confirmar->click();
                           }));
        QApplication::setActiveWindow(t.get());
        QCOMPARE(titulo.trimmed(), QStringLiteral("Pesquisa De Despesas"));
        QCOMPARE(coluna(a, "codigo_despesa"), QStringLiteral("3"));
        QCOMPARE(coluna(a, "nome_despesa"), QStringLiteral("ALUGUEL"));
        QCOMPARE(t->grade->currentIndex().column(), int(F::CodigoDespesa));
        // a code typed and the lookup left: nothing stored, no warning, the editor back on the cell
        abreCelula(*t, t->Pagar->index(t->Pagar->linhaDaChave(a), F::Codigo));
        SubstituiNoFoco(QStringLiteral("77"), false);
        QVERIFY(naPesquisa([&] { TeclaNoFoco(Qt::Key_F6); }, [](TFrmPesquisaComum&) {}));
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        QCOMPARE(coluna(a, "codigo_fornecedor"), QStringLiteral("2"));
        QCOMPARE(t->grade->currentIndex().column(), int(F::Codigo));
        QVERIFY(t->editandoCelula());
    }

    // The paid columns: closed without the station's setting; with it, "Data Pagto" and "Valor
    // Pago" open only on a paid row, and "Não" clears both.
    void pagamentoManual() {
        {
            const auto t = tela(false);
            for (int col : {F::Pago, F::DataPagto, F::ValorPago})
                for (qint64 l : {a, b})
                    QVERIFY(!(t->Pagar->flags(t->Pagar->index(t->Pagar->linhaDaChave(l), col)) &
                              Qt::ItemIsEditable));
        }
        const auto t = tela(true);
        const auto editavel = [&](qint64 l, int col) {
            return bool(t->Pagar->flags(t->Pagar->index(t->Pagar->linhaDaChave(l), col)) &
                        Qt::ItemIsEditable);
        };
        QVERIFY(editavel(a, F::Pago));
        QVERIFY(!editavel(a, F::DataPagto));
        QVERIFY(!editavel(a, F::ValorPago));
        QVERIFY(editavel(b, F::DataPagto));
        escolheCelula(*t, a, F::Pago, 'S');
        QCOMPARE(coluna(a, "pago"), QStringLiteral("S"));
        QVERIFY(editavel(a, F::DataPagto));
        digitaCelula(*t, a, F::DataPagto, QStringLiteral("16/12/2026"));
        digitaCelula(*t, a, F::ValorPago, QStringLiteral("150,00"));
        QCOMPARE(coluna(a, "data_pagto"), QStringLiteral("2026-12-16"));
        QCOMPARE(coluna(a, "valor_pago"), QStringLiteral("150.00"));
        QCOMPARE(t->Pagar->index(t->Pagar->linhaDaChave(a), 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(0xC0, 0xDC, 0xC0));
        escolheCelula(*t, a, F::Pago, 'N');
        QCOMPARE(coluna(a, "pago"), QStringLiteral("N"));
        QCOMPARE(coluna(a, "data_pagto"), QString());
        QCOMPARE(coluna(a, "valor_pago"), QString());
        QVERIFY(!editavel(a, F::DataPagto));
    }

    // With the station's invoice button the column shows and stores "S"/"N".
    void colunaNota() {
        InsereLinha(
            c(), QStringLiteral("parametros_venda"),
            {{QStringLiteral("estacao"), 1}, {QStringLiteral("botao_com_sem_nota"), QStringLiteral("S")}});
        const auto t = tela();
        QVERIFY(!t->grade->isColumnHidden(F::Nota));
        escolheCelula(*t, a, F::Nota, 'S');
        QCOMPARE(coluna(a, "possui_nota"), QStringLiteral("S"));
        c().exec(QStringLiteral("update parametros_venda set botao_com_sem_nota = 'N'"));
        QVERIFY(tela()->grade->isColumnHidden(F::Nota));
    }

    // F6 outside a cell: the installment search; the chosen one's supplier fills the grid in the
    // order the installments were made, the cursor on it.
    void pesquisaLancamento() {
        const auto t = tela();
        QString titulo;
        QVERIFY(NaPesquisa(
            false, [&] { TeclaNoFoco(Qt::Key_F6); },
            [&](TFrmPesquisaComum& w) {
                titulo = w.windowTitle();
                FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(0);
                QTest::keyClicks(w.ChavePesquisa, QString::number(x));
                FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                w.confirmar->click();
            }));
        QApplication::setActiveWindow(t.get());
        QCOMPARE(titulo.trimmed(), QStringLiteral("Pesquisa De Contas A Pagar"));
        QCOMPARE(lancamentos(*t), QList<qint64>({a, b, x}));
        QCOMPARE(t->linhaAtual(), 2);
        QVERIFY(t->grade->hasFocus());
    }

    // Deleting: refused while a cash movement not reversed paid the installment or a purchase entry
    // names it, each warning naming its number; a reversed payment does not hold it; No keeps it.
    void exclusao() {
        const qint64 mov = InsereLinha(c(), QStringLiteral("caimov1"),
                                       {{QStringLiteral("estornado"), QStringLiteral("N")},
                                        {QStringLiteral("operacao"), QStringLiteral("G")}},
                                       QStringLiteral("lancamento"));
        InsereLinha(c(), QStringLiteral("caimov2"),
                    {{QStringLiteral("lancamento"), mov}, {QStringLiteral("lanc_pagar"), a}});
        const qint64 estornado = InsereLinha(c(), QStringLiteral("caimov1"),
                                             {{QStringLiteral("estornado"), QStringLiteral("S")},
                                              {QStringLiteral("operacao"), QStringLiteral("G")}},
                                             QStringLiteral("lancamento"));
        InsereLinha(c(), QStringLiteral("caimov2"),
                    {{QStringLiteral("lancamento"), estornado}, {QStringLiteral("lanc_pagar"), z}});
        const qint64 entrada = InsereLinha(c(), QStringLiteral("entrad1"), {{QStringLiteral("pagar"), b}},
                                           QStringLiteral("numero"));
        const auto t = tela();
        const auto exclui = [&](qint64 l, const QString& aviso, PromptAnswer resposta = PromptAnswer::Ok) {
            t->grade->setCurrentIndex(t->Pagar->index(t->Pagar->linhaDaChave(l), 0));
            ScriptedPrompts p;
            p.expect(aviso, resposta);
            TeclaNoFoco(Qt::Key_F3);
            CONFERE(p);
        };
        exclui(a, S("Está conta esta vinculada há uma pagamento de Nº Lançamento : ") + QString::number(mov));
        exclui(b, S("Está conta esta vinculada há uma entrada de produtos de Nº Entrada: ") +
                      QString::number(entrada));
        exclui(z, S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No);
        QCOMPARE(lancamentos(*t), QList<qint64>({a, b, z}));
        exclui(z, S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        QCOMPARE(lancamentos(*t), QList<qint64>({a, b}));
        QCOMPARE(c().exec(QStringLiteral("select lancamento from pagar order by lancamento")).rows(), 4);
        QVERIFY(
            c().exec(QStringLiteral("select 1 from pagar where lancamento = :l"), {{QStringLiteral("l"), z}})
                .isEmpty());
    }

    // A payment committed while the deletion waits for the installment's row refuses it: nothing
    // is deleted.
    void exclusaoEsperaPagamento() {
        auto outra = tdb->connect();
        std::promise<void> travou;
        std::thread estacao([&] {
            outra->exec(QStringLiteral("begin"));
            outra->exec(QStringLiteral("update pagar set pago = 'S' where lancamento = :l"),
                        {{QStringLiteral("l"), f}});
            const qint64 mov =
                outra
                    ->exec(QStringLiteral("insert into caimov1 (estornado, operacao) values ('N', "
                                          "'G') returning lancamento"))
                    .integer(0, 0)
                    .value_or(0);
            outra->exec(QStringLiteral("insert into caimov2 (lancamento, lanc_pagar) values (:m, :l)"),
                        {{QStringLiteral("m"), mov}, {QStringLiteral("l"), f}});
            travou.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            outra->exec(QStringLiteral("commit"));
        });
        travou.get_future().wait();
        QVERIFY(!VinculoPagar(c(), f)); // not yet committed: the check before the question passes
        const auto recusa = ExcluiPagar(c(), f);
        estacao.join();
        QVERIFY(recusa);
        QVERIFY(recusa->startsWith(S("Está conta esta vinculada há uma pagamento de Nº Lançamento : ")));
        QCOMPARE(coluna(f, "pago"), QStringLiteral("S"));
        QVERIFY(!ExcluiPagar(c(), x));
        QVERIFY(
            c().exec(QStringLiteral("select 1 from pagar where lancamento = :l"), {{QStringLiteral("l"), x}})
                .isEmpty());
    }

    // A cell edit writes its own column by the row's key: what another station stored in another
    // column of the row stays, and the row shows it once read back.
    void edicaoSoDaColuna() {
        const auto t = tela();
        auto outra = tdb->connect();
        outra->exec(QStringLiteral("update pagar set valor = 99.90, documento = 777 where lancamento = :l"),
                    {{QStringLiteral("l"), a}});
        digitaCelula(*t, a, F::Historico, QStringLiteral("boleto banco"));
        QCOMPARE(coluna(a, "historico"), QStringLiteral("BOLETO BANCO"));
        QCOMPARE(coluna(a, "valor"), QStringLiteral("99.90"));
        QCOMPARE(t->Pagar->data(t->Pagar->index(t->Pagar->linhaDaChave(a), F::Documento)).toString(),
                 QStringLiteral("777"));
    }

    // An edit the database refuses: its message, and the row shows what is stored.
    void gravacaoRecusada() {
        c().exec(
            QStringLiteral("alter table pagar add constraint historico_valido check (historico <> 'X')"));
        const auto t = tela();
        digitaCelula(*t, a, F::Historico, QStringLiteral("ok"));
        {
            ScriptedPrompts p;
            p.expectContaining(QStringLiteral("historico_valido"));
            digitaCelula(*t, a, F::Historico, QStringLiteral("x"));
            CONFERE(p);
        }
        QCOMPARE(coluna(a, "historico"), QStringLiteral("OK"));
        QCOMPARE(t->Pagar->data(t->Pagar->index(t->Pagar->linhaDaChave(a), F::Historico)).toString(),
                 QStringLiteral("OK"));
        c().exec(QStringLiteral("alter table pagar drop constraint historico_valido"));
    }

    void coresEFontes() {
        const auto t = tela();
        for (const auto& [l, fundo] :
             {std::pair{a, QColor(0xFF, 0xC6, 0x8C)}, std::pair{b, QColor(0xC0, 0xDC, 0xC0)}})
            for (int col = 0; col < F::NumeroColunas; ++col) {
                const QModelIndex i = t->Pagar->index(t->Pagar->linhaDaChave(l), col);
                QCOMPARE(i.data(Qt::BackgroundRole).value<QColor>(), fundo);
                QCOMPARE(i.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
                QVERIFY(i.data(Qt::FontRole).value<QFont>().bold());
            }
    }

    // Enter moves on past the hidden column and on to the next row; Esc in a cell's editor only
    // leaves the editor, outside it closes the screen.
    void teclas() {
        const auto t = tela();
        t->grade->setCurrentIndex(t->Pagar->index(0, F::Abc));
        TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(t->grade->currentIndex().column(), int(F::Emissao));
        t->grade->setCurrentIndex(t->Pagar->index(0, F::Despesa));
        TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(t->grade->currentIndex(), t->Pagar->index(1, F::Lancamento));
        abreCelula(*t, t->Pagar->index(0, F::Historico));
        QVERIFY(t->editandoCelula());
        TeclaNoFoco(Qt::Key_Escape);
        QVERIFY(t->isVisible());
        QVERIFY(!t->editandoCelula());
        TeclaNoFoco(Qt::Key_Escape);
        QVERIFY(!t->isVisible());
    }

    void modeloConsistente() {
        const auto t = tela(true);
        QAbstractItemModelTester tester(t->Pagar, QAbstractItemModelTester::FailureReportingMode::QtTest);
        t->incluirClick();
        QApplication::processEvents();
        digitaCelula(*t, *t->Pagar->chave(t->linhaAtual()), F::Valor, QStringLiteral("10,00"));
        t->carregaFornecedor(1, a);
        ScriptedPrompts p;
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        t->grade->setCurrentIndex(t->Pagar->index(t->Pagar->linhaDaChave(x), 0));
        TeclaNoFoco(Qt::Key_F3);
        CONFERE(p);
        t->carrega();
    }
};

QTEST_MAIN(TstManutencaoContasPagar)
#include "tst_manutencaocontaspagar.moc"
