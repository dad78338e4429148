// A supplier's NF-e brought into a purchase entry from the entry screen, as a clerk does it:
// "Importar XML " with its file dialog (given up, a file read directly, an unreadable file),
// "Importar Chave" through the portal stand-in, and the matching screen worked by keys (codes
// typed, a refused one, a row left without code, F2 and F3), then the item grid on the new items.

#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "stock/ImportacaoXmlTela.h"
#include "stock/ModeloConferenciaXml.h"
#include "stock/ServicosEntrada.h"
#include "stock/uFrmEntradaProdutos.h"
#include "stock/uFrmEntradaProdutos2.h"
#include "stock/uFrmEntradaProdutos4.h"
#include "tests/support/ConstrutoresEntrada.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/NFeFornecedorTeste.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasDestinatarioTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

class TstFrmEntradaProdutos4 : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QPointer<TFrmEntradaProdutos> w;
    QTemporaryDir pasta;
    QString arquivo; // what the file dialog answers
    QStringList vistoNoBotao;

    QStringList linhas(const QString& sql) { return LinhasConsulta(c(), sql); }
    TFrmEntradaProdutos& abre() {
        w = new TFrmEntradaProdutos(nullptr, &c(), 1, S("MARIA"));
        w->CgcEmpresa = kCnpjLojaTeste;
        w->show();
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            qWarning("janela não ativa");
        return *w;
    }
    QString xml(int itens = 3, qint64 numero = 1234) {
        return ArquivoNFeFornecedor(pasta.path(), XmlNFeFornecedor(NFeFornecedorTeste(itens, numero)),
                                    S("nfe-%1.xml").arg(numero));
    }
    qint64 entradaAtual() { return w->NumeroAtual().value_or(0); }
    // A code typed in the matching grid's row: the cell chosen with the arrows, the digits, Return.
    static void codigo(QWidget* m, int linha, const char* texto) {
        auto* g = m->findChild<QTableView*>(S("cxGrid1"));
        g->setFocus();
        g->setCurrentIndex(g->model()->index(linha, 0));
        Digita(m, texto);
        QTest::qWait(10);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("TULVAR_PASTA_CONFIGURACAO", pasta.path().toUtf8());
        tdb = std::make_unique<TestDatabase>();
        InstalaImportacaoXml();
        InstalaItensEntrada();
        EscolheArquivoXmlEntrada() = [this](QWidget*) {
            vistoNoBotao << w->importarXml->text() + (w->importarXml->isEnabled() ? S(" habilitado") : S(""));
            return arquivo;
        };
    }
    void cleanupTestCase() { OperacoesEntrada() = {}; }
    void init() {
        Clock::setFixed(QDateTime(QDate(2026, 12, 19), QTime(9, 0)));
        c().exec(S("delete from produto_fornecedor"));
        EsvaziaTabelasEntrada(c());
        ParametrosImportacaoXml(c(), 1, true, false);
        vistoNoBotao.clear();
        arquivo.clear();
    }
    void cleanup() {
        delete w;
        InstalaTelasDestinatario(nullptr);
        Clock::release();
    }

    // A dialog given up does nothing (no earlier file is read again); while the dialog is up the
    // button reads "Importando..." and is disabled; afterwards it is back.
    void dialogoCancelado() {
        ScriptedPrompts nenhum;
        abre();
        arquivo = xml();
        QTest::mouseClick(w->importarXml, Qt::LeftButton);
        QCOMPARE(linhas(S("select count(*) from entrad1")), QStringList{S("1")});
        arquivo.clear();
        QTest::mouseClick(w->importarXml, Qt::LeftButton);
        QCOMPARE(vistoNoBotao, (QStringList{S("Importando..."), S("Importando...")}));
        QCOMPARE(w->importarXml->text(), S("Importar XML "));
        QVERIFY(w->importarXml->isEnabled());
        QCOMPARE(linhas(S("select count(*) from entrad1")), QStringList{S("1")});
        CONFERE(nenhum);
    }

    // The direct way from the button: the new entry is the list's current row; the same file again
    // and an unreadable one are refused with their messages.
    void importaDireto() {
        abre();
        arquivo = xml(2, 55);
        QTest::mouseClick(w->importarXml, Qt::LeftButton);
        const QStringList e = linhas(S("select numero from entrad1"));
        QCOMPARE(e.size(), 1);
        QCOMPARE(QString::number(entradaAtual()), e.first());
        QCOMPARE(w->CampoAtual("xml"), S("S"));
        QVERIFY(w->imprimir->isEnabled());
        QCOMPARE(linhas(S("select count(*) from entrad2")), QStringList{S("2")});
        ScriptedPrompts p;
        p.expect(S("Está nota Já Existe, Favor Verifique"));
        p.expect(S("O arquivo selecionado é inválido. Verifique!!!"));
        QTest::mouseClick(w->importarXml, Qt::LeftButton);
        arquivo = ArquivoNFeFornecedor(pasta.path(), "<nao-e-nfe/>", S("ruim.xml"));
        QTest::mouseClick(w->importarXml, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(linhas(S("select count(*) from entrad1")), QStringList{S("1")});
    }

    // "Importar Chave": the file the portal saved is imported; a blank one imports nothing.
    void importarChave() {
        auto telas = std::make_shared<TelasGravadas>();
        InstalaTelasDestinatario(telas);
        telas->arquivo.clear();
        abre();
        QTest::mouseClick(w->importarChave, Qt::LeftButton);
        QCOMPARE(linhas(S("select count(*) from entrad1")), QStringList{S("0")});
        telas->arquivo = xml(1, 77);
        QTest::mouseClick(w->importarChave, Qt::LeftButton);
        QCOMPARE(telas->chamadas.size(), 2);
        QCOMPARE(linhas(S("select documento, xml from entrad1")), QStringList{S("77|S")});
        QCOMPARE(linhas(S("select count(*) from entrad2")), QStringList{S("1")});
    }

    // The matching way: the unknown supplier asked about and registered; the screen lists the
    // items; a refused code clears its unit; a row without code stops F2; F2 writes the items and
    // the item grid opens on them.
    void conferencia() {
        ParametrosImportacaoXml(c(), 1, false, false);
        InsereProdutoVenda(c(), 40, S("ARROZ"));
        InsereProdutoVenda(c(), 41, S("FEIJAO"));
        ScriptedPrompts p;
        p.expect(S("Fornecedor não encontrado, Deseja Cadastra-lo Automaticamente"), PromptAnswer::Yes);
        p.expect(S("Fornecedor Incluído com Sucesso!"));
        p.expect(S("Código Não Encontrado !"));
        p.expect(S("Você precisa Selecionar o Codigo interno do Produto"));
        abre();
        arquivo = xml(3, 88);
        QString titulo, rodape, unidade, legendas;
        QStringList grade;
        QuandoAbrir(
            [&](QWidget* m) {
                titulo = m->windowTitle();
                auto* g = m->findChild<QTableView*>(S("cxGrid1"));
                for (int i = 0; i < g->model()->columnCount(); ++i)
                    legendas += g->model()->headerData(i, Qt::Horizontal).toString() + u',';
                rodape = m->findChild<QLabel*>(S("RodapeCustoTotal"))->text();
                codigo(m, 0, "999");
                unidade = g->model()->index(0, 4).data().toString();
                codigo(m, 0, "40");
                codigo(m, 1, "41");
                Tecla(m, Qt::Key_F2);
                QTest::qWait(10);
                codigo(m, 2, "41");
                QuandoAbrir(
                    [&](QWidget* d) {
                        auto* g2 = d->findChild<QTableView*>(S("GridEntrad2"));
                        grade << d->windowTitle() << QString::number(g2->model()->rowCount());
                        Tecla(d, Qt::Key_Escape);
                    },
                    200, "TFrmEntradaProdutos2");
                Tecla(m, Qt::Key_F2);
            },
            200, "TFrmEntradaProdutos4");
        QTest::mouseClick(w->importarXml, Qt::LeftButton);
        QTest::qWait(50);
        CONFERE(p);
        QCOMPARE(titulo, S("Entrada De Produtos - Fornecedor: DISTRIBUIDORA NORTE LTDA"));
        QCOMPARE(legendas,
                 S("Seu Código,Sua Descrição,Código do Fornecedor,Descrição do Fornecedor,UN,CUSTO,QTD,"
                   "CUSTO_TOTAL,"));
        QCOMPARE(rodape, S("450,00"));
        QCOMPARE(unidade, QString());
        QCOMPARE(grade,
                 (QStringList{S("Entrada De Produtos - Fornecedor: DISTRIBUIDORA NORTE LTDA"), S("3")}));
        QCOMPARE(linhas(S("select codigo_produto, nome_produto, un, qtd from entrad2 order by pk")),
                 (QStringList{S("40|ARROZ||10.000"), S("41|FEIJAO|UN|10.000"), S("41|FEIJAO|UN|10.000")}));
        QCOMPARE(
            linhas(S("select codigo_produto, codigo_produto_fornecedor from produto_fornecedor order by pk")),
            (QStringList{S("40|A1"), S("41|A2"), S("41|A3")}));
        // the entry screen re-totalled the entry after the grid
        QCOMPARE(linhas(S("select sub_total from entrad1")), QStringList{S("450.00")});
    }

    // "Não Importar Produtos, Incluir Manualmente depois [F3]": the header stays, no item, no grid.
    void naoImportar() {
        ParametrosImportacaoXml(c(), 1, false, false);
        InsereFornecedorEntrada(c());
        c().exec(S("update fornecedores set cnpj = '22.333.444/0001-90'"));
        ScriptedPrompts nenhum;
        abre();
        arquivo = xml(2, 99);
        bool abriu = false;
        QuandoAbrir(
            [&](QWidget* m) {
                abriu = true;
                Tecla(m, Qt::Key_F3);
            },
            200, "TFrmEntradaProdutos4");
        QTest::mouseClick(w->importarXml, Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(abriu);
        CONFERE(nenhum);
        QCOMPARE(linhas(S("select documento, codigo_fornecedor, lancado from entrad1")),
                 QStringList{S("99|7|N")});
        QCOMPARE(linhas(S("select count(*) from entrad2")), QStringList{S("0")});
    }

    // The own code chosen in "Pesquisa De Produtos" brings the product's name and unit and opens
    // "CUSTO"; a typed cost moves the line cost and the footer; a letter does not open the code;
    // the code's second button opens the register with its hint.
    void pesquisaECusto() {
        InsereProdutoVenda(c(), 41, S("FEIJAO"));
        QList<estoque::TItemXml> itens(2);
        for (estoque::TItemXml& i : itens) {
            i.UN = S("PCT");
            i.QTD = Decimal(10, 0);
            i.CUSTO = Decimal(15, 0);
            i.CUSTO_TOTAL = Decimal(150, 0);
        }
        ScriptedPrompts nenhum;
        QPointer<TFrmEntradaProdutos4> d = new TFrmEntradaProdutos4(nullptr, c(), 0, {}, itens);
        int cadastros = 0;
        d->CadastroProdutos = [&] { ++cadastros; };
        d->show();
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->RodapeCustoTotal->text(), S("300,00"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->cxGrid1));
        QString titulo;
        QVERIFY(naPesquisa([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, S("FEI"));
                               j.confirmar->click();
                           }));
        QApplication::setActiveWindow(d);
        QCoreApplication::processEvents();
        QCOMPARE(titulo.trimmed(), S("Pesquisa De Produtos"));
        const auto& l = d->DataSourceTmpProdutos->itens()[0];
        QCOMPARE(l.codigo + u'|' + l.nome + u'|' + l.UN, S("41|FEIJAO|UN"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->objectName(), S("custo_un"));
        SubstituiNoFoco(S("12,5"));
        QTest::qWait(10);
        QCoreApplication::processEvents();
        QCOMPARE(d->DataSourceTmpProdutos->itens()[0].CUSTO_TOTAL, Decimal(125, 0));
        QCOMPARE(d->RodapeCustoTotal->text(), S("275,00"));
        // the register, from the code cell's editor
        d->cxGrid1->setFocus();
        d->cxGrid1->setCurrentIndex(d->DataSourceTmpProdutos->index(1, 0));
        QTest::keyClick(d->cxGrid1, Qt::Key_4);
        auto* codigo = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(codigo);
        QAction* cadastro = codigo->findChild<QAction*>(S("cadastroProduto"));
        QVERIFY(cadastro);
        QCOMPARE(cadastro->toolTip(), S("Clique Aqui para Abrir Cadastro de Produtos..!"));
        cadastro->trigger();
        QCOMPARE(cadastros, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!d || !d->isVisible());
        delete d;
        CONFERE(nenhum);
    }
};

QTEST_MAIN(TstFrmEntradaProdutos4)
#include "tst_frmentradaprodutos4.moc"
