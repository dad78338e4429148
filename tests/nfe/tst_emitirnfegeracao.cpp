/*
 * Drives the NF-e editor from the keyboard and checks what saving does to the note, the output
 * folder and the hand-over to transmission. Each case stores a note in a fresh database, opens it
 * for alteration, scripts the expected prompt, presses F7 and then reads the nota1 row back. The
 * document is built by a generator that is given the test certificate, while the transmission
 * manager is replaced by a recorder whose calls can be inspected. Certificates are made once for
 * the class; database and output folder are renewed before each case.
 */
#include "nfe/GeracaoNFe.h"
#include "nfe/GerenciadorNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/fiscal/Certificado.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// The key goes to whatever holds the focus, so a window with a focused widget must be active
// first.
void Tecla(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
}
} // namespace

// The editor's save builds the document: F3 to alter the stored note, F7 to save, the closing
// question answered as the clerk would.
class TstEmitirNFEGeracao : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // Renewed in init(); Nota() writes its path into the parameters, so files generated by one
    // case do not mix with another's.
    std::unique_ptr<QTemporaryDir> pastaNFe_;
    QTemporaryDir certificados_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;
    test::GerenciadorNFeGravador gerenciador_;

    std::unique_ptr<TFrmEmitirNFE> Abre(qint64 numero) {
        TContextoEditorNFe x;
        // A fixed clock keeps what the editor derives from agora the same from run to run.
        x.agora = [] { return QDateTime(QDate(2026, 12, 18), QTime(10, 0)); };
        auto w = std::make_unique<TFrmEmitirNFE>(db_->conn(), std::move(x));
        w->GerarNFE = nfe::GeradorNFeEditor(test::AmbienteNFe55Teste(a1_));
        test::MostraAtiva(*w);
        w->AbreNota(numero);
        // F3 is sent to the focused widget, so the focus is put on a known button first.
        w->alterar->setFocus();
        Tecla(Qt::Key_F3);
        return w;
    }
    // Stores a note and returns its number. Form 4 also gets a contingency justification; cliente
    // carries customer fields, such as the CEP that construcaoRecusada() spoils.
    qint64 Nota(int forma = 0, const QVariantMap& cliente = {}) {
        test::CenarioNFe55 s;
        s.parametros[S("geral_pathnfe")] = pastaNFe_->path();
        s.parametros[S("geral_formaemissao")] = forma;
        s.cliente = cliente;
        if (forma == 4)
            s.nota[S("justificacontingencia")] = S("SEM CONEXAO COM A SEFAZ");
        return test::GravaNotaNFe55(db_->conn(), s);
    }
    // The column name is spliced into the SQL because an identifier cannot be bound as a
    // parameter. A null comes back as '<nulo>', which keeps it apart from an empty text.
    QString Coluna(qint64 numero, const char* coluna) {
        return db_->conn()
            .exec(S("select coalesce(%1::text, '<nulo>') from nota1 where numero = :n").arg(S(coluna)),
                  {{S("n"), numero}})
            .text(0, 0);
    }

private Q_SLOTS:
    void initTestCase() {
        ca_ = test::CertificadosTeste::cria(certificados_.path(), S("127.0.0.1"));
        a1_ = test::CriaA1Teste(ca_, certificados_.filePath(S("a1.pfx")));
    }
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pastaNFe_ = std::make_unique<QTemporaryDir>();
        db_->conn().exec(S("insert into natureza (nome) values ('VENDA')"));
        nfe::DefineGerenciadorNFe(&gerenciador_);
        // The recorder is shared by the cases, so without this an earlier case's call could
        // satisfy a later check.
        gerenciador_.chamadas.clear();
    }
    void cleanup() {
        // The registration is a raw pointer to a member, so it is withdrawn after each case.
        nfe::DefineGerenciadorNFe(nullptr);
        db_.reset();
    }

    // The question of the emission form; Yes closes the editor and hands the note over, No keeps
    // it open with the document stored either way.
    void perguntaAoSalvar_data() {
        QTest::addColumn<int>("forma");
        QTest::addColumn<bool>("sim");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<QString>("status");
        const QString normal = S("Nota Fiscal Gerada Com Sucesso\rDeseja Transmitir esta NFe Agora?");
        const QString fsda = S("Nota Fiscal Gerada Em Contingencia FS-DA\rDeseja IMPRIMIR esta NFe Agora?");
        QTest::newRow("normal, sim") << 0 << true << normal << S("Gerada");
        QTest::newRow("normal, não") << 0 << false << normal << S("Gerada");
        QTest::newRow("fs-da, sim") << 4 << true << fsda << S("FS-DA");
    }
    void perguntaAoSalvar() {
        QFETCH(int, forma);
        QFETCH(bool, sim);
        QFETCH(QString, pergunta);
        QFETCH(QString, status);
        const qint64 n = Nota(forma);
        auto w = Abre(n);
        QVERIFY(w->salvar->isEnabled());
        test::ScriptedPrompts prompts;
        prompts.expect(pergunta, sim ? ui::PromptAnswer::Yes : ui::PromptAnswer::No);
        Tecla(Qt::Key_F7);
        CONFERE(prompts);
        QCOMPARE(w->transmitirNFe, sim);
        QCOMPARE(w->isVisible(), !sim);
        QCOMPARE(Coluna(n, "status"), status);
        const QString chave = Coluna(n, "chave_nfe");
        QCOMPARE(chave.size(), 44);
        QVERIFY(
            Coluna(n, "arquivo_gerado").startsWith(S("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">")));
        QVERIFY(QFile::exists(pastaNFe_->filePath(S("Gerados/") + Coluna(n, "nome_arquivo"))));
        // The form picks the call: 4 expects transmitirContingencia, 0 expects transmitirNFe.
        if (sim)
            QVERIFY(gerenciador_.chamadas.contains(forma == 4 ? S("transmitirContingencia")
                                                              : S("transmitirNFe")));
    }

    // A failing build shows its reason and leaves the note "Em Digitação", its stored XML as it was.
    void construcaoRecusada() {
        // The letter in 01A01-000 keeps the CEP from reading as a number, which is what stops the
        // build.
        const qint64 n = Nota(0, {{S("cep"), S("01A01-000")}});
        const qint64 cliente =
            db_->conn()
                .exec(S("select codigo_cliente from nota1 where numero = :n"), {{S("n"), n}})
                .integer(0, 0)
                .value_or(0);
        auto w = Abre(n);
        test::ScriptedPrompts prompts;
        prompts.expect(
            S("Erro ao Gerar Arquivo: O CEP do cliente %1 não é um número: \"01A01-000\".").arg(cliente));
        Tecla(Qt::Key_F7);
        CONFERE(prompts);
        QCOMPARE(Coluna(n, "status"), S("Em Digitação"));
        QCOMPARE(Coluna(n, "arquivo_gerado"), S("<nulo>"));
        QVERIFY(!w->transmitirNFe);
        QVERIFY(w->isVisible());
        QVERIFY(w->alterar->isEnabled());
    }
};

QTEST_MAIN(TstEmitirNFEGeracao)
#include "tst_emitirnfegeracao.moc"
