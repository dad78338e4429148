// "Atualizar Tabelas do Sistema": the NCM table replaced by the IBPT edition of the issuer's state
// downloaded from a loopback HTTPS server, or by a chosen file; what the reader takes from each row,
// and the cases that change nothing, each with its message or with none.

#include "nfe/TabelaNCM.h"
#include "nfe/uFrmAtualizaNCM.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/ServidorHttpsTeste.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The header names 13 fields and Linha writes 13 values in the same order; change both together.
// nadaMuda shows that a file with another header loads nothing.
const QByteArray kCabecalho =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
    "vigenciafim;chave;versao;fonte\n";

// A row of the layout.
QByteArray Linha(const QByteArray& codigo, const QByteArray& ex, const QByteArray& descricao,
                 const QByteArray& versao = "24.2.B") {
    // The rates are fixed, so tests can compare stored rows with 13.45, 15.45, 18.00 and 0.00. A
    // description holding a semicolon must come with its own quotes, as none are added here.
    return codigo + ';' + ex + ";0;" + descricao + ";13.45;15.45;18.00;0.00;01/01/2026;30/06/2026;A1B2C3;" +
           versao + ";IBPT/empresometro.com.br\n";
}

// The state's file as the server keeps it: one row naming the state.
QByteArray ArquivoDoEstado(const QByteArray& uf) {
    // The state's letters go into the description, so the stored row tells which state's file was
    // loaded.
    return kCabecalho + Linha("22030000", "", "Cervejas de malte " + uf);
}

} // namespace

