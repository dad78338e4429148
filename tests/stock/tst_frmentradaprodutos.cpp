// The purchase entry screen as a clerk works it: the period list, a new entry with its supplier and
// expense, the header amounts and totals, the deletion, the labels of a posted entry, the DANFE
// of its stored XML and the doors to the work other screens do.

#include "catalogue/uFrmImpEtiquetasProdutosNomePreco.h"
#include "catalogue/uFrmRelatorioEmissaoEtiquetaProduto.h"
#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmPesquisaAvancada.h"
#include "stock/ServicosEntrada.h"
#include "stock/TelasEstoque.h"
#include "stock/uFrmEntradaProdutos.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasDestinatarioTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

const QDate kHoje(2026, 5, 20);

} // namespace

class TstFrmEntradaProdutos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QPointer<TFrmEntradaProdutos> w;

    qint64 entrada(const QDate& emissao, QVariantMap outras = {}) {
        outras.insert(S("emissao"), emissao);
        if (!outras.contains(S("lancado")))
            outras.insert(S("lancado"), S("N"));
        if (!outras.contains(S("xml")))
            outras.insert(S("xml"), S("N"));
        return InsereLinha(c(), S("entrad1"), outras, S("numero"));
    }
    void item(qint64 numero, qint64 produto, const char* nome, const char* qtd, const char* custo,
              const char* preco = "10") {
        InsereLinha(c(), S("entrad2"),
                    {{S("numero"), numero},
                     {S("codigo_produto"), produto},
                     {S("nome_produto"), S(nome)},
                     {S("qtd"), V(qtd)},
                     {S("custo_un"), V(custo)},
                     {S("preco_vista"), V(preco)}});
    }
    QString cabecalho(qint64 numero, const char* colunas) {
        return LinhasConsulta(c(), S("select ") + S(colunas) + S(" from entrad1 where numero = :n"),
                              {{S("n"), numero}})
            .join(u';');
    }
    qint64 conta(const char* tabela) {
        return c().exec(S("select count(*) from ") + S(tabela)).integer(0, 0).value_or(-1);
    }
    // Made (unless it was) and shown, the active window.
    TFrmEntradaProdutos& abre() {
        if (!w)
            w = new TFrmEntradaProdutos(nullptr, &c(), 1, S("MARIA"));
        w->show();
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            qWarning("janela não ativa");
        return *w;
    }
    QList<qint64> numeros() {
        QList<qint64> l;
        for (int r = 0; r < w->Entrad1->rowCount(); ++r)
            l << w->Entrad1->integer(r, w->Entrad1->fieldIndex(S("numero"))).value_or(-1);
        return l;
    }
    int coluna(const char* legenda, int depois = 0) {
        for (int i = depois; i < w->GridEntrad1->model()->columnCount(); ++i)
            if (w->GridEntrad1->model()->headerData(i, Qt::Horizontal).toString() == S(legenda))
                return i;
        return -1;
    }
    int linha(qint64 numero) { return int(numeros().indexOf(numero)); }
    // A click on the entry's cell, as the clerk points at it.
    void clica(qint64 numero, int col) {
        const QModelIndex i = w->GridEntrad1->model()->index(linha(numero), col);
        w->GridEntrad1->scrollTo(i);
        QTest::mouseClick(w->GridEntrad1->viewport(), Qt::LeftButton, {},
                          w->GridEntrad1->visualRect(i).center());
    }
    // Typed into the entry's cell and confirmed with Return; the list is read again afterwards.
    void digita(qint64 numero, int col, const QString& texto) {
        clica(numero, col);
        DigitaNoFoco(texto);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        for (const char* t :
             {"caimov1", "pagamentos2", "pagamentos3", "pagamentos1", "entrad_lote", "entrad_grade",
              "entrad3", "entrad4", "entrad2", "entrad1", "fornecedores", "despesas", "parametros_produtos"})
            c().exec(S("delete from ") + S(t));
        c().exec(S("insert into parametros_produtos (estacao, calcular_custo_ratear) values (1, 'N')"));
    }
    void cleanup() {
        delete w;
        OperacoesEntrada() = {};
        InstalaTelasDestinatario(nullptr);
        delete FrmRelatorioEmissaoEtiquetaProduto;
        delete FrmImpEtiquetasProdutosNomePreco;
        Clock::release();
    }

    // Created, the list holds the first and the last hundred numbers; shown, the last 15 days,
    // the cursor on the last row, the status bar's keys.
    void abreComQuinzeDias() {
        c().exec(
            S("insert into entrad1 (numero, emissao, lancado, xml) values (150, '2026-01-01', 'N', 'N'), "
              "(300, '2026-01-02', 'N', 'N')"));
        const qint64 velha = entrada(kHoje.addDays(-16)), limite = entrada(kHoje.addDays(-15)),
                     recente = entrada(kHoje.addDays(-1));
        w = new TFrmEntradaProdutos(nullptr, &c(), 1, S("MARIA"));
        QCOMPARE(w->windowTitle(), S("Entrada de Produtos"));
        QCOMPARE(numeros(), (QList<qint64>{velha, limite, recente, 300}));
        abre();
        QCOMPARE(w->DataIni->text(), S("05/05/2026"));
        QCOMPARE(w->DataFim->text(), S("20/05/2026"));
        QCOMPARE(numeros(), (QList<qint64>{limite, recente}));
        QCOMPARE(w->GridEntrad1->currentIndex().row(), 1);
        // the delete button stands alone in its cell
        QCOMPARE(w->GridEntrad1->model()->index(0, 0).data().toString(), QString());
        QVERIFY(w->GridEntrad1->indexWidget(w->GridEntrad1->model()->index(0, 0)));
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F3] Para Excluir, [F6] Para Pesquisar."));
        QStringList legendas;
        for (int i = 0; i < w->GridEntrad1->model()->columnCount(); ++i)
            legendas << w->GridEntrad1->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(
            legendas.join(u','),
            S("Ações,Nº Lanc.,Emissão,Documento,Nota ?,Tipo A,Código,Fornecedor,Sub-Total,Desconto,Frete,"
              "Outras Despesas,Total,Valor IPI,Valor Transportadora,Código,Despesa,Lançado,Usúario"));

        // a date cleared leaves the list as it was; a full one reads it again
        w->DataIni->setFocus();
        w->DataIni->selectAll();
        tecla(Qt::Key_Delete);
        QCOMPARE(numeros(), (QList<qint64>{limite, recente}));
        w->DataIni->setCursorPosition(0);
        DigitaNoFoco(S("01012026"));
        QCOMPARE(numeros(), (QList<qint64>{velha, limite, recente, 150, 300}));
    }

    // F2 stores a pending cash entry of today stamped with the user and puts the cursor into
    // "Documento"; a typed supplier and expense code bring their names, an unknown one is refused.
    void incluiComFornecedorEDespesa() {
        const qint64 f =
            InsereLinha(c(), S("fornecedores"), {{S("nome"), S("DISTRIBUIDORA SUL")}}, S("codigo"));
        const qint64 d = InsereLinha(c(), S("despesas"), {{S("nome"), S("MERCADORIAS")}}, S("codigo"));
        abre();
        w->GridEntrad1->setFocus();
        tecla(Qt::Key_F2);
        QCOMPARE(numeros().size(), 1);
        const qint64 n = numeros().at(0);
        QCOMPARE(cabecalho(n, "emissao, tipo, lancado, nome_usuario"), S("2026-05-20|V|N|MARIA"));
        QCOMPARE(QApplication::focusWidget()->objectName(), S("documento"));
        DigitaNoFoco(S("4512"));
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(cabecalho(n, "documento"), S("4512"));

        digita(n, coluna("Código"), QString::number(f));
        QCOMPARE(cabecalho(n, "codigo_fornecedor, nome_fornecedor"),
                 QString::number(f) + S("|DISTRIBUIDORA SUL"));
        {
            ScriptedPrompts p;
            p.expect(S("Código Não Encontrado !"));
            digita(n, coluna("Código"), S("999"));
            CONFERE(p);
        }
        QCOMPARE(cabecalho(n, "codigo_fornecedor, nome_fornecedor"), S("|"));
        QVERIFY(w->CodigoNaoEncontrado);
        // the cursor went back into the supplier code, its status text shown
        QCOMPARE(QApplication::focusWidget()->objectName(), S("codigo_fornecedor"));
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        tecla(Qt::Key_Escape);
        QVERIFY(w->isVisible());

        digita(n, coluna("Código", coluna("Código") + 1), QString::number(d));
        QCOMPARE(cabecalho(n, "codigo_despesa, nome_despesa"), QString::number(d) + S("|MERCADORIAS"));
        {
            ScriptedPrompts p;
            p.expect(S("Código Não Encontrado !"));
            digita(n, coluna("Código", coluna("Código") + 1), S("77"));
            CONFERE(p);
        }
        QCOMPARE(cabecalho(n, "codigo_despesa, nome_despesa"), S("|"));
    }

    // The lookups: F6 in the supplier code (the code and name copied, the cursor on "Desconto"),
    // the expense code's button, and F6 on the list, which finds the chosen entry.
    void pesquisas() {
        const qint64 f =
            InsereLinha(c(), S("fornecedores"), {{S("nome"), S("DISTRIBUIDORA SUL")}}, S("codigo"));
        const qint64 d = InsereLinha(c(), S("despesas"), {{S("nome"), S("FRETES")}}, S("codigo"));
        const qint64 a = entrada(kHoje, {{S("documento"), 11}}), b = entrada(kHoje, {{S("documento"), 22}});
        abre();
        clica(a, coluna("Código"));
        DigitaNoFoco(S("5"));
        QString titulo;
        QVERIFY(naPesquisa([&] { tecla(Qt::Key_F6); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, S("DIS"));
                               j.confirmar->click();
                           }));
        // the lookup closed, the screen is the active window again
        QApplication::setActiveWindow(w);
        QCOMPARE(titulo.trimmed(), S("Pesquisa De Fornecedores"));
        QCOMPARE(cabecalho(a, "codigo_fornecedor, nome_fornecedor"),
                 QString::number(f) + S("|DISTRIBUIDORA SUL"));
        QCOMPARE(w->GridEntrad1->currentIndex().column(), coluna("Desconto"));

        clica(a, coluna("Código", coluna("Código") + 1));
        DigitaNoFoco(S("8"));
        QToolButton* botao = QApplication::focusWidget()->findChild<QToolButton*>();
        QVERIFY(botao);
        QVERIFY(naPesquisa([&] { QTest::mouseClick(botao, Qt::LeftButton); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, S("FRE"));
                               j.confirmar->click();
                           }));
        QApplication::setActiveWindow(w);
        QCOMPARE(titulo.trimmed(), S("Pesquisa De Despesas"));
        QCOMPARE(cabecalho(a, "codigo_despesa, nome_despesa"), QString::number(d) + S("|FRETES"));

        w->GridEntrad1->setFocus();
        QCOMPARE(w->NumeroAtual(), std::optional<qint64>(a));
        QVERIFY(NaPesquisa(
            false, [&] { tecla(Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) {
                titulo = j.windowTitle();
                FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(0); // "Nº Lanc."
                QTest::keyClicks(j.ChavePesquisa, QString::number(b));
                FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                j.confirmar->click();
            }));
        QCOMPARE(titulo.trimmed(), S("Pesquisa De Entradas"));
        QCOMPARE(w->NumeroAtual(), std::optional<qint64>(b));
    }

    // One total formula for a typed entry after a header amount and after the item grid; an
    // imported entry keeps the document's totals.
    void totais() {
        const qint64 n = entrada(kHoje, {{S("sub_total"), V("100")}, {S("valor_ipi"), V("5")}});
        const qint64 x =
            entrada(kHoje, {{S("xml"), S("S")}, {S("sub_total"), V("80")}, {S("total"), V("90")}});
        OperacoesEntrada().Produtos = [this, n](TFrmEntradaProdutos& t) {
            QCOMPARE(t.NumeroAtual(), std::optional<qint64>(n));
            item(n, 1, "ARROZ", "2", "12.5");
        };
        abre();
        digita(n, coluna("Desconto"), S("10"));
        QCOMPARE(cabecalho(n, "desconto, sub_total, total"), S("10.00|100.00|95.00"));
        digita(n, coluna("Frete"), S("3,50"));
        QCOMPARE(cabecalho(n, "total"), S("98.50"));
        // emptied, an amount is 0
        clica(n, coluna("Frete"));
        DigitaNoFoco(S("1"));
        tecla(Qt::Key_Backspace);
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(cabecalho(n, "frete, total"), S("0.00|95.00"));
        tecla(Qt::Key_F9);
        QCOMPARE(cabecalho(n, "sub_total, total"), S("25.00|20.00"));

        digita(x, coluna("Desconto"), S("7"));
        QCOMPARE(cabecalho(x, "desconto, sub_total, total"), S("7.00|80.00|90.00"));
    }

    // A posted entry: F3 refused, no cell opens, Ctrl+L does nothing while "Lançar" is disabled;
    // a pending one: its label buttons refused, Ctrl+L reaches the posting.
    void postadaEPendente() {
        const qint64 p = entrada(kHoje, {{S("lancado"), S("S")}});
        const qint64 n = entrada(kHoje);
        item(p, 1, "ARROZ", "1", "2");
        int lancamentos = 0;
        OperacoesEntrada().Lancar = [&](TFrmEntradaProdutos&) { ++lancamentos; };
        abre();
        clica(p, coluna("Documento"));
        QVERIFY(!w->lancar->isEnabled());
        QVERIFY(w->estornar->isEnabled());
        QVERIFY(!w->imprimir->isEnabled());
        QVERIFY(w->GridEntrad1->model()
                    ->data(w->GridEntrad1->currentIndex(), Qt::FontRole)
                    .value<QFont>()
                    .bold());
        QCOMPARE(
            w->GridEntrad1->model()->data(w->GridEntrad1->currentIndex(), Qt::BackgroundRole).value<QColor>(),
            QColor(0xC0, 0xDC, 0xC0));
        {
            ScriptedPrompts s;
            s.expect(S("Entrada Já Lançada! Impossível Excluir!"));
            tecla(Qt::Key_F3);
            CONFERE(s);
        }
        QCOMPARE(conta("entrad1"), 2);
        DigitaNoFoco(S("9"));
        QCOMPARE(cabecalho(p, "documento"), S(""));
        tecla(Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(lancamentos, 0);

        clica(n, coluna("Documento"));
        QVERIFY(w->lancar->isEnabled());
        QVERIFY(!w->estornar->isEnabled());
        for (QPushButton* b : {w->etiquetaPimaco, w->etiquetaArgox}) {
            ScriptedPrompts s;
            s.expect(S("A Entrada não está lançada!"));
            QTest::mouseClick(b, Qt::LeftButton);
            CONFERE(s);
        }
        QVERIFY(!FrmRelatorioEmissaoEtiquetaProduto && !FrmImpEtiquetasProdutosNomePreco);
        w->GridEntrad1->setFocus();
        tecla(Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(lancamentos, 1);
    }

    // The delete button of the row: the earlier payments' children, the lots, the colour/size rows,
    // the installments, the items, the payments and the header go together; a failure half-way
    // leaves every row in place and shows its text.
    void exclui() {
        const qint64 n = entrada(kHoje);
        c().exec(S("insert into produtos (codigo, nome, un) values (1, 'ARROZ', 'UN')"));
        item(n, 1, "ARROZ", "1", "2");
        InsereLinha(c(), S("entrad3"), {{S("numero"), n}, {S("valor"), V("2")}});
        InsereLinha(c(), S("entrad_lote"),
                    {{S("numero"), n}, {S("codigo_produto"), 1}, {S("lote"), S("L1")}});
        const qint64 caixa =
            InsereLinha(c(), S("caixa"), {{S("data"), kHoje}, {S("estacao"), 1}}, S("numero"));
        const qint64 pg = InsereLinha(c(), S("pagamentos1"), {{S("numero"), caixa}, {S("numero_entrada"), n}},
                                      S("lancamento"));
        InsereLinha(c(), S("pagamentos2"), {{S("lancamento"), pg}});
        InsereLinha(c(), S("pagamentos3"), {{S("lancamento"), pg}});
        InsereLinha(c(), S("caimov1"), {{S("lancamento_pagamento"), pg}, {S("estacao"), 1}});
        const char* tabelas[] = {"entrad1",     "entrad2",     "entrad3",     "entrad_lote",
                                 "pagamentos1", "pagamentos2", "pagamentos3", "caimov1"};
        const auto contagens = [&] {
            QStringList l;
            for (const char* t : tabelas)
                l << QString::number(conta(t));
            return l.join(u',');
        };
        QCOMPARE(contagens(), S("1,1,1,1,1,1,1,1"));
        c().exec(
            S("create function falha_entrad2() returns trigger language plpgsql as $$ begin raise exception "
              "'falha injetada'; end $$"));
        c().exec(
            S("create trigger falha before delete on entrad2 for each row execute function falha_entrad2()"));
        abre();
        auto* botao = qobject_cast<QToolButton*>(
            w->GridEntrad1->indexWidget(w->GridEntrad1->model()->index(linha(n), 0)));
        QVERIFY(botao);
        QCOMPARE(botao->toolTip(), S("Clique aqui para excluir a entrada selecionada."));
        {
            ScriptedPrompts s;
            s.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            s.expectContaining(S("falha injetada"));
            QTest::mouseClick(botao, Qt::LeftButton);
            CONFERE(s);
        }
        QCOMPARE(contagens(), S("1,1,1,1,1,1,1,1"));
        c().exec(S("drop trigger falha on entrad2"));
        {
            ScriptedPrompts s;
            s.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No);
            w->GridEntrad1->setFocus();
            tecla(Qt::Key_F3);
            CONFERE(s);
        }
        QCOMPARE(contagens(), S("1,1,1,1,1,1,1,1"));
        {
            ScriptedPrompts s;
            s.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            tecla(Qt::Key_F3);
            CONFERE(s);
        }
        QCOMPARE(contagens(), S("0,0,0,0,0,0,0,0"));
        QCOMPARE(numeros(), QList<qint64>{});
    }

    // A posted entry's items reach both label screens in line order: whole quantities (halves to
    // even), the name split over the thermal label's three lines.
    void etiquetas() {
        const qint64 n = entrada(kHoje, {{S("lancado"), S("S")}});
        const QString longo = S("A").repeated(45) + S("B").repeated(30) + S("C").repeated(15) + S("D");
        c().exec(S("insert into produtos (codigo, nome, un) values (7, 'X', 'UN'), (8, 'Y', 'UN')"));
        item(n, 7, longo.toLatin1().constData(), "2.5", "1", "12.90");
        item(n, 8, "FEIJAO", "3.5", "1", "8");
        abre();
        clica(n, coluna("Documento"));
        QTest::mouseClick(w->etiquetaPimaco, Qt::LeftButton);
        QVERIFY(FrmRelatorioEmissaoEtiquetaProduto);
        QStringList folha;
        for (const auto& i : FrmRelatorioEmissaoEtiquetaProduto->Itens())
            folha << QString::number(i.codigo.value_or(0)) + u'|' + i.produto.left(3) + u'|' +
                         QString::number(i.qtd_etiqueta) + u'|' + i.valor_vista.toString();
        QCOMPARE(folha, (QStringList{S("7|AAA|2|12.900"), S("8|FEI|4|8.000")}));

        QTest::mouseClick(w->etiquetaArgox, Qt::LeftButton);
        QVERIFY(FrmImpEtiquetasProdutosNomePreco);
        QCOMPARE(LinhasConsulta(c(), S("select codigo, nome, nome2, nome3, qtd_copias from ") +
                                         FrmImpEtiquetasProdutosNomePreco->Tabela + S(" order by 1")),
                 (QStringList{S("7|") + S("A").repeated(45) + u'|' + S("B").repeated(30) + u'|' +
                                  S("C").repeated(15) + S("|2"),
                              S("8|FEIJAO|||4")}));
    }

    // "[Ctrl + L] Imprimir" on an imported entry: a text that is no XML document this program
    // reads (empty, with a DTD) says so; a document goes to the DANFE.
    void danfe() {
        const QString xml = S("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc "
                              "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe/></nfeProc>");
        const qint64 vazia = entrada(kHoje, {{S("xml"), S("S")}, {S("arquivo_xml"), S("")}});
        const qint64 dtd = entrada(
            kHoje,
            {{S("xml"), S("S")},
             {S("arquivo_xml"), S("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>")}});
        const qint64 boa = entrada(kHoje, {{S("xml"), S("S")}, {S("arquivo_xml"), xml}});
        QByteArray impresso;
        OperacoesEntrada().ImprimeDanfe = [&](TFrmEntradaProdutos&, const QByteArray& b) { impresso = b; };
        abre();
        for (qint64 n : {vazia, dtd}) {
            clica(n, coluna("Documento"));
            QVERIFY(w->imprimir->isEnabled());
            ScriptedPrompts s;
            s.expect(S("Nota não contem xml!"));
            QTest::mouseClick(w->imprimir, Qt::LeftButton);
            CONFERE(s);
        }
        QVERIFY(impresso.isEmpty());
        clica(boa, coluna("Documento"));
        QTest::mouseClick(w->imprimir, Qt::LeftButton);
        QCOMPARE(QString::fromUtf8(impresso), xml);
    }

    // "Importar Chave" and "Manifestação Dest." wait for their screens; installed, the portal gets
    // the supplier in its caption and its file goes to the import, the manifestation opens.
    void telasDestinatario() {
        entrada(kHoje, {{S("nome_fornecedor"), S("DISTRIBUIDORA SUL")}});
        abre();
        QVERIFY(!w->importarChave->isEnabled());
        QVERIFY(!w->manifestacao->isEnabled());
        delete w;
        auto telas = std::make_shared<TelasGravadas>();
        InstalaTelasDestinatario(telas);
        QString importado;
        OperacoesEntrada().ImportarArquivoXml = [&](TFrmEntradaProdutos&, const QString& a) {
            importado = a;
        };
        abre();
        QVERIFY(w->importarChave->isEnabled());
        QTest::mouseClick(w->importarChave, Qt::LeftButton);
        QTest::mouseClick(w->manifestacao, Qt::LeftButton);
        QCOMPARE(telas->chamadas, (QStringList{S("portal - Fornecedor: DISTRIBUIDORA SUL"), S("manifesto")}));
        QCOMPARE(importado, S("/tmp/nfe-fixture.xml"));
        // a portal that saved nothing imports nothing
        importado.clear();
        telas->arquivo.clear();
        QTest::mouseClick(w->importarChave, Qt::LeftButton);
        QVERIFY(importado.isEmpty());
        // a manifestation screen not built yet keeps its button disabled
        delete w;
        telas->manifesto = false;
        abre();
        QVERIFY(w->importarChave->isEnabled());
        QVERIFY(!w->manifestacao->isEnabled());
    }

    // Both menu items open the screen once it is registered.
    void registro() {
        for (const char* item : {"EntradaDeProdutos1", "EntradaDeProdutos2"})
            QVERIFY2(!ItemRegistrado(QLatin1String(item)), item);
        RegistraTelasEstoque();
        for (const char* item : {"EntradaDeProdutos1", "EntradaDeProdutos2"})
            QVERIFY2(ItemRegistrado(QLatin1String(item)), item);
        RemoveRegistro(QStringLiteral("EntradaDeProdutos1"));
    }

    // Esc closes the screen; Alt+P reaches the payment only with Alt alone.
    void teclas() {
        entrada(kHoje);
        int pagamentos = 0;
        OperacoesEntrada().Pagamentos = [&](TFrmEntradaProdutos&) { ++pagamentos; };
        abre();
        w->GridEntrad1->setFocus();
        tecla(Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(pagamentos, 0);
        tecla(Qt::Key_P, Qt::AltModifier);
        QCOMPARE(pagamentos, 1);
        tecla(Qt::Key_Escape);
        QVERIFY(!w);
    }
};

QTEST_MAIN(TstFrmEntradaProdutos)
#include "tst_frmentradaprodutos.moc"
