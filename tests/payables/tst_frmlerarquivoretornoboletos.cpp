// The return screen worked as a clerk does: the account chosen from the keyboard, the file through
// the ellipsis button, confirmed by its mnemonic; a malformed file and a bank whose return is not
// read refused with their messages and nothing stored.

#include "payables/CicloBoleto.h"
#include "payables/TelasPagar.h"
#include "payables/uFrmLerArquivoRetornoBoletos.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ArquivoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/RetornoBoletoTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/VendaTrabalho.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

// Feeds generated bank return files to the screen and checks what happens to the receivables
// behind them. init() creates an account, two equal open receivables and the boletos for both,
// whose numbers the tests then put into the files. abre() opens the screen, replaces its file
// chooser and waits for the focus on the account box, because the tests go on with bare key
// presses. An account has to be selected before a file can be chosen, and a file has to be
// accepted before it can be confirmed; the refusal tests break that chain at different points.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

class TstFrmLerArquivoRetornoBoletos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::JanelaTeste> j;
    // Points into j and is renewed by init() for each test; do not use it after cleanup().
    db::Connection* c = nullptr;
    QTemporaryDir pasta;
    // Keys of the account and of the two receivables. The names tell what leEBaixa expects at its
    // end: paga is settled, aberta stays open.
    qint64 conta = 0, paga = 0, aberta = 0;
    // Number of the first boleto, the one for paga. The tests reach the one for aberta as
    // nossoNumero + 1, so they rely on the two being consecutive.
    qint64 nossoNumero = 0;

    // Opened from its menu item, in the main window's client area.
    QPointer<TFrmLerArquivoRetornoBoletos> abre(const QString& arquivo) {
        // The menu action needs the main window active, or the later focus checks and key presses
        // would have no target.
        test::MostraAtiva(j->f());
        j->acao(S("ImportarArquivoRetorno1"))->trigger();
        QPointer<TFrmLerArquivoRetornoBoletos> t = FrmLerArquivoRetornoBoletos;
        [&] {
            QVERIFY(t);
            QVERIFY(qobject_cast<QMdiSubWindow*>(t->parentWidget()));
        }();
        // Answers with the path only when the dialog title is the expected one. With another title
        // the choice comes back empty and the tests that compare the path fail, so the title is
        // checked along the way.
        t->EscolheArquivo = [arquivo](QWidget*, const QString& titulo) {
            return titulo == u"Pesquisa arquivo de retorno" ? arquivo : QString();
        };
        // Wrapped in a lambda because the macro returns without a value on failure, while this
        // function has to return the screen.
        [&] { QTRY_COMPARE(QApplication::focusWidget(), t->codigo_banco); }();
        return t;
    }
    QString grava(const QString& nome, const QByteArray& conteudo) {
        return test::GravaArquivo(pasta.path(), nome, conteudo);
    }
    static QByteArray retorno(const std::vector<test::TituloGerado>& titulos) {
        return test::GeraRetorno(S("cobBancoDoBrasil"), test::ContaRetornoTeste(), titulos,
                                 QDate(2027, 1, 13));
    }
    static test::TituloGerado titulo(qint64 nn, const char* pago) { return test::TituloPago(nn, pago); }