class TstAtualizaNCM : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    test::CertificadosTeste ca_;
    std::unique_ptr<test::ServidorHttpsTeste> servidor_;
    // The server's handler reads this on each request, so a test changes the answer without
    // building another server. It is atomic so that the handler may read it from a thread other
    // than the test's.
    std::atomic<int> statusServidor_{200};
    std::unique_ptr<test::TestDatabase> db_;
    QTemporaryDir programa_;

    // The whole table as text, one line per row with its columns included, pk among them. Sorting
    // by that text makes two snapshots comparable whatever order the rows are stored in.
    QString Foto() {
        QString f;
        const auto r = db_->conn().exec(S("select t::text from ncm t order by 1"));
        for (int i = 0; i < r.rows(); ++i)
            f += r.text(i, 0) + u'\n';
        return f;
    }
    // Writes the address to download from and the test authority's certificate as the trusted
    // root, without which the loopback server's certificate would not be accepted. Opening with
    // WriteOnly truncates the file, so a second call replaces the address that init wrote.
    void EscreveFiscalIni(const QString& base) {
        QFile ini(QDir(programa_.path()).filePath(S("Fiscal.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write((S("[NCM]\nEndereco=") + base + S("\nRaizesConfiaveis=") + ca_.ca + u'\n').toUtf8());
    }
    // Files go to dir_, apart from the program folder, so a chosen file cannot be mistaken for
    // tabelancm.csv. The path is returned even when the file could not be opened. The same name
    // used again overwrites the earlier content.
    QString Arquivo(const char* nome, const QByteArray& conteudo) {
        const QString p = dir_.filePath(QString::fromUtf8(nome));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(conteudo);
        return p;
    }
    std::unique_ptr<TFrmAtualizaTabelas> Abre(const QString& uf) {
        auto w = std::make_unique<TFrmAtualizaTabelas>(db_->conn());
        w->PastaPrograma = programa_.path();
        w->UFEmitente = [uf] { return uf; };
        w->EscolheArquivo = [](QWidget*, const QString&, const QString&, const QString&) -> QString {
            qWarning("unexpected file dialog");
            return {};
        };
        test::MostraAtiva(*w);
        return w;
    }
    // The file chosen in the dialog (empty: cancelled), with the dialog's title, folder and filter.
    void EscolheLocal(TFrmAtualizaTabelas& w, const QString& arquivo, QStringList* visto = nullptr) {
        QTest::mouseClick(w.SelecionarArquivo, Qt::LeftButton);
        QVERIFY(w.SelecionarArquivo->isChecked());
        w.EscolheArquivo = [arquivo, visto](QWidget*, const QString& t, const QString& p, const QString& f) {
            if (visto)
                *visto = {t, p, f};
            return arquivo;
        };
    }
    // Tests check the table and the form straight after this click, so the update has to finish
    // within it.
    static void Atualiza(TFrmAtualizaTabelas& w) { QTest::mouseClick(w.BtnAtualizaNCM, Qt::LeftButton); }

private Q_SLOTS:
    // Certificates and server are made once and shared by the tests, so the server's list of
    // requests keeps growing from test to test.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ca_ = test::CertificadosTeste::cria(dir_.path());
        servidor_ = std::make_unique<test::ServidorHttpsTeste>(ca_, [this](const test::PedidoHttpTeste& p) {
            test::RespostaHttpTeste r;
            r.status = statusServidor_;
            const QByteArray prefixo = "/Arquivos_Sistemas/NCM/";
            // The two letters after the prefix select the body: /Arquivos_Sistemas/NCM/RJ.csv is
            // answered with the row naming RJ.
            if (r.status == 200 && p.caminho.startsWith(prefixo) && p.caminho.endsWith(".csv"))
                r.corpo = ArquivoDoEstado(p.caminho.mid(prefixo.size(), 2));
            else
                r.status = 404;
            return r;
        });
    }
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        statusServidor_ = 200;
        // One row of an earlier edition lets a test tell a table left alone from one that was
        // emptied.
        db_->conn().exec(
            S("insert into ncm (ncm, ex, descricao, aliq_nac, aliq_imp, paliq_est, paliq_mun, "
              "versao) values ('01012100', 1, 'Edição anterior', 4.20, 6.00, 12.00, 0, '241A')"));
        // programa_ lives as long as the test object, so a file downloaded by one test would still
        // be there for the next. estados also needs it gone, because QFile::copy does not
        // overwrite.
        QFile::remove(QDir(programa_.path()).filePath(S("tabelancm.csv")));
        EscreveFiscalIni(servidor_->base());
    }
    void cleanup() { db_.reset(); }

    void estados_data() {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<bool>("baixa");
        for (const char* uf : {"AC", "AL", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                               "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"})
            QTest::addRow("%s", uf) << S(uf) << true;
        // AP is expected to be left out, and the code must match exactly: blanks and lower-case rj
        // download nothing.
        QTest::newRow("AP") << S("AP") << false;
        QTest::newRow("em branco") << S("  ") << false;
        QTest::newRow("minúsculas") << S("rj") << false;
    }
    // Each listed state downloads its own file and loads it; any other state downloads nothing,
    // shows nothing and leaves the table as it was.
    void estados() {
        QFETCH(QString, uf);
        QFETCH(bool, baixa);
        // A file left by an earlier update never stands in for the state's.
        const QString local = QDir(programa_.path()).filePath(S("tabelancm.csv"));
        // If this leftover were loaded in place of the download, code 99999999 would show up in
        // the snapshot. When nothing is downloaded it must still be gone afterwards.
        Arquivo("velho.csv", kCabecalho + Linha("99999999", "", "Velho"));
        QVERIFY(QFile::copy(dir_.filePath(S("velho.csv")), local));
        const QString antes = Foto();
        // The server is shared between rows, so requests are counted from here and not from zero.
        const qsizetype pedidos = servidor_->pedidos().size();
        auto w = Abre(uf);
        QVERIFY(w->Online->isChecked());
        test::ScriptedPrompts p;
        if (baixa)
            p.expect(S("Tabela Atualizada com Sucesso"));
        Atualiza(*w);
        CONFERE(p);
        if (!baixa) {
            QCOMPARE(servidor_->pedidos().size(), pedidos);
            QCOMPARE(Foto(), antes);
            QVERIFY(!QFile::exists(local));
            return;
        }
        QCOMPARE(servidor_->pedidos().size(), pedidos + 1);
        QCOMPARE(servidor_->pedidos().last().caminho, "/Arquivos_Sistemas/NCM/" + uf.toLatin1() + ".csv");
        // The pk is read back because the test cannot know it. Null columns print as nothing
        // between commas, and version 24.2.B is stored as 242B. Comparing the full snapshot also
        // shows that the earlier edition's row is gone.
        QCOMPARE(Foto(), S("(") + db_->conn().exec(S("select pk from ncm")).text(0, 0) +
                             S(",22030000,,,13.45,15.45,242B,\"Cervejas de malte ") + uf +
                             S("\",18.00,0.00)\n"));
        QVERIFY(QFile::exists(local));
        // One data row gives 1: the header is not counted.
        QCOMPARE(w->ProgressBar1->value(), 1);
        QVERIFY(!w->LblAguarde->isVisible());
        QVERIFY(w->BtnAtualizaNCM->isEnabled());
    }
    // A failed download (the server's error, or an address that is not https) says so and changes
    // nothing; no partial file is left.
    void downloadFalho_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("base");
        QTest::newRow("404") << 404 << QString();
        QTest::newRow("500") << 500 << QString();
        QTest::newRow("http") << 200 << S("http://127.0.0.1:1");
        QTest::newRow("sem endereço") << 200 << S("");
    }
    void downloadFalho() {
        QFETCH(int, status);
        QFETCH(QString, base);
        statusServidor_ = status;
        // A null base keeps the address written by init, so that the failure comes from the
        // server's answer; otherwise the address itself is what fails.
        if (!base.isNull())
            EscreveFiscalIni(base);
        const QString antes = Foto();
        auto w = Abre(S("RJ"));
        test::ScriptedPrompts p;
        p.expect(S("Não Foi Possivel Fazer o download do novo arquivo, tente novamente mais tarde!"));
        Atualiza(*w);
        CONFERE(p);
        QCOMPARE(Foto(), antes);
        QVERIFY(!QFile::exists(QDir(programa_.path()).filePath(S("tabelancm.csv"))));
        QVERIFY(w->BtnAtualizaNCM->isEnabled());
    }
    // The rows of a chosen file as the table keeps them.
    void arquivoLocal() {
        // "Descrição " has 10 characters and 290 more follow, 300 in all. The table keeps 254,
        // counted in characters and not in UTF-8 bytes: the 10 and then 244 of the x.
        const QByteArray longa = QByteArray("Descrição ") + QByteArray(290, 'x');
        // The rows cover an empty exception, one with a leading zero, a quoted description with
        // the separator inside it, a description that is too long, and a code of four digits.
        const QString arquivo =
            Arquivo("tabela.csv", kCabecalho + Linha("01012100", "", "Cavalos", "25.1.A") +
                                      Linha("02011000", "01", "\"Carcaças; meias-carcaças\"", "25.1.A") +
                                      Linha("03021100", "2", longa, "25.1.A") +
                                      Linha("0107", "", "Serviço", "25.1.A"));
        auto w = Abre(S("SP"));
        QStringList visto;
        EscolheLocal(*w, arquivo, &visto);
        test::ScriptedPrompts p;
        p.expect(S("Tabela Atualizada com Sucesso"));
        Atualiza(*w);
        CONFERE(p);
        QCOMPARE(visto, (QStringList{S("Selecione o Arquivo"), programa_.path(),
                                     S("Arquivos De Excel (*.xls;*.xlsx;*.csv)|*.xls;*.xlsx;*.csv")}));
        // Codes are text and sort as such: 01012100, 0107, 02011000, 03021100. The row numbers
        // below follow that order, not the file's.
        const auto r = db_->conn().exec(S(
            "select ncm, ex, descricao, length(descricao), versao, aliq_nac, aliq_imp, paliq_est, paliq_mun "
            "from ncm order by ncm"));
        QCOMPARE(r.rows(), 4);
        QCOMPARE(r.text(0, 0), S("01012100"));
        // The earlier edition had this same code with exception 1, so a null here means the row
        // came from the file.
        QVERIFY(r.isNull(0, 1));
        QCOMPARE(r.text(1, 0), S("0107"));
        QCOMPARE(r.integer(2, 1), 1);
        QCOMPARE(r.text(2, 2), S("Carcaças; meias-carcaças"));
        QCOMPARE(r.integer(3, 1), 2);
        QCOMPARE(r.integer(3, 3), 254);
        QCOMPARE(r.text(3, 2), QString::fromUtf8(longa).left(254));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(r.text(i, 4), S("251A"));
        // Compared as text, which also checks the two decimals and that no rate landed in
        // another's column.
        QCOMPARE(QStringList({r.text(0, 5), r.text(0, 6), r.text(0, 7), r.text(0, 8)}),
                 QStringList({S("13.45"), S("15.45"), S("18.00"), S("0.00")}));
        QCOMPARE(w->ProgressBar1->maximum(), 4);
        QCOMPARE(w->ProgressBar1->value(), 4);
    }
    // What the reader does not take changes nothing and shows nothing.
    void nadaMuda_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<bool>("cancela");
        QTest::newRow("cancelado") << QByteArray() << true;
        // The length is given because the bytes include zeros, where a plain literal would be cut
        // short: 14 bytes and then the 19 of the name make 33.
        QTest::newRow("planilha xlsx")
            << QByteArray("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00[Content_Types].xml", 33) << false;
        QTest::newRow("planilha xls")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x00\x00", 12) << false;
        QTest::newRow("vazio") << QByteArray() << false;
        QTest::newRow("só o cabeçalho errado") << QByteArray("ncm;descricao\n01012100;Cavalos\n") << false;
        // Five fields where the header has 13.
        QTest::newRow("campos a menos") << kCabecalho + "01012100;;0;Cavalos;13.45\n" << false;
        QTest::newRow("taxa não numérica")
            << kCabecalho + Linha("01012100", "", "Cavalos").replace("13.45", "abc") << false;
        QTest::newRow("exceção não numérica") << kCabecalho + Linha("01012100", "A", "Cavalos") << false;
    }
    void nadaMuda() {
        QFETCH(QByteArray, conteudo);
        QFETCH(bool, cancela);
        const QString antes = Foto();
        auto w = Abre(S("SP"));
        EscolheLocal(*w, cancela ? QString() : Arquivo("escolhido.xlsx", conteudo));
        test::ScriptedPrompts p;
        // No message is scripted beforehand: these cases must pass in silence.
        Atualiza(*w);
        CONFERE(p);
        QCOMPARE(Foto(), antes);
    }
    void arquivoGrandeDemais() {
        QByteArray b = kCabecalho;
        // With the header in front, the content exceeds the limit by the header's length. Both
        // ways in are tried, from memory and from a file.
        b += QByteArray(nfe::kLimiteTabelaIBPT, ' ');
        QVERIFY(!nfe::LeTabelaIBPT(b));
        QVERIFY(!nfe::LeArquivoTabelaIBPT(Arquivo("grande.csv", b)));
    }
    // A row the table refuses in the middle of the file: the error shown, and the table exactly as
    // it was before the update.
    void falhaNoMeio() {
        // The 1200 good rows come first so that the failure finds work already done, which must be
        // undone as a whole. The code of 12 digits is the one the column refuses; ten more good
        // rows follow it.
        QByteArray b = kCabecalho;
        for (int i = 0; i < 1200; ++i)
            b += Linha(QByteArray::number(10000000 + i), "", "Linha");
        b += Linha("123456789012", "", "Código longo demais");
        for (int i = 0; i < 10; ++i)
            b += Linha(QByteArray::number(20000000 + i), "", "Depois");
        const QString antes = Foto();
        auto w = Abre(S("SP"));
        EscolheLocal(*w, Arquivo("falha.csv", b));
        test::ScriptedPrompts p;
        // The database's own text follows the prefix with nothing between them, so this match
        // needs a server that reports errors in English.
        p.expectContaining(S("Erro ao Importarvalue too long"));
        Atualiza(*w);
        CONFERE(p);
        QCOMPARE(Foto(), antes);
        QVERIFY(w->BtnAtualizaNCM->isEnabled());
        QVERIFY(!w->LblAguarde->isVisible());
    }
};

QTEST_MAIN(TstAtualizaNCM)
#include "tst_atualizancm.moc"
