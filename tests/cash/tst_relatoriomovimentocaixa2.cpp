// The full cash movement report: the lines its passes merge over a small shop's three days (cash
// with change, card money by its settlement day, card installments and post-dated cheques by their
// due dates, receipts once each), the totals, the page's text, the scratch table gone after a
// failure mid-run and two workstations running it at once, and the screen.

#include "cash/RelatorioMovimentoCaixa2.h"
#include "cash/TotaisCaixa.h"
#include "cash/uFrmRelatorioMovimentoCaixa2.h"
#include "platform/core/Clock.h"
#include "shell/funcoes_sql.h"
#include "tests/cash/ApoioRelatoriosCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::cash;
using test::InsereLinha;
using test::InsereMovimentoCaixa;
using test::InsereVencimento;
using test::InsereVendaCaixa;
using test::TextoPdf;

namespace {

QDate dia(int d) {
    return QDate(2026, 3, d);
}

const Periodo kTresDias{dia(10), dia(12)};

qint64 recebida(db::Connection& c, qint64 documento) {
    return InsereLinha(
        c, QStringLiteral("receber"),
        {{QStringLiteral("documento"), documento}, {QStringLiteral("recebido"), QStringLiteral("S")}},
        QStringLiteral("lancamento"));
}

qint64 vendaRecebida(db::Connection& c, int estacao, const QDate& emissao, const QVariantMap& colunas) {
    const qint64 v = InsereVendaCaixa(c, estacao, emissao, colunas);
    recebida(c, v);
    return v;
}

// A receipt of station 1 by customer 7 with the columns `colunas`, settling the receivables of
// `documentos`.
qint64 recebimentoCom(db::Connection& c, const QDate& data, QVariantMap colunas,
                      const QList<qint64>& documentos) {
    colunas.insert(QStringLiteral("codigo_cliente"), 7);
    if (!colunas.contains(QStringLiteral("nome_cliente")))
        colunas.insert(QStringLiteral("nome_cliente"), QStringLiteral("MARIA DAS DORES"));
    const qint64 m = InsereMovimentoCaixa(c, 1, data, QStringLiteral("R"), colunas);
    for (const qint64 d : documentos)
        InsereLinha(c, QStringLiteral("caimov2"),
                    {{QStringLiteral("lancamento"), m},
                     {QStringLiteral("documento"), d},
                     {QStringLiteral("lanc_receber"), recebida(c, d)}});
    return m;
}

// A live receipt of station 1 settling the receivables of `documentos`.
qint64 recebimento(db::Connection& c, const QDate& data, const char* dinheiro,
                   const QList<qint64>& documentos, const char* estornado = "N") {
    return recebimentoCom(c, data,
                          test::Colunas({{"dinheiro", V(dinheiro)},
                                         {"total", V(dinheiro)},
                                         {"estornado", QString::fromLatin1(estornado)}}),
                          documentos);
}

qint64 vendaPrazo(db::Connection& c) {
    return InsereLinha(c, QStringLiteral("vendas1"),
                       {{QStringLiteral("estacao"), 1},
                        {QStringLiteral("emissao"), dia(2)},
                        {QStringLiteral("tipo"), QStringLiteral("P")},
                        {QStringLiteral("lancado"), QStringLiteral("S")},
                        {QStringLiteral("total"), V("100")}},
                       QStringLiteral("numero"));
}

QVariantMap debito(const char* valor) {
    return test::Colunas({{"cartao", V(valor)},
                          {"total", V(valor)},
                          {"tipo_cartao", QStringLiteral("D")},
                          {"bandeira", QStringLiteral("V")},
                          {"antecipacao", QStringLiteral("N")}});
}

// Station 1: a Visa debit takes 2% and reaches the bank the next day (so the look-back is 1 day).
struct Loja {
    qint64 troco, cartaoVespera, cartaoUltimoDia, parcelada, mista, chequePre, prazo, prazo2, prazo3;
};

Loja loja(db::Connection& c) {
    test::InsereParametrosCartao(
        c, 1,
        {{QStringLiteral("visa_debito_juro"), V("2")}, {QStringLiteral("visa_debito_dias_reembolso"), 1}});
    Loja l;
    l.troco = vendaRecebida(c, 1, dia(10),
                            test::Colunas({{"dinheiro", V("50")}, {"troco", V("10")}, {"total", V("40")}}));
    recebida(c, l.troco); // a second installment of the same sale: the sale still counts once
    l.cartaoVespera = vendaRecebida(c, 1, dia(9), debito("100"));
    l.cartaoUltimoDia = vendaRecebida(c, 1, dia(12), debito("100"));
    l.parcelada = vendaRecebida(c, 1, dia(1),
                                test::Colunas({{"cartao", V("90")},
                                               {"total", V("90")},
                                               {"tipo_cartao", QStringLiteral("C")},
                                               {"tipo_cartao_credito", QStringLiteral("P")},
                                               {"descricao_cartao", QStringLiteral("3")},
                                               {"bandeira", QStringLiteral("V")},
                                               {"antecipacao", QStringLiteral("N")}}));
    InsereVencimento(c, QStringLiteral("vendas4"), l.parcelada, dia(11), V("30"));
    InsereVencimento(c, QStringLiteral("vendas4"), l.parcelada, QDate(2026, 4, 10), V("30"));
    InsereVencimento(c, QStringLiteral("vendas4"), l.parcelada, QDate(2026, 5, 10), V("30"));
    QVariantMap mista = debito("50");
    mista.insert(QStringLiteral("dinheiro"), V("20"));
    mista.insert(QStringLiteral("cheque_bom"), V("10"));
    mista.insert(QStringLiteral("total"), V("80"));
    l.mista = vendaRecebida(c, 1, dia(11), mista);
    l.chequePre = vendaRecebida(c, 1, dia(5), test::Colunas({{"cheque_pre", V("40")}, {"total", V("40")}}));
    InsereVencimento(c, QStringLiteral("vendas5"), l.chequePre, dia(12), V("40"));
    vendaRecebida(c, 2, dia(11), test::Colunas({{"dinheiro", V("70")}, {"total", V("70")}}));

    l.prazo = vendaPrazo(c);
    l.prazo2 = vendaPrazo(c);
    l.prazo3 = vendaPrazo(c);
    recebimento(c, dia(11), "25", {l.prazo});
    // One receipt of two installments of two sales counts once, under the first document.
    recebimento(c, dia(12), "60", {l.prazo3, l.prazo2});
    recebimento(c, dia(11), "99", {l.prazo}, "S");
    InsereMovimentoCaixa(c, 1, dia(11), QStringLiteral("G"),
                         test::Colunas({{"dinheiro", V("15")},
                                        {"total", V("15")},
                                        {"codigo_despesa", 2},
                                        {"nome_despesa", QStringLiteral("ALUGUEL")},
                                        {"historico", QStringLiteral("MARCO")},
                                        {"estornado", QStringLiteral("N")}}));
    InsereMovimentoCaixa(c, 1, dia(10), QStringLiteral("U"),
                         test::Colunas({{"dinheiro", V("30")},
                                        {"total", V("30")},
                                        {"codigo_receita", 3},
                                        {"nome_receita", QStringLiteral("TROCO INICIAL")},
                                        {"estornado", QStringLiteral("N")}}));
    return l;
}

// Each line as "documento descricao total", by document.
QStringList linhas(const db::Result& r) {
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, QStringLiteral("documento")) + u' ' + r.text(i, QStringLiteral("descricao")) + u' ' +
                 r.text(i, QStringLiteral("total"));
    std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) {
        return a.section(u' ', 0, 0).toLongLong() < b.section(u' ', 0, 0).toLongLong();
    });
    return l;
}

