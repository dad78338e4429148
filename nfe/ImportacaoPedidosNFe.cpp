/*
 * Turns the sales ticked at one workstation into a single new note. PreencheSelecaoPedidos fills
 * importapedidos_nfe with a customer's sales, MarcaPedido switches one row, and ImportaPedidosNFe
 * reads the rows still ticked; that table, keyed by estacao, is what links the steps, so they must
 * all receive the same station. The import writes nota1 first, because the nota2 and nota3 rows
 * carry its number. Items of the same product are folded into one line, and payment data is copied
 * only when exactly one sale is ticked.
 */
#include "nfe/ImportacaoPedidosNFe.h"

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "platform/db/Booking.h"

#include <QTime>

using namespace tulvar;

namespace nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

Decimal Dec(const db::Result& r, int linha, const QString& coluna) {
    return r.decimalOr(linha, coluna);
}

// One line of the new note, kept until the sales are all read.
struct Linha {
    // pk is the key of the nota2 row already inserted; qtd and total are the running sums that row
    // must show.
    qint64 pk = 0;
    Decimal qtd, total;
};

} // namespace

// Deletes only this station's rows, so selections being made at other stations are untouched.
void EsvaziaSelecaoPedidos(db::Connection& c, int estacao) {
    c.exec(S("delete from importapedidos_nfe where estacao = :wE"), {{S("wE"), estacao}});
}

void PreencheSelecaoPedidos(db::Connection& c, int estacao, const TFiltroPedidosNFe& f) {
    // Emptying and refilling share one transaction, so the old selection is not lost without the
    // new one taking its place.
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    EsvaziaSelecaoPedidos(c, estacao);
    // Every sale found starts ticked. Both ends of the emission range are included.
    QString sql =
        S("insert into importapedidos_nfe (estacao, numero_pedido, emissao, codigo_cliente, nome_cliente, "
          "total, importar) select :wE, numero, emissao, codigo_cliente, nome_cliente, total, true "
          "from vendas1 where codigo_cliente = :pCod and emissao between :pDe and :pAte");
    // 1 and 2 narrow the list; any other value of tipoVenda, or of tipoEmissao below, adds no
    // condition. With tipoVenda 2 and tipoEmissao 0, sales of tipo 'P' are listed whatever their
    // np.
    if (f.tipoVenda == 1)
        sql += S(" and tipo = 'V'");
    else if (f.tipoVenda == 2)
        sql += S(" and tipo = 'P'");
    if (f.tipoEmissao == 1)
        sql += S(" and np in ('S', 'N', 'C')");
    else if (f.tipoEmissao == 2)
        sql += S(" and np = 'P'");
    c.exec(sql, {{S("wE"), estacao}, {S("pCod"), f.cliente}, {S("pDe"), f.de}, {S("pAte"), f.ate}});
    tr.commit();
}

void MarcaPedido(db::Connection& c, int estacao, qint64 numeroPedido, bool importar) {
    c.exec(S("update importapedidos_nfe set importar = :pI where estacao = :wE and numero_pedido = :pN"),
           {{S("pI"), importar}, {S("wE"), estacao}, {S("pN"), numeroPedido}});
}

