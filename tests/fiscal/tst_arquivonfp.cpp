// The state consumer-receipt programme file, byte for byte: the three options over one period of
// every store's NF-e, the header's dates by option and an empty period, the house number taken
// from the address's digits, the decimal forms, a note without items, accented names in UTF-8
// after the byte-order mark, the notes left out, items without an ICMS situation written "041"
// and left as stored, two stores' notes of one number each with its own items, and a run that
// fails half way leaving no file.

#include "fiscal/ArquivoNFP.h"
#include "tests/support/ArquivosTextoFiscaisTeste.h"
#include "tests/support/Golden.h"
#include "tests/support/NotasFiscaisTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace textofiscal;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QString kAutorizada = S("Autorizado o uso da NF-e");
} // namespace

class TstArquivoNFP : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<QTemporaryDir> pasta_;
    db::Connection& c() { return db_->conn(); }

    TOpcoesNFP Opcoes(TOpcaoNFP opcao) {
        TOpcoesNFP o;
        o.opcao = opcao;
        o.dataIni = QDate(2026, 11, 1);
        o.dataFim = QDate(2026, 11, 30);
        o.pasta = PastaComSeparador(pasta_->path());
        o.cnpjEmpresa = S("01.234.567/0001-95");
        return o;
    }
    static QVariantMap Item(const char* codigo, const char* nome, const char* qtd, const char* un,
                            const char* total, const QVariant& cst, const char* icms = "18",
                            const char* cfop = "5102") {
        return test::Colunas({{"codigo_produto", QString::fromUtf8(codigo)},
                              {"nome_produto", QString::fromUtf8(nome)},
                              {"un", QStringLiteral("UN")},
                              {"qtd", QString::fromUtf8(qtd)},
                              {"valor_un", QString::fromUtf8(un)},
                              {"valor_total", QString::fromUtf8(total)},
                              {"cst_icms", cst},
                              {"icms", QString::fromUtf8(icms)},
                              {"cfop", QString::fromUtf8(cfop)}});
    }
    QVariantMap Nota(const QDate& emissao, qint64 cliente, const QString& status) {
        return test::Colunas({{"emissao", emissao},
                              {"natureza", S("VENDA")},
                              {"codigo_cliente", cliente},
                              {"status", status},
                              {"codigo_transportadora", 1},
                              {"base_icms", S("44.50")},
                              {"valor_icms", S("8.01")},
                              {"base_subs", S("0")},
                              {"icms_subs", S("0")},
                              {"valor_frete", S("5")},
                              {"valor_seguro", S("0")},
                              {"desconto", S("1.255")},
                              {"valor_ipi", S("0")},
                              {"valor_despesas", S("0")},
                              {"valor_nota", S("48.25")},
                              {"inf_adicionais", S("  VOLTE SEMPRE  ")}});
    }

    void Periodo() {
        for (int t : {1, 2})
            test::InsereLinha(c(), S("transportadoras"),
                              test::Colunas({{"codigo", t}, {"nome", S("TRANSPORTADORA %1").arg(t)}}));
        const qint64 maria = test::ClienteArquivoTexto(c());
        const qint64 joao = test::ClienteArquivoTexto(c(), {{S("nome"), S("JOÃO DA CONCEIÇÃO")},
                                                            {S("cpf"), S("123.456.789-00")},
                                                            {S("endereco"), S("AVENIDA BRASIL")},
                                                            {S("bairro"), QString()}});
        const qint64 propria = test::ClienteArquivoTexto(
            c(), {{S("nome"), S("A PROPRIA")}, {S("pessoa"), S("J")}, {S("cnpj"), S("01234567000195")}});
        const qint64 semEstado =
            test::ClienteArquivoTexto(c(), {{S("nome"), S("SEM ESTADO")}, {S("nome_estado"), QString()}});
        const qint64 empresa = test::ClienteArquivoTexto(c(), {{S("nome"), S("MERCADO | BOM\nPRECO")},
                                                               {S("pessoa"), S("J")},
                                                               {S("cnpj"), S("11.222.333/0001-81")},
                                                               {S("endereco"), QString()},
                                                               {S("nome_cidade"), QString()}});
        // 101: three items, one with a blank and one with no ICMS situation, a carrier of code 2.
        QVariantMap n101 = Nota(QDate(2026, 11, 3), maria, kAutorizada);
        n101.insert(S("codigo_transportadora"), 2);
        test::InsereNotaFiscal(c(), 101, 1, n101,
                               {Item("7", "ARROZ 5KG", "3", "12.5", "37.5", S("000")),
                                Item("8", "FEIJÃO", "1.2346", "0.123456", "7", QVariant()),
                                Item("9", "SAL", "2", "0.5", "1.005", S(" "), "0", "5405")});
        // 102: no items, an accented name, an address without digits, no district.
        test::InsereNotaFiscal(c(), 102, 1, Nota(QDate(2026, 11, 5), joao, kAutorizada));
        // 103 and 104: left out (the company's own CNPJ, no state).
        test::InsereNotaFiscal(c(), 103, 1, Nota(QDate(2026, 11, 6), propria, kAutorizada),
                               {Item("7", "ARROZ 5KG", "1", "12.5", "12.5", S("000"))});
        test::InsereNotaFiscal(c(), 104, 1, Nota(QDate(2026, 11, 7), semEstado, kAutorizada));
        // 105: cancelled.
        test::InsereNotaFiscal(c(), 105, 1, Nota(QDate(2026, 11, 10), empresa, S("NFe - Cancelada")),
                               {Item("7", "ARROZ 5KG", "1", "12.5", "12.5", S("000"))});
        // 106: refused; 107: authorised after the period; 201: another store's.
        test::InsereNotaFiscal(c(), 106, 1, Nota(QDate(2026, 11, 2), maria, S("Rejeicao: Duplicidade")));
        test::InsereNotaFiscal(c(), 107, 1, Nota(QDate(2026, 12, 1), maria, kAutorizada));
        test::InsereNotaFiscal(c(), 201, 2, Nota(QDate(2026, 11, 20), empresa, kAutorizada),
                               {Item("5", "CAFE 500G", "1", "15.9", "15.9", S("060"), "0", "5405")});
    }

