// The POS audit report from its menu item: the operation list from the codes recorded, the
// choices and their messages, and the printed report read back from its PDF.

#include "parties/CampoCodigoNome.h"
#include "platform/report/Render.h"
#include "sales/RelatorioPDVAuditoria.h"
#include "sales/TelasManutencaoVendas.h"
#include "sales/uFrmRelatorioPDVAuditoria.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The tests share one window, one database and one set of audit rows, and Qt Test runs the slots
// in the order they are declared. That order matters: lista expects no report to have run yet,
// relatorio expects exactly one, and semLinhas empties the table, so it must stay last.
class TstRelatorioPDVAuditoria : public QObject {
    Q_OBJECT

    std::unique_ptr<test::JanelaTeste> j;
    QTemporaryDir dir;
    // Seller codes filled in by initTestCase; relatorio needs them to build the lines it expects.
    qint64 ana = 0, beto = 0, caio = 0;
    QStringList paginas; // the last report run, page by page
    // Runs counted over the whole class and not reset between tests, so a new test that prints
    // before relatorio would break its count of 1.
    int execucoes = 0;

    // Adds one audit row. The hour is stored as a full date and time on the same day d, and both
    // names are written beside their codes, as they stood when the action was recorded.
    void auditoria(const QDate& d, const char* hora, const char* acao, qint64 fez, const QString& nomeFez,
                   qint64 autorizou, const QString& nomeAutorizou, int operacao) {
        test::InsereLinha(j->c(), S("auditoria"),
                          {{S("data"), d},
                           {S("hora"), QDateTime(d, QTime::fromString(QLatin1String(hora), S("HH:mm:ss")))},
                           {S("acao_executada"), S(acao)},
                           {S("codigo_vendedor"), fez},
                           {S("nome_vendedor"), nomeFez},
                           {S("codigo_vendedor_autorizou"), autorizou},
                           {S("nome_vendedor_autorizou"), nomeAutorizou},
                           {S("operacao"), operacao}});
    }
    // Opens a fresh form through the menu action, dropping the one left by the test before, so
    // ticks, dates and seller start from their defaults. A form that failed to open comes back as
    // null, which lista checks.
    TFrmRelatorioPDVAuditoria* abre() {
        delete FrmRelatorioPDVAuditoria;
        j->acao(S("RelatriodeAuditoriaPDV1"))->trigger();
        TFrmRelatorioPDVAuditoria* f = FrmRelatorioPDVAuditoria;
        if (f) {
            // Takes the place of the form's own output: a run is counted and its PDF is read back
            // into paginas, replacing the pages of the run before.
            f->Executa = [this](report::Report& r) {
                ++execucoes;
                paginas = test::paginasPdf(r, dir);
            };
            // The period takes in the rows of 2 and 4 March and leaves out the one of 27 February.
            f->de->setText(S("01/03/2026"));
            f->ate->setText(S("05/03/2026"));
        }
        return f;
    }
    // The form feed between pages and any run of blanks collapse into single spaces, so expected
    // strings are written with one space between columns, whatever the layout.
    QString texto() const { return paginas.join(u'\f').simplified(); }
    // The parts appear in the text in this order.
    bool emOrdem(const QStringList& partes) const {
        const QString t = texto();
        qsizetype de = 0;
        for (const QString& p : partes) {
            de = t.indexOf(p, de);
            if (de < 0) {
                qWarning("missing or out of order: %s", qPrintable(p));
                return false;
            }
            // The search goes on after the match, so a part listed twice must also appear twice in
            // the text.
            de += p.size();
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase() {
        j = std::make_unique<test::JanelaTeste>();
        RegistraTelasManutencaoVendas();
        // Beto is inserted before Caio, and relatorio expects his group to be printed first.
        beto = test::InsereVendedor(j->c(), S("BETO GERENTE"));
        ana = test::InsereVendedor(j->c(), S("ANA CAIXA"));
        caio = test::InsereVendedor(j->c(), S("CAIO FISCAL"));
        const QDate d1(2026, 3, 2), d2(2026, 3, 4);
        // The rows go in out of date order and out of operation order (5, 2, 1, 14), so a list or
        // report that merely kept the insertion order would fail.
        auditoria(d2, "09:15:00", "DESCONTO 10%", ana, S("ANA CAIXA"), beto, S("BETO GERENTE"), 5);
        auditoria(d1, "18:00:05", "SANGRIA 50,00", ana, S("ANA CAIXA"), beto, S("BETO GERENTE"), 2);
        auditoria(d1, "08:01:00", "ABERTURA 100,00", ana, S("ANA CAIXA"), caio, S("CAIO FISCAL"), 1);
        auditoria(d2, "11:30:00", "TROCA DE OPERADOR", caio, S("CAIO FISCAL"), caio, S("CAIO FISCAL"), 14);
        // Outside the period, but with operation 5, which another row already has, so the list of
        // operations stays at four.
        auditoria(QDate(2026, 2, 27), "10:00:00", "FORA DO PERIODO", ana, S("ANA CAIXA"), beto,
                  S("BETO GERENTE"), 5);
    }
    void cleanupTestCase() {
        delete FrmRelatorioPDVAuditoria;
        j.reset();
    }

    void nomes() {
        // 1 and 13 have names, while 0 and 14, just outside them, give an empty name instead of an
        // error.
        QCOMPARE(sales::NomeOperacaoAuditoria(1), S("Abertura de Caixa"));
        QCOMPARE(sales::NomeOperacaoAuditoria(13), S("Suspender Caixa"));
        QCOMPARE(sales::NomeOperacaoAuditoria(0), QString());
        QCOMPARE(sales::NomeOperacaoAuditoria(14), QString());
    }

    // The codes recorded, lowest first, every one ticked; a code without a name is listed blank.
    void lista() {
        test::ScriptedPrompts p;
        TFrmRelatorioPDVAuditoria* f = abre();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), S("Relatório PDV Auditoria"));
        QCOMPARE(f->codigo->nome->text(), S("TODOS"));
        const QStandardItemModel* m = f->operacoes;
        // Five rows but four operations, as code 5 was recorded twice.
        QCOMPARE(m->rowCount(), 4);
        QStringList ops, nomes;
        for (int i = 0; i < m->rowCount(); ++i) {
            ops << m->item(i, 1)->text();
            nomes << m->item(i, 2)->text();
            QCOMPARE(m->item(i, 0)->checkState(), Qt::Checked);
        }
        // The order is numeric: sorted as text, 14 would come before 2.
        QCOMPARE(ops, (QStringList{S("1"), S("2"), S("5"), S("14")}));
        QCOMPARE(nomes,
                 (QStringList{S("Abertura de Caixa"), S("Sangria de Caixa"), S("Desconto"), QString()}));
        f->LimparTodos->click();
        QVERIFY(f->Marcadas().isEmpty());
        // The message is raised during the click, so it has to be scripted before it; CONFERE then
        // checks the script.
        p.expect(S("Selecione ao Menos uma opção na Grade!"));
        f->Confirmar->click();
        CONFERE(p);
        f->MarcarTodos->click();
        QCOMPARE(f->Marcadas(), (QList<int>{1, 2, 5, 14}));
        QCOMPARE(execucoes, 0);
    }

