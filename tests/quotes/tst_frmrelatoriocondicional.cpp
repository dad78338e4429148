// The five consignment report screens worked as the clerk does, over the December fixture: the
// product report with no code does nothing; the required codes ("Codigo Não Informado !"), an
// unknown code, the lookup filling code and name; the matrix question and what each answer
// prints; the detailed form's period and its page report without the question; the goods-out
// order; the loan report's kinds and "TODOS"; "Aguarde..." while a report runs, the cursor's
// return; and the five menu items.

#include "parties/CampoCodigoNome.h"
#include "quotes/RelatoriosCondicional.h"
#include "quotes/TelasOrcamentos.h"
#include "quotes/uFrmRelatorioCondicionalComodato.h"
#include "quotes/uFrmRelatorioCondicionalNaRua.h"
#include "quotes/uFrmRelatorioCondicionalPorCliente.h"
#include "quotes/uFrmRelatorioCondicionalPorProdutos.h"
#include "quotes/uFrmRelatorioCondicionalPorVendedor.h"
#include "tests/quotes/ApoioRelatorioCondicional.h"
#include "tests/receivables/ApoioExtratos.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

class TstFrmRelatorioCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    CondicionaisRelatorio f;
    db::Connection& c() { return tdb->conn(); }

    template <class Janela> std::unique_ptr<Janela> abre() {
        auto w = std::make_unique<Janela>(nullptr, &c());
        w->NomeEmpresa = S("Loja Sol");
        MostraAtiva(*w);
        return w;
    }
    // The code typed into the focused box and Return.
    static void digitaCodigo(qint64 codigo) {
        DigitaNoFoco(QString::number(codigo));
        TeclaNoFoco(Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        f = InsereCondicionaisRelatorio(c());
        Clock::setFixed(QDateTime(QDate(2026, 12, 19), QTime(10, 0)));
    }
    void cleanupTestCase() {
        Clock::release();
        tdb.reset();
    }

    // No product code: nothing asked, nothing printed, nothing said.
    void produtoSemCodigo() {
        auto w = abre<TFrmRelatorioCondicionalPorProdutos>();
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        const SaidaRelatorio s = confirmaRelatorio(*w, std::nullopt);
        QVERIFY2(s.problemas.isEmpty(), qPrintable(s.problemas));
        QVERIFY(s.relatorio.isEmpty());
        QVERIFY(s.listagem.isEmpty());
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
    }

    // The product typed, its name shown; No runs the page report with the filter, Yes the listing.
    void produto() {
        auto w = abre<TFrmRelatorioCondicionalPorProdutos>();
        digitaCodigo(1);
        QCOMPARE(w->campoCodigo->nome->text(), S("CANECA AZUL"));
        // The customer pair below takes the cursor and is looked up the same way.
        QCOMPARE(QApplication::focusWidget(), w->campoCliente->codigo);
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        digitaCodigo(f.jose);
        QCOMPARE(w->campoCliente->nome->text(), S("JOSE FERREIRA"));
        QString botao;
        bool habilitado = true;
        report::Report visto;
        int linhas = -1;
        w->Executa = [&](report::Report& r) {
            botao = w->Confirmar->text();
            habilitado = w->Confirmar->isEnabled();
            visto = r;
            linhas = r.view(kVisaoCondicional)->rows();
        };
        {
            ScriptedPrompts p;
            p.expect(S("Deseja Imprimir Na Impressora Matricial ?"), PromptAnswer::No);
            QTest::mouseClick(w->Confirmar, Qt::LeftButton);
            CONFERE(p);
        }
        QCOMPARE(botao, S("Aguarde..."));
        QVERIFY(!habilitado);
        QVERIFY(w->Confirmar->isEnabled());
        // Its mnemonic back: Alt+C runs the next one.
        QCOMPARE(w->Confirmar->text(), S("&Confirmar"));
        QCOMPARE(visto.name(), S("RelatorioCondicionalPorProdutos"));
        QCOMPARE(visto.param(S("pEmpresa")), S("Loja Sol"));
        QCOMPARE(visto.param(S("pCabecalho")), S("Relatório De Condicional Por Produto"));
        QCOMPARE(visto.param(S("pObs")), S("Código: 1   Produto: CANECA AZUL"));
        QCOMPARE(linhas, 2);
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        const SaidaRelatorio s = confirmaRelatorio(*w, true);
        QVERIFY2(s.problemas.isEmpty(), qPrintable(s.problemas));
        const QStringList pagina = paginasListagem(s.listagem).value(0);
        QVERIFY2(pagina.value(2).startsWith(S("*  Codigo: 1   Produto: CANECA AZUL")),
                 qPrintable(pagina.join(u'\n')));
        QVERIFY(pagina.contains(S("QTD Total        4,00")));
    }

    // F6 in the code box: the lookup fills code and name and hands the cursor to "&Confirmar".
    void pesquisaProduto() {
        auto w = abre<TFrmRelatorioCondicionalPorProdutos>();
        QString titulo;
        QVERIFY(NaPesquisa(
            true, [] { TeclaNoFoco(Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) {
                titulo = j.windowTitle();
                QTest::keyClicks(j.ChavePesquisa, S("PRATO"));
                j.confirmar->click();
            }));
        QCOMPARE(titulo, S("Pesquisa De Produtos"));
        QCOMPARE(w->campoCodigo->codigo->text(), S("2"));
        QCOMPARE(w->campoCodigo->nome->text(), S("PRATO FUNDO"));
        QTRY_COMPARE(w->focusWidget(), static_cast<QWidget*>(w->Confirmar));
    }

    // An unknown code is cleared with its warning and the cursor stays on it.
    void codigoNaoEncontrado() {
        auto w = abre<TFrmRelatorioCondicionalPorVendedor>();
        ScriptedPrompts p;
        p.expect(S("Código Não Encontrado !"));
        digitaCodigo(77);
        CONFERE(p);
        QVERIFY(w->campoCodigo->codigo->text().isEmpty());
        QVERIFY(w->campoCodigo->nome->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
    }

    // The customer and seller reports ask for their code; a seller with nothing out finds nothing.
    void codigoObrigatorio() {
        auto w = abre<TFrmRelatorioCondicionalPorVendedor>();
        {
            ScriptedPrompts p;
            p.expect(S("Codigo Não Informado !"));
            QTest::mouseClick(w->Confirmar, Qt::LeftButton);
            CONFERE(p);
        }
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        digitaCodigo(f.pedro);
        QCOMPARE(w->campoCodigo->nome->text(), S("PEDRO"));
        {
            ScriptedPrompts p;
            p.expect(S("Nenhum Registro Encontrado!"));
            QTest::mouseClick(w->Confirmar, Qt::LeftButton);
            CONFERE(p);
        }
        auto k = abre<TFrmRelatorioCondicionalPorCliente>();
        ScriptedPrompts p;
        p.expect(S("Codigo Não Informado !"));
        QTest::mouseClick(k->Confirmar, Qt::LeftButton);
        CONFERE(p);
    }

    // The seller's consignments as a listing: the filter line and the three rows.
    void vendedor() {
        auto w = abre<TFrmRelatorioCondicionalPorVendedor>();
        digitaCodigo(f.carla);
        const SaidaRelatorio s = confirmaRelatorio(*w, true);
        QVERIFY2(s.problemas.isEmpty(), qPrintable(s.problemas));
        const QString t = paginasListagem(s.listagem).value(0).join(u'\n');
        QVERIFY2(t.contains(S("Codigo: %1   Vendedor: CARLA").arg(f.carla)), qPrintable(t));
        QVERIFY(t.contains(S("MARIA DAS DORES")) && t.contains(S("JOSE FERREIRA")));
        const SaidaRelatorio r = confirmaRelatorio(*w, false);
        QCOMPARE(r.relatorio, S("RelatorioCondicionalPorVendedor Código: %1   Vendedor: CARLA").arg(f.carla));
    }

    // "Simples" asks; "Detalhado" takes its period (today at first, enabled only for it) and runs
    // its page report without the question, with the company and the filter only.
    void clienteSimplesEDetalhado() {
        auto w = abre<TFrmRelatorioCondicionalPorCliente>();
        QCOMPARE(w->de->text(), S("19/12/2026"));
        QCOMPARE(w->ate->text(), S("19/12/2026"));
        QVERIFY(!w->de->isEnabled() && !w->ate->isEnabled());
        digitaCodigo(f.maria);
        QCOMPARE(w->campoCodigo->nome->text(), S("MARIA DAS DORES"));
        const SaidaRelatorio s = confirmaRelatorio(*w, true);
        QVERIFY2(s.problemas.isEmpty(), qPrintable(s.problemas));
        const QString t = paginasListagem(s.listagem).value(0).join(u'\n');
        QVERIFY2(t.contains(S("Total                                                                         "
                              "          58,00")),
                 qPrintable(t));
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);

        QAbstractButton* detalhado = w->Tipo->button(1);
        QTest::mouseClick(detalhado, Qt::LeftButton, {}, QPoint(6, detalhado->height() / 2));
        QVERIFY(w->de->isEnabled() && w->ate->isEnabled());
        w->de->setFocus();
        SubstituiNoFoco(S("01122026"));
        QCOMPARE(QApplication::focusWidget(), w->ate);
        SubstituiNoFoco(S("31122026"), false);
        report::Report visto;
        int linhas = -1;
        w->Executa = [&](report::Report& r) {
            visto = r;
            linhas = r.view(kVisaoCondicional)->rows();
        };
        ScriptedPrompts nenhuma;
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        CONFERE(nenhuma);
        QCOMPARE(visto.name(), S("RelatorioCondicionalClienteDetalhado"));
        QCOMPARE(visto.param(S("pEmpresa")), S("Loja Sol"));
        QCOMPARE(visto.param(S("pObs")), S("Código: %1   Cliente: MARIA DAS DORES").arg(f.maria));
        QVERIFY(visto.param(S("pCabecalho")).isEmpty());
        QCOMPARE(linhas, 2);
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
    }

    // By issue date: MARIA's day first; the cursor back on the order.
    void naRua() {
        auto w = abre<TFrmRelatorioCondicionalNaRua>();
        QCOMPARE(w->Ordem->checkedId(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Ordem->button(0)));
        QAbstractButton* emissao = w->Ordem->button(1);
        QTest::mouseClick(emissao, Qt::LeftButton, {}, QPoint(6, emissao->height() / 2));
        const SaidaRelatorio s = confirmaRelatorio(*w, true);
        QVERIFY2(s.problemas.isEmpty(), qPrintable(s.problemas));
        const QStringList p = paginasListagem(s.listagem).value(0);
        QVERIFY2(p.value(8).startsWith(S("01/12/2026 %1").arg(f.maria)), qPrintable(p.join(u'\n')));
        QVERIFY2(p.value(11).startsWith(S("02/12/2026 %1").arg(f.jose)), qPrintable(p.join(u'\n')));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(emissao));
        const SaidaRelatorio r = confirmaRelatorio(*w, false);
        QCOMPARE(r.relatorio, S("RelatorioCondicionalNaRua "));
    }

    // No question; "TODOS" reads every customer; the kind and a customer narrow it.
    void comodato() {
        auto w = abre<TFrmRelatorioCondicionalComodato>();
        QCOMPARE(w->campoCodigo->nome->text(), S("TODOS"));
        QCOMPARE(w->TipoRelatorio->checkedButton()->text(), S("Todos"));
        QString titulo;
        QVERIFY(NaPesquisa(
            true, [] { TeclaNoFoco(Qt::Key_F6); }, [&](TFrmPesquisaComum& j) { titulo = j.windowTitle(); }));
        QCOMPARE(titulo, S("Pesquisa De "));
        MostraAtiva(*w);
        report::Report visto;
        w->Executa = [&](report::Report& r) { visto = r; };
        {
            ScriptedPrompts nenhuma;
            QTest::mouseClick(w->Confirmar, Qt::LeftButton);
            CONFERE(nenhuma);
        }
        QCOMPARE(visto.param(S("pCabecalho")), S("Relatório De Condicional/Comodato"));
        QCOMPARE(visto.view(S("clientes"))->rows(), 6);
        w->campoCodigo->codigo->setFocus();
        digitaCodigo(f.jose);
        QAbstractButton* comodato = w->TipoRelatorio->button(2);
        QTest::mouseClick(comodato, Qt::LeftButton, {}, QPoint(6, comodato->height() / 2));
        {
            ScriptedPrompts nenhuma;
            QTest::mouseClick(w->Confirmar, Qt::LeftButton);
            CONFERE(nenhuma);
        }
        QCOMPARE(visto.param(S("pCabecalho")), S("Relatório De Comodato"));
        QCOMPARE(visto.view(S("clientes"))->rows(), 1);
        QCOMPARE(visto.view(S("Condicional1"))->rows(), 1);
        // An emptied code is "TODOS" again.
        w->campoCodigo->codigo->setFocus();
        QTest::keyClick(w->campoCodigo->codigo, Qt::Key_Backspace);
        QCOMPARE(w->campoCodigo->nome->text(), S("TODOS"));
    }

    // Each item opens its screen once at the top left; the loan report's writes no log line.
    void itensDoMenu() {
        JanelaTeste j;
        RegistraTelasOrcamentos();
        const QString falha =
            abrePeloMenu(j, S("RelatrioDeCondicionalPorProduto1"), FrmRelatorioCondicionalPorProdutos);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        const QStringList falhas = j.abreItens(
            {{"RelatrioDeCondicionalPorCliente1", [] { return FrmRelatorioCondicionalPorCliente; }},
             {"RelatrioDeCondicionalPorVendedor1", [] { return FrmRelatorioCondicionalPorVendedor; }},
             {"RelatrioDeCondicionalNaRua1", [] { return FrmRelatorioCondicionalNaRua; }},
             {"RelatrioCondicionalComodato", [] { return FrmRelatorioCondicionalComodato; }}});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(u'\n')));
        QCOMPARE(
            j.log(),
            (QStringList{S("Relatório De Condicional Por Produto"), S("Relatório De Condicional Por Cliente"),
                         S("Relatório De Condicional Por Vendedor"), S("Relatório De Condicional Na Rua")}));
        const QStringList abertas = j.fechaTelas(
            {{"RelatrioDeCondicionalPorProduto1", [] { return FrmRelatorioCondicionalPorProdutos; }},
             {"RelatrioCondicionalComodato", [] { return FrmRelatorioCondicionalComodato; }}});
        QVERIFY2(abertas.isEmpty(), qPrintable(abertas.join(u'\n')));
    }
};

QTEST_MAIN(TstFrmRelatorioCondicional)
#include "tst_frmrelatoriocondicional.moc"