private Q_SLOTS:
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pasta_ = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        db_.reset();
        pasta_.reset();
    }

    void opcoes_data() {
        QTest::addColumn<int>("opcao");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("escritas");
        QTest::newRow("incluidas") << int(TOpcaoNFP::Incluidas) << S("ArquivoNFP_20261101_20261130INC.txt")
                                   << 3;
        QTest::newRow("alteradas") << int(TOpcaoNFP::Alteradas) << S("ArquivoNFP_20261101_20261130ALT.txt")
                                   << 3;
        QTest::newRow("excluidas") << int(TOpcaoNFP::Excluidas) << S("ArquivoNFP_20261101_20261130CANC.txt")
                                   << 1;
    }
    void opcoes() {
        QFETCH(int, opcao);
        QFETCH(QString, nome);
        QFETCH(int, escritas);
        Periodo();
        int passos = 0, total = 0;
        TProgressoArquivo p;
        p.inicio = [&](int t) { total = t; };
        p.avanca = [&] { ++passos; };
        const TResultadoNFP r = GeraArquivoNFP(c(), Opcoes(TOpcaoNFP(opcao)), p);
        QCOMPARE(r.arquivo, QDir::toNativeSeparators(pasta_->filePath(nome)));
        QCOMPARE(r.notasEscritas, escritas);
        QCOMPARE(passos, total);
        TULVAR_COMPARE_GOLDEN(test::BytesArquivo(r.arquivo),
                              S("nfp_") + QString::fromLatin1(QTest::currentDataTag()) + S(".txt"));
        // The items without a situation are written "041" and stay as they were stored.
        QCOMPARE(
            test::LinhasConsulta(
                c(), S("select pk, coalesce(cst_icms, '<nulo>') from nota2 where numero = 101 order by pk")),
            (QStringList{S("1|000"), S("2|<nulo>"), S("3| ")}));
    }

    void problemas() {
        Periodo();
        const TResultadoNFP r = GeraArquivoNFP(c(), Opcoes(TOpcaoNFP::Incluidas));
        QCOMPARE(r.problemas.texto,
                 S("Nota sem bairro do destinatario, nota nº: 102\r"
                   "Nota Contendo Cnpj igual do destinatinatario e do emitente, nota nº: 103\r"
                   "Nota sem estado, nota nº: 104\r"
                   "Nota sem endereço do destinatario, nota nº: 201\r"
                   "Nota sem cidade do destinatario, nota nº: 201\r"));
        QCOMPARE(r.problemas.documentosInvalidos, QStringList{S("JOÃO DA CONCEIÇÃO  123.456.789-00")});
    }

    // Two stores number their notes apart: each store's note 301 carries its own items, and its
    // record 40 sums them alone.
    void mesmoNumeroEmDuasLojas() {
        test::InsereLinha(c(), S("transportadoras"), test::Colunas({{"codigo", 1}, {"nome", S("PROPRIA")}}));
        const qint64 maria = test::ClienteArquivoTexto(c());
        test::InsereNotaFiscal(c(), 301, 2, Nota(QDate(2026, 11, 4), maria, kAutorizada),
                               {Item("5", "CAFE 500G", "1", "15.9", "15.9", S("060"), "0", "5405")});
        test::InsereNotaFiscal(c(), 301, 1, Nota(QDate(2026, 11, 4), maria, kAutorizada),
                               {Item("7", "ARROZ 5KG", "3", "12.5", "37.5", S("000")),
                                Item("8", "SAL", "2", "0.5", "1", S("000"))});
        const TResultadoNFP r = GeraArquivoNFP(c(), Opcoes(TOpcaoNFP::Incluidas));
        QCOMPARE(r.notasEscritas, 2);
        QStringList itens; // each record 30's product and record 40's item sum, in file order
        for (const QByteArray& linha : test::BytesArquivo(r.arquivo).split('\n')) {
            const QStringList f = QString::fromUtf8(linha).split(u'|');
            if (f.first() == QLatin1String("30"))
                itens << f.value(1) + u' ' + f.value(2);
            else if (f.first() == QLatin1String("40"))
                itens << S("soma ") + f.value(5);
        }
        QCOMPARE(itens, (QStringList{S("7 ARROZ 5KG"), S("8 SAL"), S("soma 38,50"), S("5 CAFE 500G"),
                                     S("soma 15,90")}));
    }

    // A period without notes: the byte-order mark, the header with the readers' day zero, and a
    // trailer of zeros.
    void periodoVazio_data() {
        QTest::addColumn<int>("opcao");
        QTest::newRow("incluidas") << int(TOpcaoNFP::Incluidas);
        QTest::newRow("excluidas") << int(TOpcaoNFP::Excluidas);
    }
    void periodoVazio() {
        QFETCH(int, opcao);
        const TResultadoNFP r = GeraArquivoNFP(c(), Opcoes(TOpcaoNFP(opcao)));
        QCOMPARE(test::BytesArquivo(r.arquivo), QByteArray("\xEF\xBB\xBF"
                                                           "10|1,00|01234567000195|30/12/1899|30/12/1899\r\n"
                                                           "90|00000|00000|00000|00000|00000\r\n"));
    }

    // A failure half way leaves no file at all, nor its temporary one; a company CNPJ that is not
    // 14 digits stops before anything is written.
    void falhas() {
        Periodo();
        TProgressoArquivo p;
        int passos = 0;
        p.avanca = [&] {
            if (++passos == 2)
                throw Failure(S("Conexão perdida"));
        };
        QVERIFY_THROWS_EXCEPTION(Failure, GeraArquivoNFP(c(), Opcoes(TOpcaoNFP::Incluidas), p));
        QCOMPARE(QDir(pasta_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        TOpcoesNFP o = Opcoes(TOpcaoNFP::Incluidas);
        o.cnpjEmpresa = S(" ");
        try {
            GeraArquivoNFP(c(), o);
            QFAIL("gerado sem o CNPJ da empresa");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), S("CNPJ da empresa inválido nos Parâmetros"));
        }
        QCOMPARE(QDir(pasta_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstArquivoNFP)
#include "tst_arquivonfp.moc"