    // Every authoriser in code order with his rows by day and time, the action as recorded, who
    // performed it; the frame on the page.
    void relatorio() {
        test::ScriptedPrompts p;
        TFrmRelatorioPDVAuditoria* f = abre();
        f->Confirmar->click();
        CONFERE(p);
        QCOMPARE(execucoes, 1);
        QVERIFY(f->Confirmar->isEnabled());
        QCOMPARE(paginas.size(), 1);
        QVERIFY(emOrdem({S("Relatório PDV Auditoria"), S("Período De 01/03/2026 Até 05/03/2026"),
                         S("Impresso Em: 05/03/2026 Às: 10:00")}));
        const QString b = QString::number(beto), a = QString::number(ana), c = QString::number(caio);
        // Beto's rows come out as 2 March then 4 March, though they were inserted the other way
        // round. Ana has no group of her own, because she performed actions but authorised none.
        QVERIFY(
            emOrdem({b, S("BETO GERENTE"), S("02/03/2026 18:00:05 SANGRIA 50,00 ") + a + S(" - ANA CAIXA"),
                     S("04/03/2026 09:15:00 DESCONTO 10% ") + a + S(" - ANA CAIXA"), c + S(" CAIO FISCAL"),
                     S("02/03/2026 08:01:00 ABERTURA 100,00 ") + a + S(" - ANA CAIXA"),
                     S("04/03/2026 11:30:00 TROCA DE OPERADOR ") + c + S(" - CAIO FISCAL"), S("1/1")}));
        QVERIFY(!texto().contains(S("FORA DO PERIODO")));
        // Only the ticked codes: the unnamed one alone.
        f->LimparTodos->click();
        // Row 3 is code 14, the last of 1, 2, 5 and 14. Its one record was authorised by Caio, so
        // Beto's group must vanish along with its rows.
        f->operacoes->item(3, 0)->setCheckState(Qt::Checked);
        f->Confirmar->click();
        QVERIFY(texto().contains(S("TROCA DE OPERADOR")));
        QVERIFY(!texto().contains(S("SANGRIA")));
        QVERIFY(!texto().contains(S("BETO GERENTE")));
    }