private Q_SLOTS:
    void initTestCase() { RegistraTelasPagar(); }
    void init() {
        j = std::make_unique<test::JanelaTeste>();
        c = &j->c();
        conta = test::InsereContaBoleto(*c);
        const qint64 ana = test::InsereLinha(*c, S("clientes"), {{S("nome"), S("ANA")}}, S("codigo"));
        // Both receivables are alike, 100.00 and unpaid, so any difference between them at the end
        // of a test comes from the return file alone.
        auto receber = [&] {
            return test::InsereLinha(*c, S("receber"),
                                     {{S("codigo_cliente"), ana},
                                      {S("emissao"), QDate(2026, 12, 1)},
                                      {S("vencimento"), QDate(2027, 1, 10)},
                                      {S("valor"), S("100.00")},
                                      {S("recebido"), S("N")}},
                                     S("lancamento"));
        };
        paga = receber();
        aberta = receber();
        TNovoBoleto b;
        b.configuracao.codigoConta = conta;
        b.configuracao.carteira = S("17");
        // The order matters: the first number returned is taken as that of paga.
        b.receber = {paga, aberta};
        db::Transaction tr(*c);
        nossoNumero = CriaBoleto(*c, b, {}).nossosNumeros[0];
        tr.commit();
    }
    void cleanup() { j.reset(); }

    // The file is valid and the chooser would return it, so the path box staying empty shows that
    // the missing account alone stops the choice.
    void semContaPedeOBanco() {
        auto t = abre(grava(S("a.ret"), retorno({titulo(nossoNumero, "100.00")})));
        test::ScriptedPrompts p;
        p.expect(S("Selecione um Banco para importar o arquivo de remessa"));
        QTest::mouseClick(t->btnCaminho, Qt::LeftButton);
        CONFERE(p);
        QVERIFY(t->caminho_arquivo->text().isEmpty());
        test::TeclaNoFoco(Qt::Key_Escape);
        QTRY_VERIFY(t.isNull());
    }

    void leEBaixa() {
        // Three titles, three outcomes. The first pays 102.50 on a value of 100.00, which leaves
        // 2.50 as interest; the second pays 0.00 and must not settle its receivable; the third has
        // a number no boleto carries and must be reported.
        const QString arquivo =
            grava(S("b.ret"), retorno({titulo(nossoNumero, "102.50"), titulo(nossoNumero + 1, "0.00"),
                                       titulo(424242, "10.00")}));
        auto t = abre(arquivo);
        // Home picks the first entry of the account box from the keyboard, which is the account
        // created in init().
        test::TeclaNoFoco(Qt::Key_Home);
        QCOMPARE(t->codigo_banco->currentText(), S("LOJA EXEMPLO LTDA"));
        // Enter moves on through the path to its button, and presses it.
        test::TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t->caminho_arquivo);
        test::TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t->btnCaminho);
        test::TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(t->caminho_arquivo->text(), arquivo);
        // The bar is already sized to the three titles when the file is chosen, before anything is
        // confirmed.
        QCOMPARE(t->processo->maximum(), 3);
        test::ScriptedPrompts p;
        p.expect(S("Contas á receber atualizadas com sucesso!"));
        p.expectContaining(S("Linha 4, nosso número 12345670000424242, documento 77, valor pago 10,00: não "
                             "encontrado nas contas á receber"));
        test::TeclaNoFoco(Qt::Key_C, Qt::AltModifier);
        CONFERE(p);
        QTRY_VERIFY(t.isNull());
        // Ordered by lancamento, so paga comes first. The empty fields after N show that the zero
        // payment wrote neither amount nor interest.
        QCOMPARE(test::LinhasConsulta(
                     *c, S("SELECT recebido, valor_recebido, juros FROM receber ORDER BY lancamento")),
                 (QStringList{S("S|102.50|2.50"), S("N||")}));
    }

    void arquivoInvalidoNaoBaixaNada() {
        QByteArray ruim = retorno({titulo(nossoNumero, "100.00"), titulo(nossoNumero + 1, "100.00")});
        // Records are 402 bytes apart, so 402 * 2 = 804 skips the opening line and the first
        // title, and 110 more reaches byte 914. The new text has day 32 and month 13, and its six
        // characters replace six, so the records behind it do not shift.
        ruim.replace(402 * 2 + 110, 6, "321326"); // the second title's date
        auto t = abre(grava(S("c.ret"), ruim));
        test::TeclaNoFoco(Qt::Key_Home);
        // The first title is valid and would settle paga, so equal snapshots of both tables show
        // that one bad title holds back the whole file.
        const QString antes = test::RetratoTabelas(*c, {S("receber"), S("boletos")});
        test::ScriptedPrompts p;
        p.expect(S("Arquivo retorno inválido"));
        QTest::mouseClick(t->btnCaminho, Qt::LeftButton);
        // The refused file leaves the path empty, so confirming now asks for a file instead of
        // processing the one just rejected.
        p.expect(S("Selecione o arquivo de retorno que deseja processar!"));
        QTest::mouseClick(t->confirmar, Qt::LeftButton);
        CONFERE(p);
        QVERIFY(t->caminho_arquivo->text().isEmpty());
        QCOMPARE(test::RetratoTabelas(*c, {S("receber"), S("boletos")}), antes);
        QTest::mouseClick(t->cancelar, Qt::LeftButton);
        QTRY_VERIFY(t.isNull());
    }

    void bancoSemLeitura() {
        // Changed before the screen opens, so that the account is already of this bank when it is
        // selected.
        c->exec(S("UPDATE contas SET nome_banco = 'Santander' WHERE codigo = :c"), {{S("c"), conta}});
        auto t = abre(QString());
        test::ScriptedPrompts p;
        // Scripted before the key press, because selecting the account is what raises the message.
        p.expect(S("Ocorreu erro no momento de configurar o banco, tente novamente!"));
        test::TeclaNoFoco(Qt::Key_Home);
        // After the failed setup the account does not count as chosen: the file button asks for a
        // bank just as it does with nothing selected. The empty path given to abre() is therefore
        // never needed.
        p.expect(S("Selecione um Banco para importar o arquivo de remessa"));
        QTest::mouseClick(t->btnCaminho, Qt::LeftButton);
        CONFERE(p);
        test::TeclaNoFoco(Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(t.isNull());
    }
};

QTEST_MAIN(TstFrmLerArquivoRetornoBoletos)
#include "tst_frmlerarquivoretornoboletos.moc"
