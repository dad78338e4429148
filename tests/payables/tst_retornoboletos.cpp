// The return file's settlement over the real database: a paid title settles the open receivables
// of its nosso número on the chosen account's boletos (each of a grouped boleto), interest as what
// was paid over the value; an entry confirmation, a title already received, another account's and
// an unknown one change nothing and the last three are listed; the booking runs serializable with
// `receber` locked.

#include "payables/CicloBoleto.h"
#include "payables/RetornoBoletos.h"
#include "tests/support/Registros.h"
#include "tests/support/RetornoBoletoTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

// Checks how `BaixaRetorno` settles receivables from a bank's return file, by writing such a file
// and reading it back. A test inserts receivables, binds them to boletos to obtain their nosso
// números, and hands `baixa` the titles the bank would report. `baixa` generates the file, parses
// it and books the result on `conta`, and the test then compares rows or a snapshot of `receber`.
// Boletos must exist before `baixa` runs, since their numbers are what the file carries.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

class TstRetornoBoletos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Owned by `tdb`; replaced in `init` for each test and not usable after `cleanup`.
    db::Connection* c = nullptr;
    qint64 conta = 0, outraConta = 0, ana = 0, bia = 0;

    // An open receivable. The document number defaults to 77 for all callers here, so it cannot
    // tell two receivables apart and a match by document would settle the wrong one.
    qint64 receber(qint64 cliente, const char* valor, qint64 documento = 77) {
        return test::InsereLinha(*c, S("receber"),
                                 {{S("codigo_cliente"), cliente},
                                  {S("emissao"), QDate(2026, 12, 1)},
                                  {S("vencimento"), QDate(2027, 1, 10)},
                                  {S("documento"), documento},
                                  {S("abc"), S("1/1")},
                                  {S("valor"), S(valor)},
                                  {S("recebido"), S("N")}},
                                 S("lancamento"));
    }
    // A boleto of `codigoConta` over the receivables; their nosso números.
    std::vector<qint64> boleto(qint64 codigoConta, const std::vector<qint64>& r, bool agrupado = false) {
        // The boleto is created in a transaction of its own, committed before returning, so the
        // booking starts from stored rows with no transaction left open. For a grouped boleto the
        // tests use the first number returned.
        TNovoBoleto b;
        b.configuracao.codigoConta = codigoConta;
        b.configuracao.carteira = S("17");
        b.receber = r;
        b.agrupado = agrupado;
        b.vencimento = QDate(2027, 1, 10);
        b.emissao = QDate(2026, 12, 1);
        db::Transaction tr(*c);
        const TBoletoCriado criado =
            CriaBoleto(*c, b, {S("CENTRO"), S(""), S("RUA A, 1"), S(""), S("13015000")});
        tr.commit();
        return criado.nossosNumeros;
    }
    // The default occurrence is the one that settles a title; `02` is passed for an entry
    // confirmation.
    static test::TituloGerado titulo(qint64 nossoNumero, const char* pago, const char* ocorrencia = "06") {
        return test::TituloPago(nossoNumero, pago, ocorrencia);
    }
    // Goes through the real file format rather than handing titles straight to the booking. The
    // file is always written and read as `conta`, even when a title carries another account's
    // number. `p` is passed on to the booking as its progress callback.
    TBaixaRetorno baixa(const std::vector<test::TituloGerado>& titulos,
                        const std::function<void(int)>& p = {}) {
        const boleto::Componente comp = ComponenteRetorno(*c, conta, 1);
        const boleto::Retorno r = boleto::LeRetornoCnab400(
            comp.TipoCobranca, comp.Cedente,
            test::GeraRetorno(comp.TipoCobranca, comp.Cedente, titulos, QDate(2027, 1, 13)));
        return BaixaRetorno(*c, conta, r.titulos, p);
    }
    // Gives `recebido|valor_recebido|juros|data_recebimento` for one receivable. Nulls come out
    // empty, so an untouched one reads `N|||`.
    QString linha(qint64 lancamento) {
        return test::LinhasConsulta(*c,
                                    S("SELECT recebido, valor_recebido, juros, data_recebimento FROM receber "
                                      "WHERE lancamento = :l"),
                                    {{S("l"), lancamento}})
            .join(u'\n');
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The second account differs in account number and agreement code, so its boletos can
        // stand for titles that do not belong to `conta`.
        conta = test::InsereContaBoleto(*c);
        outraConta =
            test::InsereContaBoleto(*c, S("BANCO DO BRASIL"), 5000,
                                    {{S("n_conta"), S("55555")}, {S("codigo_convenio"), S("7654321")}});
        ana = test::InsereLinha(*c, S("clientes"), {{S("nome"), S("ANA")}}, S("codigo"));
        bia = test::InsereLinha(*c, S("clientes"), {{S("nome"), S("BIA")}}, S("codigo"));
    }
    void cleanup() { tdb.reset(); }

    void pagoAMaisEConfirmacaoDeEntrada() {
        const qint64 pago = receber(ana, "100.00");
        const qint64 entrada = receber(ana, "80.00");
        // Bia's receivable carries the same document number: the match is by nosso número.
        const qint64 mesmoDocumento = receber(bia, "100.00");
        const auto nn = boleto(conta, {pago});
        const auto nnEntrada = boleto(conta, {entrada});
        boleto(conta, {mesmoDocumento});
        // A snapshot of the whole table catches a change to any row or column, not just those that
        // `linha` reads.
        const QString antes = test::RetratoTabelas(*c, {S("receber")});
        // A confirmation is neither settled nor reported as a problem: the title count stays 0 and
        // the list empty.
        const TBaixaRetorno b = baixa({titulo(nnEntrada[0], "0.00", "02")});
        QCOMPARE(b.titulos, 0);
        QVERIFY(b.naoBaixados.empty());
        QCOMPARE(test::RetratoTabelas(*c, {S("receber")}), antes);

        const TBaixaRetorno b2 = baixa({titulo(nn[0], "102.50")});
        QCOMPARE(b2.titulos, 1);
        QCOMPARE(b2.receber, 1);
        // 102.50 paid on 100.00 stores the full amount and 2.50 as interest. The date is the
        // title's 2027-01-12, not the 2027-01-13 given when the file is generated.
        QCOMPARE(linha(pago), S("S|102.50|2.50|2027-01-12"));
        QCOMPARE(linha(entrada), S("N|||"));
        QCOMPARE(linha(mesmoDocumento), S("N|||"));
    }

    // A short payment still settles the receivable: 97.00 on 100.00 leaves interest of -3.00.
    void pagoAMenos() {
        const qint64 r = receber(ana, "100.00");
        baixa({titulo(boleto(conta, {r})[0], "97.00")});
        QCOMPARE(linha(r), S("S|97.00|-3.00|2027-01-12"));
    }

    // Each of a grouped boleto's receivables for its own value, the difference on the first.
    void agrupado() {
        const std::vector<qint64> r = {receber(ana, "50.00"), receber(ana, "30.00"), receber(ana, "20.00")};
        const auto nn = boleto(conta, r, true);
        // The values add up to 100.00, so the 1.10 over goes to the first receivable, which gets
        // 51.10. The counts differ because one title settles three rows.
        const TBaixaRetorno b = baixa({titulo(nn[0], "101.10")});
        QCOMPARE(b.titulos, 1);
        QCOMPARE(b.receber, 3);
        QCOMPARE(linha(r[0]), S("S|51.10|1.10|2027-01-12"));
        QCOMPARE(linha(r[1]), S("S|30.00|0.00|2027-01-12"));
        QCOMPARE(linha(r[2]), S("S|20.00|0.00|2027-01-12"));
    }

    // Four titles that must not be booked, each for its own cause, sent in one file so that the
    // order of the list is checked too.
    void naoBaixadosListados() {
        const qint64 recebida = receber(ana, "100.00");
        const auto nnRecebida = boleto(conta, {recebida});
        // Marks the receivable as received behind the booking's back, after its boleto gave it a
        // nosso número.
        c->exec(S("UPDATE receber SET recebido = 'S', valor_recebido = 100, data_recebimento = '2027-01-05' "
                  "WHERE "
                  "lancamento = :l"),
                {{S("l"), recebida}});
        // An open receivable of the other account's, whose number the file carries.
        const qint64 daOutra = receber(bia, "100.00");
        const auto nnOutra = boleto(outraConta, {daOutra});
        const qint64 paga = receber(ana, "100.00");
        const auto nnPaga = boleto(conta, {paga});
        test::TituloGerado outraAgencia = titulo(nnPaga[0], "100.00");
        // The nosso número belongs to an open receivable of `conta`, but the branch in the title
        // does not match, which alone is enough to refuse it.
        outraAgencia.agencia = S("9999");
        const QString antes = test::RetratoTabelas(*c, {S("receber")});
        const TBaixaRetorno b = baixa({titulo(nnRecebida[0], "100.00"), titulo(nnOutra[0], "100.00"),
                                       titulo(999999, "10.00"), outraAgencia});
        QCOMPARE(b.titulos, 0);
        QCOMPARE(test::RetratoTabelas(*c, {S("receber")}), antes);
        QCOMPARE(b.naoBaixados.size(), std::size_t(4));
        QCOMPARE(b.naoBaixados[0].motivo, TMotivoNaoBaixado::JaRecebido);
        // The other account's receivable exists and is open, yet the search stays within the
        // chosen account, so it is reported like the unknown 999999.
        QCOMPARE(b.naoBaixados[1].motivo, TMotivoNaoBaixado::NaoEncontrado);
        QCOMPARE(b.naoBaixados[2].motivo, TMotivoNaoBaixado::NaoEncontrado);
        QCOMPARE(b.naoBaixados[3].motivo, TMotivoNaoBaixado::OutraConta);
        const QStringList texto = TextoNaoBaixados(b).split(u'\n');
        QCOMPARE(texto.size(), 4);
        QVERIFY2(
            texto[0].startsWith(S("Linha 2, nosso número 12345670000001001, documento 77, valor pago 100,00: "
                                  "já recebido")),
            qPrintable(texto[0]));
        QVERIFY2(texto[2].endsWith(S("não encontrado nas contas á receber")), qPrintable(texto[2]));
        QVERIFY2(texto[3].endsWith(S("de outra conta")), qPrintable(texto[3]));
    }

    // The queries run inside the progress callback on the booking's own connection, so they see
    // its transaction and its locks while it is still open. One title gives one call, hence
    // exactly one pair of values.
    void serializavelComReceberTravado() {
        const qint64 r = receber(ana, "100.00");
        const auto nn = boleto(conta, {r});
        QStringList visto;
        baixa({titulo(nn[0], "100.00")}, [&](int) {
            visto << c->exec(S("SHOW transaction_isolation")).text(0, 0)
                  << c->exec(S("SELECT mode FROM pg_locks WHERE pid = pg_backend_pid() AND relation = "
                               "'receber'::regclass AND mode = 'AccessExclusiveLock'"))
                         .text(0, 0);
        });
        QCOMPARE(visto, (QStringList{S("serializable"), S("AccessExclusiveLock")}));
    }

    // Compares the full definition, so a missing index, another column or a unique one fails. It
    // cannot be unique, as the receivables of a grouped boleto share a number.
    void indiceNossoNumero() {
        QCOMPARE(test::LinhasConsulta(
                     *c, S("SELECT indexdef FROM pg_indexes WHERE indexname = 'receber_nosso_numero'"))
                     .join(QString()),
                 S("CREATE INDEX receber_nosso_numero ON public.receber USING btree (nosso_numero)"));
    }

    // The refusal comes when the component is set up, before a file is read, and its message must
    // name the bank.
    void bancoSemLeituraDeRetorno() {
        const qint64 santander = test::InsereContaBoleto(*c, S("Santander"));
        try {
            ComponenteRetorno(*c, santander, 1);
            QFAIL("configured");
        } catch (const Failure& e) {
            QVERIFY2(e.message().contains(S("Santander")), qPrintable(e.message()));
        }
    }
};

// Starts a core application without a GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TstRetornoBoletos)
#include "tst_retornoboletos.moc"