    // One authoriser typed, an unknown code said and cleared, a cleared code reports everyone.
    void vendedor() {
        test::ScriptedPrompts p;
        TFrmRelatorioPDVAuditoria* f = abre();
        f->codigo->codigo->setText(QString::number(caio));
        f->codigo->PropertiesEditValueChanged();
        QCOMPARE(f->codigo->nome->text(), S("CAIO FISCAL"));
        // The filter is on who authorised: the opening was performed by Ana but authorised by
        // Caio, so it stays in his report.
        f->Confirmar->click();
        QVERIFY(texto().contains(S("ABERTURA 100,00")));
        QVERIFY(!texto().contains(S("BETO GERENTE")));
        p.expect(S("Código Não Encontrado !"));
        f->codigo->codigo->setText(S("99999"));
        f->codigo->PropertiesEditValueChanged();
        CONFERE(p);
        QCOMPARE(f->codigo->codigo->text(), QString());
        QCOMPARE(f->codigo->nome->text(), S("TODOS"));
        f->codigo->codigo->setText(QString::number(caio));
        f->codigo->PropertiesEditValueChanged();
        f->codigo->codigo->clear();
        QCOMPARE(f->codigo->nome->text(), S("TODOS"));
        f->Confirmar->click();
        QVERIFY(texto().contains(S("BETO GERENTE")));
        QVERIFY(texto().contains(S("CAIO FISCAL")));
        CONFERE(p);
    }

    // The period's messages; nothing printed, the choices kept.
    void periodo() {
        test::ScriptedPrompts p;
        TFrmRelatorioPDVAuditoria* f = abre();
        // Earlier tests have already printed, so the count is compared with its value on entry and
        // not with zero.
        const int antes = execucoes;
        f->ate->setText(QString());
        p.expect(S("Período Incorreto !"));
        f->Confirmar->click();
        CONFERE(p);
        // A well-formed period with no rows in it gets a different message from the one for a
        // missing date.
        f->de->setText(S("10/03/2026"));
        f->ate->setText(S("12/03/2026"));
        p.expect(S("Nenhuma informação no período selecionado!"));
        f->Confirmar->click();
        CONFERE(p);
        QCOMPARE(execucoes, antes);
        QVERIFY(f->Confirmar->isEnabled());
        QCOMPARE(f->Marcadas().size(), 4);
    }

    // A table without rows: no operation to choose.
    void semLinhas() {
        // The rows are not put back afterwards. With an empty grid nothing can be ticked, so
        // confirming gives the same message as a grid with every tick cleared.
        j->c().exec(S("delete from auditoria"));
        test::ScriptedPrompts p;
        TFrmRelatorioPDVAuditoria* f = abre();
        QCOMPARE(f->operacoes->rowCount(), 0);
        p.expect(S("Selecione ao Menos uma opção na Grade!"));
        f->Confirmar->click();
        CONFERE(p);
    }
};

QTEST_MAIN(TstRelatorioPDVAuditoria)
#include "tst_relatoriopdvauditoria.moc"