QString linha(qint64 documento, const char* descricao, const char* total) {
    return QString::number(documento) + u' ' + QString::fromUtf8(descricao) + u' ' +
           QString::fromLatin1(total);
}

bool tabelaExiste(db::Connection& c, int estacao) {
    return TabelaExiste(QStringLiteral("tmp_relatoriomovimentacaocaixa_%1").arg(estacao), c);
}

} // namespace

class TstRelatorioMovimentoCaixa2 : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db;
    db::Connection& c() { return db->conn(); }

private Q_SLOTS:
    void init() {
        Clock::setFixed(QDateTime(dia(12), QTime(9, 30)));
        db = std::make_unique<test::TestDatabase>();
    }
    void cleanup() {
        db.reset();
        Clock::release();
    }

    void linhasETotais() {
        const Loja l = loja(c());
        MovimentoCaixaCompleto m = ConsultaMovimentoCaixaCompleto(c(), kTresDias, 1, 1, 1);
        // The debit card of the last day reaches the bank after the period: no line; the reversed
        // receipt and the other station's sale never show.
        QCOMPARE(linhas(m.linhas),
                 (QStringList{linha(l.troco, "DINHEIRO", "40.00"), linha(l.cartaoVespera, "CARTÃO", "98.00"),
                              linha(l.parcelada, "CARTÃO", "30.00"),
                              linha(l.mista, "DINHEIRO, CHEQUE BOM, CARTÃO", "79.00"),
                              linha(l.chequePre, "CHEQUE PRE", "40.00"), linha(l.prazo, "DINHEIRO", "25.00"),
                              linha(l.prazo2, "DINHEIRO", "60.00")}));
        QVERIFY(!tabelaExiste(c(), 1));

        // Cash: sales 70 + receipts 85 + the supply 30, less change 10 and the withdrawal 15.
        QCOMPARE(m.totais.decimal(0, QStringLiteral("dinheiro")), D("160"));
        QCOMPARE(m.totais.decimal(0, QStringLiteral("cheque_bom")), D("10"));
        QCOMPARE(m.totais.decimal(0, QStringLiteral("troco")), D("10"));
        QCOMPARE(m.totais.decimal(0, QStringLiteral("sangria")), D("15"));
        QCOMPARE(m.totais.decimal(0, QStringLiteral("suprimento")), D("30"));
        // Card: 98 + 49 credited in the period and the installment of 30 due in it.
        QCOMPARE(m.cartaoTotal, D("177"));
        QCOMPARE(m.chequePre, D("40"));
        QCOMPARE(m.cartao, D("177"));
        QCOMPARE(m.cheque, D("40"));
        QCOMPARE(m.total, D("387"));
        QCOMPARE(test::coluna(m.sangrias, QStringLiteral("nome_despesa")),
                 QStringList{QStringLiteral("ALUGUEL")});
        QCOMPARE(test::coluna(m.suprimentos, QStringLiteral("total")), QStringList{QStringLiteral("30.00")});

        // Both stations: the other station's sale joins the list.
        const MovimentoCaixaCompleto todas = ConsultaMovimentoCaixaCompleto(c(), kTresDias, 1, 2, 1);
        QCOMPARE(todas.linhas.rows(), 8);

        report::Report r = RelatorioMovimentoCaixaCompleto(std::move(m));
        QCOMPARE(r.view(QStringLiteral("Lancamentos"))->rows(), 7);
        r.setParam(QStringLiteral("pEmpresa"), QStringLiteral("LOJA DO BAIRRO LTDA"));
        r.setParam(QStringLiteral("pCabecalho"), S("Relatório De Movimento De Caixa"));
        r.setParam(QStringLiteral("pObs"), ObsPeriodo(kTresDias));
        const QString t = TextoPdf(r);
        for (const QString& x :
             {S("Relatório De Movimento De Caixa"), S("Período De: 10/03/2026 Até: 12/03/2026"),
              S("VENDAS / RECEBIMENTOS"), S("Documento/Os"), S("7 - MARIA DAS DORES"),
              S("DINHEIRO, CHEQUE BOM, CARTÃO"), S("CHEQUE PRE"), S("SANGRIAS"), S("2 - ALUGUEL"), S("MARCO"),
              S("SUPRIMENTOS"), S("3 - TROCO INICIAL"), S("TOTALIZADORES"),
              S("Total Cartão Cai............ 177,00"), S("Total Cheque Pre Cai.... 40,00"),
              S("TOTAL.............. 387,00")})
            QVERIFY2(t.contains(x), qPrintable(x + u'\n' + t));
        // Every heading in its column and inside the rules: "Lançamento" clear of "Codigo/Cliente",
        // "Documento/Os" before the right rule.
        const QStringList defeitos = test::DefeitosPdf(r);
        QVERIFY2(defeitos.isEmpty(), qPrintable(defeitos.join(QStringLiteral(", "))));
    }

    // A store's first day: opened with 200,00; a cash sale of 30,00 paid with 50,00 (change
    // 20,00); a withdrawal of 100,00; an installment of 24,00 received; the sale's item returned
    // with 30,00 refunded in cash. The refund leaves the drawer as the withdrawal does: the report's
    // cash and its total agree with what the closing finds in the drawer, 124,00.
    void diaComDevolucaoConfereComFechamento() {
        const int numero = test::insereCaixa(c(), 1, dia(12), 1, false);
        c().exec(S("update caixa set abertura_dinheiro = 200, abertura_total = 200 where numero = :n"),
                 {{S("n"), numero}});
        const qint64 venda = vendaRecebida(
            c(), 1, dia(12), test::Colunas({{"dinheiro", V("50")}, {"troco", V("20")}, {"total", V("30")}}));
        const auto meio = [](const char* valor) {
            return test::Colunas({{"dinheiro", V(valor)}, {"total", V(valor)}});
        };
        InsereMovimentoCaixa(c(), 1, dia(12), S("G"), meio("100"));
        recebimento(c(), dia(12), "24", {vendaPrazo(c())});
        QVariantMap devolucao = meio("30");
        devolucao.insert(S("numero_venda"), venda);
        InsereMovimentoCaixa(c(), 1, dia(12), S("D"), devolucao);
        const Periodo dia12{dia(12), dia(12)};

        TotalizarCaixa(c(), 1, 1, dia(12), dia(12));
        const db::Result gaveta =
            c().exec(S("select dinheiro, fechamento from caixa where numero = :n"), {{S("n"), numero}});
        QCOMPARE(gaveta.decimal(0, S("fechamento")), D("124"));

        MovimentoCaixaCompleto m = ConsultaMovimentoCaixaCompleto(c(), dia12, 1, 1, 1);
        QCOMPARE(m.totais.decimal(0, S("dinheiro")), gaveta.decimal(0, S("dinheiro")));
        QCOMPARE(m.totais.decimal(0, S("dinheiro")), D("124"));
        QCOMPARE(m.totais.decimal(0, S("sangria")), D("100"));
        QCOMPARE(m.total, D("124"));
        report::Report r = RelatorioMovimentoCaixaCompleto(std::move(m));
        r.setParam(S("pCabecalho"), S("Relatório De Movimento De Caixa"));
        const QString t = TextoPdf(r);
        for (const QString& x : {S("Total Dinheiro............. 124,00"), S("TOTAL.............. 124,00")})
            QVERIFY2(t.contains(x), qPrintable(x + u'\n' + t));
        // The simplified report sums the same way.
        QCOMPARE(ConsultaMovimentoSimplificado(c(), dia12, 1).tabela.decimal(0, S("dinheiro")), D("124"));
    }

    void vencimentosDeCadaDocumento() {
        test::InsereParametrosCartao(c(), 1, {});
        const auto venda = [&](const char* lancado, const char* antecipacao, int estacao = 1) {
            return InsereVendaCaixa(c(), estacao, dia(1),
                                    {{QStringLiteral("lancado"), QString::fromLatin1(lancado)},
                                     {QStringLiteral("antecipacao"), QString::fromLatin1(antecipacao)}});
        };
        const auto movimento = [&](const char* estornado, const char* antecipacao) {
            return InsereMovimentoCaixa(c(), 1, dia(1), QStringLiteral("R"),
                                        {{QStringLiteral("estornado"), QString::fromLatin1(estornado)},
                                         {QStringLiteral("antecipacao"), QString::fromLatin1(antecipacao)}});
        };
        // A card installment and a cheque of the same value both count; the same installment
        // listed twice counts once.
        const qint64 v = venda("S", "N");
        InsereVencimento(c(), QStringLiteral("vendas4"), v, dia(11), V("25"));
        InsereVencimento(c(), QStringLiteral("vendas4"), v, dia(12), V("25"));
        InsereVencimento(c(), QStringLiteral("vendas5"), v, dia(11), V("25"));
        // Anticipated: its card installments were credited already, its cheques still fall due.
        const qint64 antecipada = venda("S", "S");
        InsereVencimento(c(), QStringLiteral("vendas4"), antecipada, dia(11), V("10"));
        InsereVencimento(c(), QStringLiteral("vendas5"), antecipada, dia(11), V("7"));
        // Neither an unbooked sale, another station's sale nor anything due after the period.
        for (const qint64 fora : {venda("N", "N"), venda("S", "N", 2)}) {
            InsereVencimento(c(), QStringLiteral("vendas4"), fora, dia(11), V("1000"));
            InsereVencimento(c(), QStringLiteral("vendas5"), fora, dia(11), V("1000"));
        }
        InsereVencimento(c(), QStringLiteral("vendas5"), v, dia(13), V("1000"));
        // The same for receipts: a live one, an anticipated one and a reversed one.
        const qint64 m = movimento("N", "N");
        InsereVencimento(c(), QStringLiteral("caimov4"), m, dia(10), V("12"));
        InsereVencimento(c(), QStringLiteral("caimov5"), m, dia(10), V("12"));
        const qint64 mAntecipado = movimento("N", "S");
        InsereVencimento(c(), QStringLiteral("caimov4"), mAntecipado, dia(10), V("5"));
        InsereVencimento(c(), QStringLiteral("caimov5"), mAntecipado, dia(10), V("3"));
        const qint64 estornado = movimento("S", "N");
        InsereVencimento(c(), QStringLiteral("caimov4"), estornado, dia(10), V("1000"));
        InsereVencimento(c(), QStringLiteral("caimov5"), estornado, dia(10), V("1000"));

        const ACairMovimento a = ConsultaACairMovimento(c(), kTresDias, 1, 1);
        QCOMPARE(a.cartao, D("37"));
        QCOMPARE(a.cheque, D("47"));
    }

    // A document's line gathers its sources in order: the receipts of the period, then the card
    // installments of older receipts, then their post-dated cheques (and for a sale its card
    // installments, then its cheques). The line keeps the entry and name of the first source that
    // brings it money and the date of the last.
    void linhaJuntaSuasFontesEmOrdem() {
        test::InsereParametrosCartao(c(), 1,
                                     {{QStringLiteral("visa_debito_juro"), V("2")},
                                      {QStringLiteral("visa_debito_dias_reembolso"), 1}});
        const auto parcelado = [](const char* valor, const char* nome) {
            return test::Colunas({{"cartao", V(valor)},
                                  {"total", V(valor)},
                                  {"tipo_cartao", QStringLiteral("C")},
                                  {"tipo_cartao_credito", QStringLiteral("P")},
                                  {"descricao_cartao", QStringLiteral("3")},
                                  {"bandeira", QStringLiteral("V")},
                                  {"antecipacao", QStringLiteral("N")},
                                  {"nome_cliente", QString::fromLatin1(nome)},
                                  {"estornado", QStringLiteral("N")}});
        };
        // A: an older receipt by card in installments, one due in the period, and a receipt of the
        // period in cash.
        const qint64 a = vendaPrazo(c());
        const qint64 antigo = recebimentoCom(c(), dia(1), parcelado("90", "M. DAS DORES"), {a});
        InsereVencimento(c(), QStringLiteral("caimov4"), antigo, dia(11), V("30"));
        InsereVencimento(c(), QStringLiteral("caimov4"), antigo, QDate(2026, 4, 1), V("30"));
        const qint64 novo = recebimento(c(), dia(12), "10", {a});
        // B: two older receipts, one's card installment and the other's post-dated cheque due.
        const qint64 b = vendaPrazo(c());
        const qint64 cartao = recebimentoCom(c(), dia(1), parcelado("60", "MARIA"), {b});
        InsereVencimento(c(), QStringLiteral("caimov4"), cartao, dia(11), V("20"));
        QVariantMap pre =
            test::Colunas({{"cheque_pre", V("15")}, {"total", V("15")}, {"estornado", QStringLiteral("N")}});
        const qint64 cheque = recebimentoCom(c(), dia(3), pre, {b});
        InsereVencimento(c(), QStringLiteral("caimov5"), cheque, dia(12), V("15"));
        // C: a sale before the look-back window, its card installment and its cheque due.
        QVariantMap venda = parcelado("60", "JOSE");
        venda.insert(QStringLiteral("cheque_pre"), V("20"));
        venda.insert(QStringLiteral("total"), V("80"));
        venda.remove(QStringLiteral("estornado"));
        const qint64 v = vendaRecebida(c(), 1, dia(1), venda);
        InsereVencimento(c(), QStringLiteral("vendas4"), v, dia(11), V("20"));
        InsereVencimento(c(), QStringLiteral("vendas5"), v, dia(12), V("20"));
        const qint64 receberVenda =
            c().exec(S("select min(lancamento) from receber where documento = :d"), {{S("d"), v}})
                .integer(0, 0)
                .value();

        const MovimentoCaixaCompleto m = ConsultaMovimentoCaixaCompleto(c(), kTresDias, 1, 1, 1);
        QCOMPARE(linhas(m.linhas),
                 (QStringList{linha(a, "DINHEIRO, CARTÃO", "40.00"), linha(b, "CHEQUE PRE, CARTÃO", "35.00"),
                              linha(v, "CHEQUE PRE, CARTÃO", "40.00")}));
        const auto campo = [&](qint64 documento, const char* coluna) {
            for (int i = 0; i < m.linhas.rows(); ++i)
                if (m.linhas.integer(i, S("documento")) == documento)
                    return m.linhas.text(i, QString::fromLatin1(coluna));
            return QString();
        };
        QCOMPARE(campo(a, "lancamento"), QString::number(novo));
        QCOMPARE(campo(a, "nome_cliente"), S("MARIA DAS DORES"));
        QCOMPARE(campo(a, "data"), dia(1).toString(Qt::ISODate));
        QCOMPARE(campo(b, "lancamento"), QString::number(cartao));
        QCOMPARE(campo(b, "nome_cliente"), S("MARIA"));
        QCOMPARE(campo(b, "data"), dia(3).toString(Qt::ISODate));
        QCOMPARE(campo(v, "lancamento"), QString::number(receberVenda));
        QCOMPARE(campo(v, "data"), dia(1).toString(Qt::ISODate));
        // Ordered by entry: the sale's by its receivable, the receipts' by their own.
        QStringList ordem;
        for (int i = 0; i < m.linhas.rows(); ++i)
            ordem << m.linhas.text(i, S("lancamento"));
        QStringList esperada{QString::number(novo), QString::number(cartao), QString::number(receberVenda)};
        std::sort(esperada.begin(), esperada.end(),
                  [](const QString& x, const QString& y) { return x.toLongLong() < y.toLongLong(); });
        QCOMPARE(ordem, esperada);
        // What falls due: the three card installments and the two cheques.
        QCOMPARE(m.cartaoTotal, D("70"));
        QCOMPARE(m.chequePre, D("35"));
        QCOMPARE(m.total, D("115"));
    }

    // An installment row left without a sale or receipt takes nothing from the card money of the
    // others: each sale and receipt looks its own installments up.
    void parcelaSemDonoNaoTiraCartaoDosOutros() {
        const Loja l = loja(c());
        for (const char* tabela : {"vendas4", "caimov4"})
            InsereLinha(c(), QString::fromLatin1(tabela),
                        {{QString::fromLatin1(tabela[0] == 'v' ? "numero" : "lancamento"), QVariant()},
                         {QStringLiteral("vencimento"), dia(20)},
                         {QStringLiteral("valor"), V("5")}});
        const QStringList l2 = linhas(ConsultaMovimentoCaixaCompleto(c(), kTresDias, 1, 1, 1).linhas);
        QVERIFY2(l2.contains(linha(l.cartaoVespera, "CARTÃO", "98.00")), qPrintable(l2.join(u'\n')));
        QVERIFY2(l2.contains(linha(l.mista, "DINHEIRO, CHEQUE BOM, CARTÃO", "79.00")),
                 qPrintable(l2.join(u'\n')));
    }

    void periodoVazio() {
        loja(c());
        const Periodo vazio{QDate(2025, 1, 1), QDate(2025, 1, 31)};
        MovimentoCaixaCompleto m = ConsultaMovimentoCaixaCompleto(c(), vazio, 1, 1, 1);
        QCOMPARE(m.linhas.rows(), 0);
        for (const char* col : {"dinheiro", "cheque_bom", "ticket", "outros", "troco", "juros", "sangria"})
            QVERIFY2(m.totais.decimal(0, QLatin1String(col)) == D("0"), col);
        QCOMPARE(m.total, D("0"));
    }

    void tabelaDaEstacao() {
        loja(c());
        // A failure mid-run leaves no scratch table behind.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ConsultaMovimentoCaixaCompleto(c(), kTresDias, 1, 1, 4, [](int passe) {
                                     if (passe == 3)
                                         throw std::runtime_error("falha no meio");
                                 }));
        QVERIFY(!tabelaExiste(c(), 4));
        // Another workstation running the report while this one is filling its table meets nothing of it.
        int outras = -1;
        const MovimentoCaixaCompleto m =
            ConsultaMovimentoCaixaCompleto(c(), kTresDias, 1, 1, 4, [&](int passe) {
                if (passe != 2)
                    return;
                QVERIFY(tabelaExiste(c(), 4));
                outras = ConsultaMovimentoCaixaCompleto(c(), kTresDias, 1, 1, 5).linhas.rows();
                QVERIFY(!tabelaExiste(c(), 5));
            });
        QCOMPARE(outras, 7);
        QCOMPARE(m.linhas.rows(), 7);
        QVERIFY(!tabelaExiste(c(), 4));
    }

    void tela() {
        for (int e : {1, 2})
            InsereLinha(c(), QStringLiteral("parametros_nota"), {{QStringLiteral("estacao"), e}});
        for (int e : {1, 2, 5})
            test::insereCaixa(c(), e, dia(12), 1, false);
        vendaRecebida(c(), 5, dia(12), test::Colunas({{"dinheiro", V("70")}, {"total", V("70")}}));
        TFrmRelatorioMovimentoCaixa2 f(nullptr, &c(), 3);
        QList<QHash<QString, QString>> execucoes;
        f.NomeEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");
        f.Executa = [&](report::Report& r) {
            QCOMPARE(f.Confirmar->text(), QStringLiteral("Gerando..."));
            QVERIFY(!f.Confirmar->isEnabled());
            execucoes << r.params();
        };
        f.show();
        QCOMPARE(f.windowTitle(), S("Relatório De Movimento De Caixa"));
        QCOMPARE(f.de->text(), QStringLiteral("12/03/2026"));
        QCOMPARE(f.caixa->count(), 3);
        QCOMPARE(f.caixa->itemText(0), QStringLiteral("TODOS"));
        // "TODOS" with sessions of stations 1, 2 and 5 reports stations 1 to 5.
        f.Confirmar->click();
        f.caixa->setCurrentIndex(1);
        f.Confirmar->click();
        QCOMPARE(execucoes.size(), 2);
        QCOMPARE(execucoes[0].value(QStringLiteral("pTOTAL")), QStringLiteral("70,00"));
        QCOMPARE(execucoes[1].value(QStringLiteral("pTOTAL")), QStringLiteral("0,00"));
        QCOMPARE(execucoes[0].value(QStringLiteral("pObs")), S("Período De: 12/03/2026   Até: 12/03/2026"));
        QCOMPARE(execucoes[0].value(QStringLiteral("pCabecalho")), S("Relatório De Movimento De Caixa"));
        QCOMPARE(f.Confirmar->text(), QStringLiteral("&Confirmar"));
        QVERIFY(f.Confirmar->isEnabled());

        test::ScriptedPrompts prompts;
        prompts.expect(S("Período Incorreto !"));
        f.ate->clear();
        f.Confirmar->click();
        CONFERE(prompts);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.de));
        f.ate->setText(QStringLiteral("12/03/2026"));
        c().exec(QStringLiteral("drop table vendas5 cascade"));
        prompts.expect(S("Ocorreu um erro inesperado, Contate o seu programador!"));
        f.Confirmar->click();
        CONFERE(prompts);
        QCOMPARE(execucoes.size(), 2);
        QVERIFY(!tabelaExiste(c(), 3));
        QVERIFY(f.Confirmar->isEnabled());
    }

    // Card sales in installments whose count lies in no range of the settings count nothing, and
    // the gap is told once for the whole run, however many they are.
    void faixaDeParcelasAusenteAvisadaUmaVez() {
        InsereLinha(c(), QStringLiteral("parametros_nota"), {{QStringLiteral("estacao"), 1}});
        test::insereCaixa(c(), 1, dia(12), 1, false);
        test::InsereVendasForaDasFaixas(c(), 1, dia(12));
        TFrmRelatorioMovimentoCaixa2 f(nullptr, &c(), 3);
        test::ConfereFaixaAusenteAvisadaUmaVez(f);
    }
};

QTEST_MAIN(TstRelatorioMovimentoCaixa2)
#include "tst_relatoriomovimentocaixa2.moc"
