// The two tax-book screens from the menu: one window each however often the item is clicked, the
// blocks in their order, and ticking blocks then closing with Esc leaves the database and the
// program's folder as they were.

#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmSped.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"

#include <QDirIterator>
#include <QListWidget>

using namespace tulvar;

namespace {

// Decodes a literal as UTF-8, so accented titles and block names such as "Apuração" match what the
// windows show.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Copies the row texts in display order, so a comparison checks both the wording and the position
// of a row.
QStringList Itens(const QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// Every user table's rows, as one digest per table.
QStringList Banco(db::Connection& c) {
    // The fixed order lets two snapshots be compared entry by entry, and the BASE TABLE filter
    // keeps views out.
    const auto tabelas = c.exec(U("select table_schema || '.' || table_name from information_schema.tables "
                                  "where table_type = 'BASE TABLE' and table_schema = 'public' order by 1"));
    QStringList r;
    for (int i = 0; i < tabelas.rows(); ++i) {
        const QString t = tabelas.text(i, 0);
        // Rows are sorted by their own text before hashing, so the physical order of the rows
        // can't alter the digest. The coalesce turns the null aggregate of an empty table into an
        // empty string, which still hashes. section drops the schema, so "public.cte" is queried
        // as "cte".
        r << t + u' ' +
                 c.exec(U("select md5(coalesce(string_agg(x::text, '|' order by x::text), '')) from %1 x")
                            .arg(db::identifier(t.section(u'.', 1))))
                     .text(0, 0);
    }
    return r;
}

// Every file under a folder with its size and time.
QStringList Arquivos(const QString& pasta) {
    QStringList r;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        // Contents aren't read: a rewrite that keeps the size shows only through the modification
        // time, hence the milliseconds.
        r << f.filePath() + u' ' + QString::number(f.size()) + u' ' +
                 f.lastModified().toString(Qt::ISODateWithMs);
    }
    // QDirIterator promises no order, so two snapshots are comparable only once sorted.
    r.sort();
    return r;
}

} // namespace

class TstFrmSped : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { RegistraTelasFiscal(); }

    void abreUmaVez() {
        test::JanelaTeste j;
        // Lambdas are passed rather than pointer values, because the window pointers change as
        // windows open and close.
        QCOMPARE(j.abreItens({{"SpedFiscalICMS1", [] { return FrmSpedICMS; }},
                              {"SpedContribuiesPISCOFINS1", [] { return FrmSpedContribuicoes; }}}),
                 QStringList());
        QCOMPARE(j.log().count(U("Sped Fiscal (ICMS)")), 1);
        QCOMPARE(j.log().count(U("Sped Contribuições (PIS COFINS)")), 1);
        QCOMPARE(FrmSpedICMS->windowTitle(), U("Sped Fiscal (ICMS)"));
        QCOMPARE(Itens(FrmSpedICMS->ListaBlocosPisCofins).size(), 8);
        QCOMPARE(Itens(FrmSpedICMS->ListaBlocosPisCofins).at(3), U("Bloco E - Apuração do ICMS e do IPI"));
        QCOMPARE(Itens(FrmSpedICMS->ListaRegistrosBloco0),
                 (QStringList{U("Registro 0150"), U("Registro 0200"), U("Registro 0220")}));
        QCOMPARE(Itens(FrmSpedContribuicoes->ListaBlocosPisCofins).at(1),
                 U("Bloco A - Documentos Fiscais - Serviços (ISS)"));
        QCOMPARE(Itens(FrmSpedContribuicoes->ListaBlocosPisCofins).at(5),
                 U("Bloco M - Apuração Contrib. Crédito PIS/PASEP/COFINS"));
        QCOMPARE(j.fechaTelas({{"SpedFiscalICMS1", [] { return FrmSpedICMS; }},
                               {"SpedContribuiesPISCOFINS1", [] { return FrmSpedContribuicoes; }}}),
                 QStringList());
    }

    // Blocks ticked with the space bar, the window closed with Esc: nothing changed anywhere, and
    // the ticks are gone at the next opening.
    void marcaEFechaSemEfeito() {
        test::JanelaTeste j;
        j.f().show();
        // The keys below go to whatever holds the focus, so the main window has to be active
        // first.
        QApplication::setActiveWindow(&j.f());
        for (const char* item : {"SpedFiscalICMS1", "SpedContribuiesPISCOFINS1"}) {
            test::ScriptedPrompts p;
            j.acao(QLatin1String(item))->trigger();
            // after the opening's own line in the user log
            const QStringList banco = Banco(j.c());
            const QStringList pasta = Arquivos(j.pasta());
            // The working directory is watched as well, since a file written under a relative path
            // would land there.
            const QStringList atual = Arquivos(QDir::currentPath());
            // At most one of the two windows is open here, so the pointer that is set tells which
            // one this item opened.
            TJanelaSped* t = FrmSpedICMS ? static_cast<TJanelaSped*>(FrmSpedICMS) : FrmSpedContribuicoes;
            QVERIFY(t);
            QListWidget* l = t->ListaBlocosPisCofins;
            l->setFocus();
            l->setCurrentRow(0);
            // Space ticks row 0, two Downs move the current row from 0 to 2, and the second Space
            // ticks row 2. Row 1 is only passed over and has to stay unticked.
            test::TeclaNoFoco(Qt::Key_Space);
            test::TeclaNoFoco(Qt::Key_Down);
            test::TeclaNoFoco(Qt::Key_Down);
            test::TeclaNoFoco(Qt::Key_Space);
            QCOMPARE(l->item(0)->checkState(), Qt::Checked);
            QCOMPARE(l->item(2)->checkState(), Qt::Checked);
            QCOMPARE(l->item(1)->checkState(), Qt::Unchecked);
            test::TeclaNoFoco(Qt::Key_Escape);
            // No event loop runs here to carry out deferred deletions, so they are delivered by
            // hand, with a second pass for those still pending after the first.
            for (int i = 0; i < 2; ++i)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!FrmSpedICMS && !FrmSpedContribuicoes);
            CONFERE(p);
            // The snapshots have to be compared before the item is triggered again, because each
            // opening writes its own line to the user log.
            QCOMPARE(Banco(j.c()), banco);
            QCOMPARE(Arquivos(j.pasta()), pasta);
            QCOMPARE(Arquivos(QDir::currentPath()), atual);
            j.acao(QLatin1String(item))->trigger();
            // The earlier window is deleted by now, so t must be read again before it is used.
            t = FrmSpedICMS ? static_cast<TJanelaSped*>(FrmSpedICMS) : FrmSpedContribuicoes;
            QCOMPARE(t->ListaBlocosPisCofins->item(0)->checkState(), Qt::Unchecked);
            // The window must be gone before the next item: with FrmSpedICMS still set, the choice
            // by pointer would pick it for the second item too.
            t->close();
            for (int i = 0; i < 2; ++i)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

QTEST_MAIN(TstFrmSped)
#include "tst_frmsped.moc"
