// The taxes and totals of a stored NF-e over the real database: the profile step on one line, the
// recomputation's header totals as the sums of the line rule by regime (020, 090, substitution,
// IPI by unit, services), what it writes and what it leaves alone, and a failure on one line that
// keeps everything as it was.

#include "nfe/ImpostosNFe.h"
#include "nfe/RegistroNFe.h"
#include "tests/support/CasosRegraLinhaNFe.h"
#include "tests/support/ConstrutoresFiscais.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

namespace {
// Literals are read as UTF-8 so that accented text such as "REDUÇÃO" in the profile descriptions
// reaches the database unchanged.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// The amount is parsed from text, not from a double, so "55.00" goes into the database as an exact
// decimal.
QVariant D(const char* t) {
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(t)));
}
// The order here is the order of the fields in every expected string of totais_data, so moving a
// column means rewriting those strings.
const QStringList kTotais{S("base_icms"),      S("valor_icms"), S("base_subs"), S("icms_subs"),
                          S("base_ipi"),       S("valor_ipi"),  S("base_iss"),  S("valor_produtos"),
                          S("valor_servicos"), S("valor_nota")};
} // namespace

// Each test starts from a new database holding product 1 and one note whose value columns are
// zero. The tests add lines to that note, call the profile step or the recomputation, and read the
// stored columns back as text joined by bars.
class TstImpostosNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // The note's numero, set by init and used as the key by the helpers and by the lines of every
    // test.
    qint64 nota_ = 0;

    db::Connection& c() { return db_->conn(); }
    // Each column is cast to text on the server, so the comparison also covers the stored scale: a
    // total kept as 100.00 must read "100.00". If the note had no row, value(0) would give an
    // empty string and the comparison would fail without a crash.
    QString Totais() {
        QStringList cols;
        for (const QString& k : kTotais)
            cols << k + S("::text");
        return test::LinhasConsulta(c(), S("select ") + cols.join(u',') + S(" from nota1 where numero = :n"),
                                    {{S("n"), nota_}})
            .value(0);
    }
    // The column list is pasted into the SQL as it stands, which lets callers pass casts such as
    // icms::numeric(6,2). It must therefore stay a literal of the test; the key is bound as a
    // parameter.
    QString Linha(qint64 pk, const char* colunas) {
        return test::LinhasConsulta(c(), S("select ") + S(colunas) + S(" from nota2 where pk = :p"),
                                    {{S("p"), pk}})
            .value(0);
    }
    // The header is loaded from the database on each call, so a second call starts from what the
    // first one stored. A failing QVERIFY here leaves this helper and not the calling test, which
    // carries on but is already marked as failed.
    void Recalcula(nfe::TRegimeNFe regime, int finalidade = 0) {
        nfe::TRegistroNFe r(c(), 1);
        QVERIFY(r.CarregaCabecalho(nota_));
        nfe::AtualizaValores(c(), r, regime, finalidade);
    }

