/*
 * Fills a test database with a small fixed set of purchases, sales, NF-e and lots whose dates are
 * offsets from one "today", and turns report rows into short text that a test can compare.
 * BancoComprasProdutos is the way in: it creates the database, fixes the clock and calls
 * InsereComprasProdutos, which empties the tables and then inserts registers, products, sales,
 * entries, notes and lots in that order. Many rows sit just inside or just outside the period, or
 * differ in a single flag, so changing a date or quantity can alter what several reports should
 * show.
 */
#pragma once

#include "platform/core/Clock.h"
#include "platform/report/DataSource.h"
#include "tests/support/EstoqueRelatorioTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QRegularExpression>

#include <memory>

// A store's sales, purchase entries, NF-e, lots and tax profiles around 10/03/2026, for the
// buyer's reports and the product listings (period 01/03 to 10/03). Each table is emptied first.
//
// Suppliers 1 DISTRIBUIDORA NORTE, 2 ATACADO SUL, 3 SEM VENDAS; brands 1 COCA, 2 YPE; groups
// 1 BEBIDAS (subgroups 10, 11), 2 LIMPEZA (20). Products (stock, supplier/brand/group/subgroup):
//   1 AGUA MINERAL 12, 1/1/1/10, sold 6 + 4 in the period (and 100 before): suggestion 0
//   2 BISCOITO -3, 1/1/1/11, sold 10 on a sale not booked: suggestion 13
//   3 CAFE INATIVO 4.5, 1/1/1/10, inactive, sold 5
//   4 DETERGENTE 1, no supplier, 2/2/20, sold 4: suggestion 3
//   5 ESPONJA 0, 2/2/2/20, sold 2.5 (and 1 after the period)
//   6 FARINHA 7, 1/1/1/10, sold only before the period
//   7 GELATINA 5, 1/1/1/10, never sold
//   8 SEM PRECO, empty stock and prices, nothing else
namespace tulvar::test {

// The anchor of the sales, entries and notes: h.addDays(-9) is 01/03, the first day of the period,
// and h itself is the last. The lots' expiry dates are written out in full, so moving this day
// would not move them.
inline const QDate kHojeCompras(2026, 3, 10);

// The cells joined by "|", each exact number in its shortest form ("10.0000" and "10.000" read
// "10"): the scale of a sum or a product is the database's, the value is what a test checks.
inline QStringList NumerosCurtos(const QStringList& linhas) {
    // The lazy second group leaves the trailing zeros to 0*: "2.50" gives "2" and "5", so "2.5",
    // while "10.000" gives "10" and nothing, so the point goes too. A cell without a point, such
    // as "100", does not match and keeps its zeros. A text cell that looks like a decimal would be
    // shortened as well.
    static const QRegularExpression numero(QStringLiteral("^(-?\\d+)\\.(\\d*?)0*$"));
    QStringList l;
    for (const QString& linha : linhas) {
        QStringList cel = linha.split(u'|');
        for (QString& c : cel) {
            const QRegularExpressionMatch m = numero.match(c);
            if (m.hasMatch())
                c = m.captured(2).isEmpty() ? m.captured(1) : m.captured(1) + u'.' + m.captured(2);
        }
        l << cel.join(u'|');
    }
    return l;
}

// The rows of a view, each as the given columns' texts joined by "|", numbers at their shortest.
inline QStringList LinhasVista(const report::DataSource& s, const QStringList& colunas) {
    // Rows keep the source's order, so a comparison checks the sorting too. Cells come in the
    // order of `colunas`, not that of the view.
    QStringList l;
    for (int i = 0; i < s.rows(); ++i) {
        QStringList cel;
        for (const QString& c : colunas)
            cel << s.text(i, s.column(c));
        l << cel.join(u'|');
    }
    return NumerosCurtos(l);
}
inline QStringList LinhasVista(const db::Result& r, const QStringList& colunas) {
    // The temporary source lives until the call returns, and the list returned holds its own
    // strings.
    return LinhasVista(report::ResultSource(r), colunas);
}

// One sale with one item of the product.
inline void InsereVendaProduto(db::Connection& c, qint64 produto, const QDate& emissao, const char* qtd,
                               const char* lancado = "S") {
    // The header's generated number comes back here and ties the item to its sale.
    const qint64 n = InsereLinha(
        c, QStringLiteral("vendas1"),
        {{QStringLiteral("emissao"), emissao}, {QStringLiteral("lancado"), QString::fromLatin1(lancado)}},
        QStringLiteral("numero"));
    // The total is a fixed 1 whatever the quantity, so these sales suit checks on quantities, not
    // on values.
    InsereLinha(c, QStringLiteral("vendas2"),
                {{QStringLiteral("numero"), n},
                 {QStringLiteral("codigo_produto"), produto},
                 {QStringLiteral("qtd"), V(qtd)},
                 {QStringLiteral("valor_total"), V("1")}});
}

// One NF-e header of the store.
inline void InsereNotaCompras(db::Connection& c, int numero, int loja, const QDate& emissao,
                              const char* cancela, const char* tipo) {
    // The key is given by the caller, since the same number may exist in two stores.
    InsereLinha(c, QStringLiteral("nota1"),
                {{QStringLiteral("numero"), numero},
                 {QStringLiteral("loja"), loja},
                 {QStringLiteral("emissao"), emissao},
                 {QStringLiteral("cancela"), QString::fromLatin1(cancela)},
                 {QStringLiteral("tipo_se"), QString::fromLatin1(tipo)}});
}

inline void InsereItemNotaCompras(db::Connection& c, int numero, int loja, qint64 produto, const char* nome,
                                  const char* qtd, const char* custo, const char* valor) {
    // The item finds its header by number and store together; both must repeat those given to
    // InsereNotaCompras.
    InsereLinha(c, QStringLiteral("nota2"),
                {{QStringLiteral("numero"), numero},
                 {QStringLiteral("loja"), loja},
                 {QStringLiteral("codigo_produto"), produto},
                 {QStringLiteral("nome_produto"), QString::fromUtf8(nome)},
                 {QStringLiteral("un"), QStringLiteral("UN")},
                 {QStringLiteral("qtd"), V(qtd)},
                 {QStringLiteral("custo_un"), V(custo)},
                 {QStringLiteral("valor_total"), V(valor)}});
}

inline void InsereComprasProdutos(db::Connection& c) {
    // Item tables come before their headers, so no item is left pointing at a deleted sale, entry
    // or note.
    for (const char* t : {"vendas2", "vendas1", "entrad2", "entrad1", "nota2", "nota1", "produto_lote"})
        c.exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
    LimpaEstoqueRelatorio(c);
    c.exec(QStringLiteral("delete from configuracao_cfop"));
    const QDate h = kHojeCompras;
    InsereCadastrosEstoque(c);
    // No product or entry below uses supplier 3, which gives reports a supplier without movement.
    InsereLinha(c, QStringLiteral("fornecedores"),
                {{QStringLiteral("codigo"), 3}, {QStringLiteral("nome"), QStringLiteral("SEM VENDAS")}});
    // The first element spells out std::tuple so that the list's type can be deduced; the second
    // converts to it. The two profiles differ in code, CFOP, ICMS and its description, and share
    // the other values.
    for (auto [codigo, cfop, icms, descricao] :
         {std::tuple{1, 5102, "18", "TRIBUTADA INTEGRALMENTE"}, {2, 5405, "0", "SUBSTITUICAO TRIBUTARIA"}})
        InsereLinha(c, QStringLiteral("configuracao_cfop"),
                    {{QStringLiteral("codigo"), codigo},
                     {QStringLiteral("cfop"), cfop},
                     {QStringLiteral("cst_icms"), QStringLiteral("00")},
                     {QStringLiteral("descricao_icms"), QString::fromLatin1(descricao)},
                     {QStringLiteral("cst_ipi"), QStringLiteral("99")},
                     {QStringLiteral("descricao_ipi"), QStringLiteral("OUTRAS SAIDAS")},
                     {QStringLiteral("cst_pis"), QStringLiteral("01")},
                     {QStringLiteral("descricao_pis"), QStringLiteral("ALIQUOTA BASICA")},
                     {QStringLiteral("cst_cofins"), QStringLiteral("01")},
                     {QStringLiteral("descricao_cofins"), QStringLiteral("ALIQUOTA BASICA")},
                     {QStringLiteral("icms"), V(icms)},
                     {QStringLiteral("pis"), V("1.65")},
                     {QStringLiteral("cofins"), V("7.6")},
                     {QStringLiteral("reducao"), V("33.33")},
                     {QStringLiteral("icms_subst"), V("12")},
                     {QStringLiteral("porc_subst"), V("40")}});
    // The four integers are group, subgroup, supplier and brand: DETERGENTE's 2, 20, 0, 2 is group
    // 2, subgroup 20, no supplier, brand 2. The closing false makes CAFE INATIVO inactive.
    const ProdutoEstoqueTeste produtos[] = {{1, "AGUA MINERAL", "12", "1.5", "2.5", 1, 10, 1, 1, "0"},
                                            {2, "BISCOITO", "-3", "2", "3.9", 1, 11, 1, 1, "0"},
                                            {3, "CAFE INATIVO", "4.5", "9", "12", 1, 10, 1, 1, "0", false},
                                            {4, "DETERGENTE", "1", "1.2", "2.2", 2, 20, 0, 2, "0"},
                                            {5, "ESPONJA", "0", "0.5", "1.25", 2, 20, 2, 2, "0"},
                                            {6, "FARINHA", "7", "3", "4.5", 1, 10, 1, 1, "0"},
                                            {7, "GELATINA", "5", "1", "2", 1, 10, 1, 1, "0"}};
    for (const ProdutoEstoqueTeste& p : produtos)
        InsereProdutoEstoque(c, p);
    // Inserted apart from the others, with nothing but its name and the active flag, so that stock
    // and prices are not given as zero but left out.
    InsereProduto(c, 8, QStringLiteral("SEM PRECO"), {{QStringLiteral("ativo"), true}});
    // The brand's name is written on the product row itself, beside the brand code given above.
    auto marca = [&](qint64 produto, const char* nome) {
        c.exec(QStringLiteral("update produtos set nome_marca = :n where codigo = :c"),
               {{QStringLiteral("n"), QString::fromLatin1(nome)}, {QStringLiteral("c"), produto}});
    };
    for (qint64 p : {1, 2, 3, 6, 7})
        marca(p, "COCA");
    for (qint64 p : {4, 5})
        marca(p, "YPE");
    // This reaches products 1, 2, 3, 6 and 7; product 5, of supplier 2, is not touched here.
    c.exec(QStringLiteral(
        "update produtos set nome_fornecedor = 'DISTRIBUIDORA NORTE' where codigo_fornecedor = 1"));
    // Product 1 gets both profiles, a different one in each column; products 2 and 3 below get
    // just the first.
    c.exec(QStringLiteral("update produtos set ncm = '22011000', cest = '0300100', codigo_perfil_fiscal = 1, "
                          "codigo_perfil_fiscal_sat = 2 where codigo = 1"));
    c.exec(QStringLiteral("update produtos set codigo_perfil_fiscal = 1 where codigo in (2, 3)"));
    // Last sales: after the receipt, before it, none.
    c.exec(QStringLiteral("update produtos set ultima_saida = :d where codigo = 1"),
           {{QStringLiteral("d"), h}});
    // 01/03 is the day before entry `a` brings products 2 and 3, while product 1's 10/03 is after
    // it. The dates are set by hand and do not follow the sales below, where 2 and 3 sell on
    // 05/03.
    c.exec(QStringLiteral("update produtos set ultima_saida = :d where codigo in (2, 3)"),
           {{QStringLiteral("d"), h.addDays(-9)}});

    // The first and last days of the period: 6 + 4 = 10, less than the stock of 12, hence no
    // suggestion. A report that left out either end would miss one of them.
    InsereVendaProduto(c, 1, h.addDays(-9), "6");
    InsereVendaProduto(c, 1, h, "4");
    // 28/02, one day before the period. The quantity is large so that counting it by mistake is
    // plain to see.
    InsereVendaProduto(c, 1, h.addDays(-10), "100");
    // Not booked, yet it counts towards the suggestion: 10 sold against a stock of -3 gives 13.
    InsereVendaProduto(c, 2, h.addDays(-5), "10", "N");
    InsereVendaProduto(c, 3, h.addDays(-5), "5");
    // 4 sold against a stock of 1 gives the suggestion of 3.
    InsereVendaProduto(c, 4, h.addDays(-5), "4");
    InsereVendaProduto(c, 5, h, "2.5");
    // 11/03, one day after the period, so just 2.5 of this product falls inside it.
    InsereVendaProduto(c, 5, h.addDays(1), "1");
    InsereVendaProduto(c, 6, h.addDays(-37), "3");

    // Issue date and update date are separate so that a report filtering on one can be told from a
    // report using the other. The number returned is what `item` needs.
    auto entrada = [&](int fornecedor, const char* nome, const QDate& emissao, const QDate& atualizada,
                       const char* lancado) {
        return InsereLinha(c, QStringLiteral("entrad1"),
                           {{QStringLiteral("emissao"), emissao},
                            {QStringLiteral("data_atual_entrada"), atualizada},
                            {QStringLiteral("codigo_fornecedor"), fornecedor},
                            {QStringLiteral("nome_fornecedor"), QString::fromLatin1(nome)},
                            {QStringLiteral("lancado"), QString::fromLatin1(lancado)}},
                           QStringLiteral("numero"));
    };
    // The total is stored as given, not computed: keep it equal to quantity times cost, as 24 x
    // 1.5 = 36 below.
    auto item = [&](qint64 numero, qint64 produto, const char* nome, const char* qtd, const char* custo,
                    const char* total) {
        InsereLinha(c, QStringLiteral("entrad2"),
                    {{QStringLiteral("numero"), numero},
                     {QStringLiteral("codigo_produto"), produto},
                     {QStringLiteral("nome_produto"), QString::fromLatin1(nome)},
                     {QStringLiteral("un"), QStringLiteral("UN")},
                     {QStringLiteral("qtd"), V(qtd)},
                     {QStringLiteral("custo_un"), V(custo)},
                     {QStringLiteral("custo_total"), V(total)}});
    };
    // Received on 02/03. Its items go in as 1, 3, 2, so a listing sorted by product differs from
    // the order of insertion.
    const qint64 a = entrada(1, "DISTRIBUIDORA NORTE", h.addDays(-8), h.addDays(-8), "S");
    item(a, 1, "AGUA MINERAL", "24", "1.5", "36");
    item(a, 3, "CAFE INATIVO", "5", "2", "10");
    item(a, 2, "BISCOITO", "10", "2", "20");
    // Issued on 05/03 but updated on 09/03, and not booked.
    const qint64 b = entrada(2, "ATACADO SUL", h.addDays(-5), h.addDays(-1), "N");
    item(b, 5, "ESPONJA", "12", "0.5", "6");
    // 20/02, before the period by both dates.
    const qint64 antiga = entrada(1, "DISTRIBUIDORA NORTE", h.addDays(-18), h.addDays(-18), "S");
    item(antiga, 6, "FARINHA", "10", "3", "30");

    // The plain case, on 03/03: not cancelled, type "S", with items of 5 + 3 + 4 = 12.
    InsereNotaCompras(c, 1, 1, h.addDays(-7), "N", "S");
    InsereItemNotaCompras(c, 1, 1, 1, "AGUA MINERAL", "2", "1.5", "5");
    InsereItemNotaCompras(c, 1, 1, 5, "ESPONJA", "1.5", "0.5", "3");
    InsereItemNotaCompras(c, 1, 1, 8, "SEM PRECO", "1", "1", "4");
    // Differs from note 1 in being cancelled; its 2.5 shows up in a total that ignores the flag.
    InsereNotaCompras(c, 2, 1, h.addDays(-6), "S", "S");
    InsereItemNotaCompras(c, 2, 1, 1, "AGUA MINERAL", "1", "1.5", "2.5");
    // Not cancelled, but of type "E", with a product that is on no other note.
    InsereNotaCompras(c, 3, 1, h.addDays(-5), "N", "E");
    InsereItemNotaCompras(c, 3, 1, 4, "DETERGENTE", "10", "2", "20");
    // Number 1 again, of the second store.
    InsereNotaCompras(c, 1, 2, h.addDays(-4), "N", "S");
    // A join by number alone would mix these 3 units with the 2 on note 1 of the first store.
    InsereItemNotaCompras(c, 1, 2, 1, "AGUA MINERAL", "3", "1.5", "7.5");
    // 20/02, before the period; its 7 units should not reach a report limited to it.
    InsereNotaCompras(c, 4, 1, h.addDays(-18), "N", "S");
    InsereItemNotaCompras(c, 4, 1, 1, "AGUA MINERAL", "7", "1.5", "17.5");

    // Against 10/03, L1 has expired and is empty, L2 is good until December and holds product 1's
    // whole stock of 12, and E1 expires in five days.
    for (auto [produto, lote, validade, qtd] : {std::tuple{1, "L1", QDate(2026, 1, 1), "0"},
                                                {1, "L2", QDate(2026, 12, 1), "12"},
                                                {5, "E1", QDate(2026, 3, 15), "3"}})
        InsereLinha(c, QStringLiteral("produto_lote"),
                    {{QStringLiteral("codigo_produto"), produto},
                     {QStringLiteral("lote"), QString::fromLatin1(lote)},
                     {QStringLiteral("validade"), validade},
                     {QStringLiteral("qtd"), V(qtd)}});
}

// A database of the test's own with the rows above, "today" fixed at 09:30 of 10/03/2026.
inline std::unique_ptr<TestDatabase> BancoComprasProdutos() {
    auto banco = std::make_unique<TestDatabase>();
    // The rows take their dates from kHojeCompras directly; the clock is for code that asks for
    // the current day. It is still fixed when this function returns.
    Clock::setFixed(QDateTime(kHojeCompras, QTime(9, 30, 0)));
    InsereComprasProdutos(banco->conn());
    return banco;
}

} // namespace tulvar::test
