#include "shell/AcessoMatriz.h"
#include "shell/RegistroTelas.h"
#include "shell/TimersMenu.h"
#include "stock/ModeloConfereEntradas.h"
#include "stock/TelasEstoque.h"
#include "stock/uFrmConfereEntrada.h"
#include "stock/uFrmConfereTransferencias.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/MatrizTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using test::LinhasConsulta;
using test::ScriptedPrompts;

namespace {
const char* const kCnpj = "11222333000181";
const QDate kEmissao(2026, 3, 2);

void Clica(QWidget* w) {
    QVERIFY(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton);
}
// The cell brought into view, as the clerk scrolls to it, and its middle.
QPoint Centro(QTableView* g, int linha, int coluna) {
    g->scrollTo(g->model()->index(linha, coluna));
    return g->visualRect(g->model()->index(linha, coluna)).center();
}
// The row's tick as the clerk sets it: the row clicked, Left to the tick column, Space.
void Marca(QTableView* g, int linha) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Centro(g, linha, 1));
    test::TeclaNoFoco(Qt::Key_Left);
    test::TeclaNoFoco(Qt::Key_Space);
}
// The popup of the row opened by the right button and its first item chosen by the keyboard.
void ArquivaPeloMenu(QTableView* g, int linha) {
    const QPoint p = Centro(g, linha, 4);
    QTest::mousePress(g->viewport(), Qt::RightButton, {}, p);
    QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, p);
    QTimer::singleShot(0, [] {
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, g->viewport()->mapToGlobal(p));
    QCoreApplication::sendEvent(g->viewport(), &e);
    QCoreApplication::processEvents();
    // the window active again once its popup is gone, as the desktop makes it
    test::MostraAtiva(*g->window());
}
} // namespace

class TstFrmConfereEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<test::MatrizTeste> matriz;
    db::Connection* c = nullptr;
    QPointer<TFrmConfereEntrada> w;

    estoque::TContextoMatriz contexto(const QString& hostLocal = QString()) {
        estoque::TContextoMatriz x;
        x.hostLocal = hostLocal;
        x.servidor = matriz->host();
        x.cnpjEmitente = S(kCnpj);
        x.cgcEmpresa = S(kCnpj);
        const TAcessoMatriz a = matriz->acesso();
        x.acesso = [a] { return std::optional<TAcessoMatriz>(a); };
        return x;
    }
    // Shown as the timer or the label shows it; the taking runs once the window is up.
    void abre(const QString& hostLocal = QString()) {
        w = new TFrmConfereEntrada(nullptr, c, contexto(hostLocal));
        new QAbstractItemModelTester(w->Novas, QAbstractItemModelTester::FailureReportingMode::QtTest, w);
        test::MostraAtiva(*w);
        QCoreApplication::processEvents();
    }
    void fecha() {
        if (w)
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }
    // Four items of entry 1 split to this store: products 100 to 103.
    void quatroItens() {
        matriz->entrada(1, kEmissao);
        for (qint64 p = 100; p <= 103; ++p)
            matriz->item(1, p, S("PRODUTO %1").arg(p), S("10"), S("50"), S("15"), {{1, S("2"), S("20")}});
    }
    // The product's stock; empty when there is no such product.
    QString estoque(qint64 p) {
        return LinhasConsulta(*c, S("select estoque from produtos where codigo = :p"), {{S("p"), p}})
            .value(0);
    }
    QStringList conferidos() {
        return LinhasConsulta(*c, S("select codigo_produto from confereentradas where conferido order by 1"));
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        matriz = std::make_unique<test::MatrizTeste>();
        matriz->loja(1, S(kCnpj));
    }
    void cleanup() {
        if (w)
            delete w;
        matriz.reset();
        tdb.reset();
    }

    // Showing takes the items and lists them; two ticked, one archived by its popup, the ticks
    // confirmed into stock.
    void tomaMarcaArquivaConfirma() {
        quatroItens();
        abre();
        QCOMPARE(w->windowTitle(), S("Conferencia de Mercadorias"));
        QCOMPARE(w->lblTitulo->text(), S("Conferencia de Produtos"));
        QCOMPARE(w->PageControl1->tabText(0), S("Novas Entradas"));
        QCOMPARE(w->PageControl1->tabText(1), S("Itens Arquivados"));
        QCOMPARE(w->Novas->rowCount(), 4);
        QCOMPARE(w->Novas->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), S("Valor Total Custo"));
        QCOMPARE(w->Novas->index(0, 7).data().toString(), S("20,00"));
        Marca(w->GridNovas, 0);
        Marca(w->GridNovas, 2);
        QVERIFY(w->Novas->marcado(w->Novas->linhas().at(0).pk));
        QVERIFY(w->Novas->marcado(w->Novas->linhas().at(2).pk));
        // archiving unticks everything, then sets the current row aside
        ArquivaPeloMenu(w->GridNovas, 3);
        QCOMPARE(w->Novas->rowCount(), 3);
        QCOMPARE(w->Novas->marcadosEmOrdem(), QList<qint64>());
        QCOMPARE(w->Arquivados->rowCount(), 1);
        QCOMPARE(w->Arquivados->index(0, 2).data().toString(), S("103"));
        Marca(w->GridNovas, 0);
        Marca(w->GridNovas, 2);
        ScriptedPrompts p;
        p.expect(S("Entrada Lançada com Sucesso!"));
        Clica(w->Confirmar);
        CONFERE(p);
        QCOMPARE(w->Confirmar->text(), S("&Confirmar"));
        QVERIFY(w->Confirmar->isEnabled());
        QCOMPARE(conferidos(), (QStringList{S("100"), S("102")}));
        QCOMPARE(estoque(100), S("2.000"));
        QCOMPARE(estoque(101), QString());
        QCOMPARE(estoque(102), S("2.000"));
        QCOMPARE(estoque(103), QString());
        QCOMPARE(w->Novas->rowCount(), 1);
        w->PageControl1->setCurrentIndex(1);
        QCOMPARE(w->Arquivados->rowCount(), 1);
    }

    // A tick lives only until the window closes: closed and opened again, the rows are new and
    // unticked, and nothing entered stock.
    void marcasSaoDescartadasAoFechar() {
        quatroItens();
        abre();
        Marca(w->GridNovas, 1);
        QCOMPARE(w->Novas->marcadosEmOrdem().size(), 1);
        test::TeclaNoFoco(Qt::Key_Escape);
        fecha();
        QVERIFY(conferidos().isEmpty());
        abre();
        QCOMPARE(w->Novas->rowCount(), 4);
        QVERIFY(w->Novas->marcadosEmOrdem().isEmpty());
        QCOMPARE(estoque(101), QString());
    }

    // The third ticked row fails: the two before it entered, it is unticked, the fourth stays
    // ticked and out of stock until confirmed again.
    void confirmacaoFalhaNaTerceira() {
        quatroItens();
        abre();
        c->exec(S(
            "create function recusa() returns trigger language plpgsql as $$ begin if new.codigo = 102 then "
            "raise exception 'produto bloqueado'; end if; return new; end $$"));
        c->exec(S("create trigger recusa before insert or update on produtos for each row execute function "
                  "recusa()"));
        for (int r = 0; r < 4; ++r)
            Marca(w->GridNovas, r);
        ScriptedPrompts p;
        p.expectContaining(S("produto bloqueado"));
        Clica(w->Confirmar);
        CONFERE(p);
        QCOMPARE(conferidos(), (QStringList{S("100"), S("101")}));
        QCOMPARE(estoque(102), QString());
        QCOMPARE(estoque(103), QString());
        QCOMPARE(w->Novas->rowCount(), 2);
        QVERIFY(!w->Novas->marcado(w->Novas->linhas().at(0).pk));
        QVERIFY(w->Novas->marcado(w->Novas->linhas().at(1).pk));
        QCOMPARE(w->Confirmar->text(), S("&Confirmar"));
        QVERIFY(w->Confirmar->isEnabled());
        c->exec(S("drop trigger recusa on produtos"));
        p.expect(S("Entrada Lançada com Sucesso!"));
        Clica(w->Confirmar);
        CONFERE(p);
        QCOMPARE(conferidos(), (QStringList{S("100"), S("101"), S("103")}));
    }

    // A station that does not host the database is told so, takes nothing, and still lists what
    // the server station took.
    void estacaoQueNaoEServidor() {
        quatroItens();
        c->exec(S("insert into confereentradas (emissao, numero_entrada, codigo_produto, nome_produto, qtd, "
                  "pk_matriz) values (:e, 9, 200, 'TOMADO PELO SERVIDOR', 1, 999)"),
                {{S("e"), kEmissao}});
        ScriptedPrompts p;
        p.expect(S("Faça a transmissão dos Arquivos apenas pelo Servidor! caso já tenha efetuado não precisa "
                   "fazer novamente"));
        abre(S("192.168.0.10"));
        CONFERE(p);
        QCOMPARE(w->Novas->rowCount(), 1);
        QCOMPARE(w->Novas->index(0, 4).data().toString(), S("TOMADO PELO SERVIDOR"));
        QCOMPARE(LinhasConsulta(matriz->c(), S("select count(*) from entrad2 where atualizou1")),
                 QStringList{S("0")});
    }

    // "Atualizar" unticks and takes what arrived since; the note is saved at once in upper case;
    // archiving an empty list is refused.
    void atualizarHistoricoEListaVazia() {
        {
            ScriptedPrompts p;
            abre();
            p.expect(S("Nenhum Item Selecionado para ser Arquivado"));
            w->GridNovas->setFocus();
            ArquivaPeloMenu(w->GridNovas, 0);
            CONFERE(p);
        }
        quatroItens();
        Clica(w->BtnAtualizaNCM);
        QCOMPARE(w->Novas->rowCount(), 4);
        Marca(w->GridNovas, 0);
        matriz->item(1, 104, S("PRODUTO 104"), S("10"), S("50"), S("15"), {{1, S("1"), S("10")}});
        Clica(w->BtnAtualizaNCM);
        QCOMPARE(w->Novas->rowCount(), 5);
        QVERIFY(w->Novas->marcadosEmOrdem().isEmpty());
        const int hist = w->Novas->colunaHistorico();
        QTest::mouseClick(w->GridNovas->viewport(), Qt::LeftButton, {}, Centro(w->GridNovas, 1, hist));
        test::TeclaNoFoco(Qt::Key_F2);
        test::DigitaNoFoco(S("caixa amassada"));
        test::TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(LinhasConsulta(*c, S("select historico from confereentradas where codigo_produto = 101")),
                 QStringList{S("CAIXA AMASSADA")});
        QCOMPARE(w->Novas->index(1, hist).data().toString(), S("CAIXA AMASSADA"));
    }

    // The main window's timer and its two labels open the screens, writing no log line.
    void timerERotulos() {
        test::JanelaTeste j;
        RegistraTelasEstoque();
        DefineFonteAcessoMatriz([](TFrmMenu&) { return std::optional<TAcessoMatriz>(); });
        ScriptedPrompts p;
        // the test's main connection names a host: not the server station
        p.expect(S("Faça a transmissão dos Arquivos apenas pelo Servidor! caso já tenha efetuado não precisa "
                   "fazer novamente"));
        TimersMenu(j.f()).TimerConfereProdutosTimer();
        QVERIFY(FrmConfereEntrada);
        QCoreApplication::processEvents();
        CONFERE(p);
        auto* confere = j.f().findChild<QLabel*>(S("lblConfereProdutos"));
        auto* transferencia = j.f().findChild<QLabel*>(S("cxLabel1"));
        QVERIFY(confere->isVisible());
        QVERIFY(transferencia->isVisible());
        TFrmConfereEntrada* aberta = FrmConfereEntrada;
        QTest::mouseClick(confere, Qt::LeftButton);
        QCOMPARE(FrmConfereEntrada, aberta);
        QTest::mouseClick(transferencia, Qt::LeftButton);
        QVERIFY(FrmConfereTransferencias);
        QCOMPARE(FrmConfereTransferencias->windowTitle(), S("Datas Transferidas"));
        QCOMPARE(j.f().AreaMDI()->subWindowList().size(), 2);
        QVERIFY(j.log().isEmpty());
        DefineFonteAcessoMatriz({});
    }
};

QTEST_MAIN(TstFrmConfereEntrada)
#include "tst_frmconfereentrada.moc"