qint64 ImportaPedidosNFe(db::Connection& c, const TImportacaoPedidosNFe& i) {
    qint64 numero = 0;
    // Header, items, installments and the marks on the sales are committed together. What the
    // steps accumulate is declared inside the lambda, so any new run of it would start from empty
    // sums.
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction& tr) {
        // The order decides the note: a product's line takes its place, name and tax data from the
        // lowest-numbered sale that has it.
        const auto vendas =
            c.exec(S("select numero_pedido from importapedidos_nfe where estacao = :wE and importar = true "
                     "order by numero_pedido"),
                   {{S("wE"), i.estacao}});
        const bool uma = vendas.rows() == 1;
        const QDateTime& agora = i.nota.agora;
        // The exit time is rebuilt from hour, minute and second to drop the milliseconds:
        // 14:05:09.730 is stored as 14:05:09. The tipo given here stands when several sales are
        // ticked; a single sale sets it again below.
        db::Params cab{
            {S("emissao"), agora.date()},
            {S("data_saida"), agora.date()},
            {S("hora_saida"), QTime(agora.time().hour(), agora.time().minute(), agora.time().second())},
            {S("tipo"), S("0")},
            {S("tipo_se"), S("S")},
            {S("frete"), S("3")},
            {S("finalidade"), 0},
            {S("cancela"), S("N")},
            {S("natureza"), i.nota.natureza.isEmpty() ? QVariant() : QVariant(i.nota.natureza)},
            {S("consumidor"), i.nota.consumidor},
            {S("presencial"), i.nota.presencial},
            {S("codigo_cliente"), i.cliente},
            {S("nome_cliente"), i.nomeCliente},
            {S("local_entrega"), 0}}; // "Endereço do Cliente"
        if (!i.nota.infAdicionaisFisco.trimmed().isEmpty())
            cab.append({S("inf_adicionaisfisco"), i.nota.infAdicionaisFisco.trimmed()});
        // The value columns start at 0.00 instead of null.
        for (const QString& v : ColunasValorNFe())
            cab.append({v, V(Decimal(0, 2))});
        numero = InsereNumerado(c, S("nota1"), S("numero"), i.loja, cab);
        const db::Params chave{{S("nNum"), numero}, {S("wL"), i.loja}};

        QMap<qint64, Linha> linhas; // by product code
        for (int v = 0; v < vendas.rows(); ++v) {
            const qint64 venda = *vendas.integer(v, 0);
            // Ties the sale to the note; this is undone with the rest if a later step fails.
            c.exec(S("update vendas1 set documento = :nNum where numero = :pV"),
                   {{S("nNum"), numero}, {S("pV"), venda}});
            // The left joins keep an item whose product or fiscal profile no longer exists. Some
            // columns are read by position below (0, 1, 4, 5 and 6), so new ones belong at the end
            // of the list.
            const auto itens =
                c.exec(S("select v.codigo_produto, v.nome_produto, v.qtd, v.valor_un, p.ncm, p.cest, p.un, "
                         "p.codigo_perfil_fiscal, f.ipi, f.icms, f.pis, f.cofins, f.reducao, f.icms_subst, "
                         "f.porc_subst, f.cfop, f.cst_icms, f.cst_pis, f.cst_cofins, f.cst_ipi "
                         "from vendas2 v left join produtos p on p.codigo = v.codigo_produto "
                         "left join configuracao_cfop f on f.codigo = p.codigo_perfil_fiscal "
                         "where v.numero = :pV order by v.pk"),
                       {{S("pV"), venda}});
            for (int k = 0; k < itens.rows(); ++k) {
                const qint64 produto = itens.integer(k, 0).value_or(0);
                const Decimal qtd = Dec(itens, k, S("qtd"));
                const Decimal total = qtd * Dec(itens, k, S("valor_un"));
                auto it = linhas.find(produto);
                if (it != linhas.end()) {
                    // The product is already on the note, from this sale or an earlier one, so its
                    // row grows instead of a second one being added.
                    it->qtd = it->qtd + qtd;
                    it->total = it->total + total;
                    // The unit price becomes the average: 2 at 10.00 and then 1 at 11.00 give qtd
                    // 3, total 31.00 and price 10.333333. The total comes from the sums, since 3
                    // times the rounded price would be 30.999999. Quantities that cancel out, such
                    // as 2 and -2, give price zero instead of a division by zero.
                    const Decimal un =
                        it->qtd.isZero() ? Decimal() : it->total.divided(it->qtd, 6, Rounding::HalfEven);
                    db::Params p = chave;
                    p.append({S("pPk"), it->pk});
                    p.append({S("pQ"), V(it->qtd)});
                    p.append({S("pT"), V(it->total)});
                    p.append({S("pU"), V(un)});
                    c.exec(
                        S("update nota2 set qtd = :pQ, valor_total = :pT, valor_un = :pU where pk = :pPk and "
                          "numero = :nNum and loja = :wL"),
                        p);
                    continue;
                }
                // An item without a fiscal profile gets codigo_cfop 1.
                const auto perfil = itens.integer(k, S("codigo_perfil_fiscal"));
                db::Params l{{S("numero"), numero},
                             {S("p_s"), S("P")},
                             {S("codigo_produto"), produto},
                             {S("nome_produto"), itens.text(k, 1)},
                             {S("qtd"), V(qtd)},
                             {S("valor_un"), V(Dec(itens, k, S("valor_un")))},
                             {S("valor_total"), V(total)},
                             {S("codigo_cfop"), perfil.value_or(1)},
                             {S("ncm"), itens.text(k, 4)},
                             {S("cest"), itens.text(k, 5)},
                             {S("un"), itens.text(k, 6)}};
                for (const char* col :
                     {"ipi", "icms", "pis", "cofins", "reducao", "icms_subst", "porc_subst"})
                    l.append({S(col), V(Dec(itens, k, S(col)))});
                // A missing code stays null in the nota2 row and does not become an empty string.
                for (const char* col : {"cfop", "cst_icms", "cst_pis", "cst_cofins", "cst_ipi"}) {
                    l.append(
                        {S(col), itens.isNull(k, S(col)) ? QVariant() : QVariant(itens.text(k, S(col)))});
                }
                // The generated pk is remembered so that a later item of this product can update
                // the same row.
                linhas.insert(produto, Linha{InsereNumerado(c, S("nota2"), S("pk"), i.loja, l), qtd, total});
            }
            // Payment data belongs to one sale, so a note made from several gets neither
            // installments nor payment amounts.
            if (uma) {
                const auto s =
                    c.exec(S("select tipo, dinheiro, troco, cheque_bom, cheque_pre, cartao, ticket, outros "
                             "from vendas1 where numero = :pV"),
                           {{S("pV"), venda}});
                // A sale of any tipo but 'V' turns the note into tipo '1' and has its vendas3
                // installments copied to nota3; a 'V' sale hands over its payment amounts instead.
                if (s.text(0, 0) != u"V") {
                    c.exec(S("update nota1 set tipo = '1' where numero = :nNum and loja = :wL"), chave);
                    const auto parcelas = c.exec(
                        S("select vencimento, valor from vendas3 where numero = :pV order by vencimento"),
                        {{S("pV"), venda}});
                    for (int p = 0; p < parcelas.rows(); ++p)
                        InsereNumerado(c, S("nota3"), S("pk"), i.loja,
                                       {{S("numero"), numero},
                                        {S("vencimento"), *parcelas.date(p, 0)},
                                        {S("valor"), V(Dec(parcelas, p, S("valor")))}});
                } else {
                    db::Params p = chave;
                    // These names with the c_ prefix must match the placeholders in the update
                    // below, so a new payment column has to be added to the select, this list and
                    // the update.
                    for (const char* col :
                         {"dinheiro", "troco", "cheque_bom", "cheque_pre", "cartao", "ticket", "outros"})
                        p.append({S("c_") + S(col), V(Dec(s, 0, S(col)))});
                    c.exec(S("update nota1 set tipo = '0', dinheiro = :c_dinheiro, troco = :c_troco, "
                             "cheque_bom = "
                             ":c_cheque_bom, cheque_pre = :c_cheque_pre, cartao = :c_cartao, ticket = "
                             ":c_ticket, "
                             "outros = :c_outros where numero = :nNum and loja = :wL"),
                           p);
                }
            }
            // Called before the commit, so an exception thrown here abandons the whole note,
            // earlier sales included.
            if (i.depoisDaVenda)
                i.depoisDaVenda(venda);
        }
        tr.commit();
    });
    return numero;
}

} // namespace nfe