private Q_SLOTS:
    void init() {
        // Qt Test runs init before every test function and every data row, so no row sees the
        // lines of another.
        db_ = std::make_unique<test::TestDatabase>();
        test::InsereProduto(c(), 1, S("CAMISA"));
        test::NotaNFeTeste n;
        // The value columns start at 0, so the zeros and sums in the expected strings do not
        // depend on column defaults.
        for (const QString& k : nfe::ColunasValorNFe())
            n.cabecalho.append({k, D("0")});
        nota_ = test::GravaNotaNFe(c(), n);
    }
    void cleanup() { db_.reset(); }

    // The profile step copies the profile and computes what follows at once: a "000" product line
    // its ICMS, any product line with an IPI rate its IPI; a service line no IPI.
    void passoDoPerfil_data() {
        QTest::addColumn<QString>("p_s");
        QTest::addColumn<QString>("icms");
        QTest::addColumn<QString>("linha");
        // ICMS is 18% of 100.00 and IPI 10% of it. The last two fields are valor_pis and base_pis:
        // the line went in with valor_pis 3.00 and must come out with 0.00, since the step clears
        // the amounts it does not compute.
        QTest::newRow("000") << "P"
                             << "000 - TRIBUTADO INTEGRALMENTE"
                             << "000|18.00|10.00|100.00|18.00|100.00|10.00|0.00|0.00";
        // The rates are copied, but the base of 55.00 the line was inserted with becomes 0.00: for
        // this code the step leaves the ICMS to the later recomputation. The IPI is still worked
        // out at once.
        QTest::newRow("020") << "P"
                             << "020 - COM REDUÇÃO DE BASE DE CÁLCULO"
                             << "020|18.00|10.00|0.00|0.00|100.00|10.00|0.00|0.00";
        // The profile is the same as in the first row and only p_s differs, so the zero amounts
        // come from the line being a service.
        QTest::newRow("service") << "S"
                                 << "000 - TRIBUTADO INTEGRALMENTE"
                                 << "000|18.00|10.00|0.00|0.00|0.00|0.00|0.00|0.00";
    }
    void passoDoPerfil() {
        QFETCH(QString, p_s);
        QFETCH(QString, icms);
        QFETCH(QString, linha);
        // The profile holds the description in the form "000 - text", while the line is expected
        // to get just the leading code in cst_icms.
        test::DadosPerfilFiscal d;
        d.descricaoIcms = icms;
        d.icms = S("18");
        d.ipi = S("10");
        const qint64 perfil = test::CriaPerfilFiscal(c(), 5102, d);
        // valor_pis 3.00 and base_icms 55.00 are stale amounts put there on purpose: without them
        // the test could not tell a column that was cleared from one that was not touched.
        const qint64 pk = nfe::InsereNumerado(c(), S("nota2"), S("pk"), 1,
                                              {{S("numero"), nota_},
                                               {S("p_s"), p_s},
                                               {S("codigo_produto"), 1},
                                               {S("codigo_cfop"), perfil},
                                               {S("valor_total"), D("100.00")},
                                               {S("valor_pis"), D("3.00")},
                                               {S("base_icms"), D("55.00")}});
        nfe::AtualizaImpostos(c(), 1, pk);
        // The rates are cast to two decimals because their columns may keep another scale; the
        // amounts are compared as stored.
        QCOMPARE(Linha(pk,
                       "cst_icms, icms::numeric(6,2), ipi::numeric(6,2), base_icms, valor_icms, base_ipi, "
                       "valor_ipi, valor_pis, base_pis"),
                 linha);
        // codigo_cfop keeps the key of the profile, and the CFOP itself, 5102, arrives in cfop.
        QCOMPARE(Linha(pk, "cfop::int, codigo_cfop"), S("5102|%1").arg(perfil));
    }

    // A line without a profile is left alone by the step.
    void passoSemPerfil() {
        // No codigo_cfop is given, so there is no profile to copy, and the ICMS of 7.00 has to
        // survive the step.
        const qint64 pk = nfe::InsereNumerado(
            c(), S("nota2"), S("pk"), 1,
            {{S("numero"), nota_}, {S("valor_total"), D("100.00")}, {S("valor_icms"), D("7.00")}});
        nfe::AtualizaImpostos(c(), 1, pk);
        QCOMPARE(Linha(pk, "valor_icms"), S("7.00"));
    }

    // The header's totals by regime, from lines of the shared rule table; the order of the lines
    // never matters.
    void totais_data() {
        // The regime goes in as its number: 0 in the simples rows, 1 in the excess row and 2 in
        // the normal ones. A finalidade of 1 marks a complementary note.
        QTest::addColumn<int>("regime");
        QTest::addColumn<int>("finalidade");
        QTest::addColumn<QStringList>("casos");
        QTest::addColumn<QString>("totais");
        // base_icms|valor_icms|base_subs|icms_subs|base_ipi|valor_ipi|base_iss|produtos|servicos|nota
        QTest::newRow("normal 020") << 2 << 0 << QStringList{"normal 020 reduced"}
                                    << "90.00|16.20|0.00|0.00|0.00|0.00|0.00|100.00|0.00|100.00";
        // 12.96 is 18% of 72.00. The substitution of 9.00 is added to the note's value, giving
        // 109.00, while the line's own ICMS is not.
        QTest::newRow("normal 090") << 2 << 0 << QStringList{"normal 090 from the line's base"}
                                    << "72.00|12.96|50.00|9.00|0.00|0.00|0.00|100.00|0.00|109.00";
        QTest::newRow("normal 010 substitution")
            << 2 << 0 << QStringList{"normal 010 substitution"}
            << "100.00|18.00|140.00|25.20|0.00|0.00|0.00|100.00|0.00|125.20";
        // Three lines of 100.00 make the 300.00, and only the 030 line brings a substitution, so
        // the note is 300.00 + 25.20 = 325.20.
        QTest::newRow("normal codes without own ICMS")
            << 2 << 0 << QStringList{"normal 040 none", "normal 060 none", "normal 030 substitution only"}
            << "0.00|0.00|140.00|25.20|0.00|0.00|0.00|300.00|0.00|325.20";
        // The ICMS base is 20.00 although the products add up to 100.00, and 18% of it is 3.60.
        QTest::newRow("complementary") << 2 << 1 << QStringList{"complementary 000"}
                                       << "20.00|3.60|0.00|0.00|0.00|0.00|0.00|100.00|0.00|100.00";
        QTest::newRow("simples 900 then 202")
            << 0 << 0 << QStringList{"simples 900 with rate", "simples 202 substitution as typed"}
            << "90.00|16.20|190.00|34.20|0.00|0.00|0.00|200.00|0.00|234.20";
        // The same two lines in the other order must give the same string; a value carried over
        // from one line into the next would show up here.
        QTest::newRow("simples 202 then 900")
            << 0 << 0 << QStringList{"simples 202 substitution as typed", "simples 900 with rate"}
            << "90.00|16.20|190.00|34.20|0.00|0.00|0.00|200.00|0.00|234.20";
        QTest::newRow("excess") << 1 << 0 << QStringList{"excess 000 none", "excess 900 none"}
                                << "0.00|0.00|0.00|0.00|0.00|0.00|0.00|200.00|0.00|200.00";
        // The header takes 100.00 as IPI base here, while the line itself stores 0.00, as
        // linhasGravadas checks. The 3.50 is added to the note's value.
        QTest::newRow("ipi by unit") << 2 << 0 << QStringList{"ipi 50 by unit"}
                                     << "0.00|0.00|0.00|0.00|100.00|3.50|0.00|100.00|0.00|103.50";
        QTest::newRow("ipi typed on 53") << 2 << 0 << QStringList{"ipi 53 typed value stays on the line only"}
                                         << "0.00|0.00|0.00|0.00|0.00|0.00|0.00|100.00|0.00|100.00";
        // The same case is stored twice. Each service of 100.00 brings 90.00 to base_iss, while
        // valor_servicos and the note's value take the full 200.00.
        QTest::newRow("services only") << 2 << 0 << QStringList{"service", "service"}
                                       << "0.00|0.00|0.00|0.00|0.00|0.00|180.00|0.00|200.00|200.00";
    }
    void totais() {
        QFETCH(int, regime);
        QFETCH(int, finalidade);
        QFETCH(QStringList, casos);
        QFETCH(QString, totais);
        for (const QString& k : casos)
            test::GravaLinhaCasoNFe(c(), 1, nota_, test::CasoRegraLinhaNFePorNome(k.toLatin1().constData()));
        // A line without a product takes no part.
        nfe::InsereNumerado(c(), S("nota2"), S("pk"), 1,
                            {{S("numero"), nota_}, {S("valor_total"), D("50.00")}});
        Recalcula(nfe::TRegimeNFe(regime), finalidade);
        // The line without a product carries 50.00, so counting it by mistake would change both
        // the products and the note's value in every row.
        QCOMPARE(Totais(), totais);
    }

    // The lines keep what the rule gives them: the IPI of their code, the ICMS whose base comes
    // from their value, the computed substitution; what the dialog typed stays.
    void linhasGravadas() {
        const qint64 porUnidade =
            test::GravaLinhaCasoNFe(c(), 1, nota_, test::CasoRegraLinhaNFePorNome("ipi 50 by unit"));
        const qint64 reduzida = test::GravaLinhaCasoNFe(
            c(), 1, nota_, test::CasoRegraLinhaNFePorNome("normal 070 reduced with substitution"));
        const qint64 noventa = test::GravaLinhaCasoNFe(
            c(), 1, nota_, test::CasoRegraLinhaNFePorNome("normal 090 from the line's base"));
        Recalcula(nfe::TRegimeNFe::Normal);
        QCOMPARE(Linha(porUnidade, "base_ipi, valor_ipi"), S("0.00|3.50"));
        // 21.60 is 12% of 180.00 and 45.36 is 18% of 252.00; both pairs are written to the line
        // itself.
        QCOMPARE(Linha(reduzida, "base_icms, valor_icms, base_subs, valor_subs"),
                 S("180.00|21.60|252.00|45.36"));
        // The line keeps its own base of 80.00 and an ICMS of 0.00, although the same case gives
        // the header 72.00 and 12.96 in totais. Only the substitution amount is computed into the
        // line.
        QCOMPARE(Linha(noventa, "base_icms, valor_icms, base_subs, valor_subs"), S("80.00|0.00|50.00|9.00"));
        // Run again over what it wrote, it finds nothing to change and writes nothing.
        const QString antes =
            test::LinhasConsulta(c(), S("select string_agg(xmin::text, ',' order by pk) from nota2"))
                .value(0) +
            test::LinhasConsulta(c(), S("select xmin::text from nota1")).value(0);
        // PostgreSQL gives a row a new xmin on every update, even one that sets the same values.
        // Equal xmin values before and after therefore prove that no update was sent, which
        // comparing the columns could not show.
        Recalcula(nfe::TRegimeNFe::Normal);
        const QString depois =
            test::LinhasConsulta(c(), S("select string_agg(xmin::text, ',' order by pk) from nota2"))
                .value(0) +
            test::LinhasConsulta(c(), S("select xmin::text from nota1")).value(0);
        QCOMPARE(depois, antes);
    }

    // The header's typed amounts enter the subtotals and the note's value.
    void subtotais() {
        test::GravaLinhaCasoNFe(c(), 1, nota_, test::CasoRegraLinhaNFePorNome("normal 010 substitution"));
        // For subtotal1, 1.10 + 2.20 + 3.30 + 4.40 + 5.50 - 6.60 + 0.70 is 10.60, added to 100.00
        // of products and 25.20 of substitution: 135.80. For subtotal2, 1 + 2 + 3 + 4 - 0.50 is
        // 9.50. The note's value is their sum, 145.30.
        c().exec(
            S("update nota1 set despesa_financeira = 1.10, embalagem = 2.20, valor_frete = 3.30, "
              "valor_seguro = 4.40, valor_despesas = 5.50, desconto = 6.60, valor_iss = 0.70, descarga2 = 1, "
              "frete2 = 2, complemento2 = 3, outros2 = 4, desconto2 = 0.50 where numero = :n"),
            {{S("n"), nota_}});
        Recalcula(nfe::TRegimeNFe::Normal);
        QCOMPARE(test::LinhasConsulta(c(), S("select subtotal1, subtotal2, valor_nota from nota1")).value(0),
                 S("135.80|9.50|145.30"));
    }

    // A failure on one line keeps every line and the header as they were, in the database and in
    // the header in memory.
    void falhaNumaLinha() {
        test::GravaLinhaCasoNFe(c(), 1, nota_, test::CasoRegraLinhaNFePorNome("ipi 50 percent"));
        // The refused line lies between two others by key, so there is one on each side whose
        // stored values must also stay as they were.
        const qint64 meio =
            test::GravaLinhaCasoNFe(c(), 1, nota_, test::CasoRegraLinhaNFePorNome("ipi 50 by unit"));
        test::GravaLinhaCasoNFe(c(), 1, nota_, test::CasoRegraLinhaNFePorNome("normal 020 reduced"));
        // A function body takes no bound parameters, so the key is written into its text. The
        // trigger is created after the lines are inserted and fires on updates, so it affects just
        // the recomputation.
        c().exec(S("create function falha_nota2() returns trigger language plpgsql as $$ begin "
                   "if new.pk = %1 then raise exception 'linha recusada'; end if; return new; end $$")
                     .arg(meio));
        c().exec(
            S("create trigger falha before update on nota2 for each row execute function falha_nota2()"));
        const QString antes = test::FotoNotasNFe(c());
        nfe::TRegistroNFe r(c(), 1);
        QVERIFY(r.CarregaCabecalho(nota_));
        // This is a copy, so it still holds the old values if the call changes the header inside
        // r.
        const auto cabecalho = r.Cabecalho();
        bool falhou = false;
        try {
            nfe::AtualizaValores(c(), r, nfe::TRegimeNFe::Normal, 0);
        } catch (const std::exception& e) {
            // Either form of the error will do: the trigger's own text or a Failure that wraps it.
            falhou =
                QString::fromUtf8(e.what()).contains(S("linha recusada")) || dynamic_cast<const Failure*>(&e);
        }
        QVERIFY(falhou);
        QCOMPARE(test::FotoNotasNFe(c()), antes);
        QCOMPARE(r.Cabecalho(), cabecalho);
        // Without the failure the same recomputation stores its totals.
        c().exec(S("drop trigger falha on nota2"));
        // The same r and the same connection are used again, which shows that the failed call left
        // neither a broken transaction nor half-updated totals behind.
        nfe::AtualizaValores(c(), r, nfe::TRegimeNFe::Normal, 0);
        // The 020 line gives the ICMS of 16.20 on 90.00. The two IPI lines give 10.00 + 3.50 =
        // 13.50, so the note is 300.00 + 13.50 = 313.50.
        QCOMPARE(Totais(), S("90.00|16.20|0.00|0.00|200.00|13.50|0.00|300.00|0.00|313.50"));
        // Decimal(31350, 2) is 313.50, the unscaled number and its two decimals. The header in
        // memory must follow the stored one after a successful run.
        QCOMPARE(r.Cabecalho().value(S("valor_nota")).value<Decimal>(), Decimal(31350, 2));
    }
};

// The test runs without a display. The .moc include is needed because a class with Q_OBJECT is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TstImpostosNFe)
#include "tst_impostosnfe.moc"
